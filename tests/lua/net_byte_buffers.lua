-- The message buffers as scripts use them: encodings, the read-back of what was written, and
-- the errors of reads past the data.
local b = UnsafeByteBuffer.New()
b:WriteInt(-2) b:WriteShort(-1) b:WriteUshort(65535) b:WriteLong(2 ^ 40)
b:WriteDouble(1.5) b:WriteString("héllo") b:WriteBytes("xyz", 1, 2)
assert(b:GetSize() == 4 + 2 + 2 + 8 + 8 + 4 + 6 + 2)
local bytes = b:ToBytes()
assert(bytes:sub(1, 4) == "\254\255\255\255")
assert(bytes:sub(17, 24) == "\63\248\0\0\0\0\0\0")  -- doubles big-endian
b:Reset()
assert(b:ReadInt() == -2 and b:ReadShort() == -1 and b:ReadUshort() == 65535)
assert(b:ReadLong() == 2 ^ 40 and b:ReadDouble() == 1.5 and b:ReadString() == "héllo")
assert(b:ReadString(2) == "yz" and b:ReadToEnd() == "")
local data, len = b:GetInternalBytes()
assert(len == #bytes and data == bytes)

local ok, err = pcall(function() return b:ReadByte() end)
assert(not ok and err:find("Read byte out of memory"), err)
ok, err = pcall(function() return UnsafeByteBuffer.New("\255\255\255\127"):ReadString() end)
assert(not ok and err:find("Read string out of memory"), err)

local w = ByteBuffer.New()
w:WriteByte(300) w:WriteShort(65534) w:WriteFloat(1) w:WriteString("") w:WriteInt(2) w:WriteBytes("ab")
local r = ByteBuffer.New(w:ToBytes())
assert(r:ReadByte() == 44 and r:ReadShort() == 65534 and r:ReadFloat() == 1)
assert(r:ReadString() == "" and r:ReadBytes() == "ab")
assert(r:ToBytes() == w:ToBytes())
ok, err = pcall(function() return r:ReadInt() end)
assert(not ok and err:find("end of the stream"), err)
ok, err = pcall(function() w:ReadInt() end)
assert(not ok and err:find("no reader"), err)
r:Close()
ok, err = pcall(function() return r:ToBytes() end)
assert(not ok and err:find("closed"), err)

-- A buffer made in Lua can be queued as a connection event.
local ev = ByteBuffer.New("\1\0\0\0")
NetworkManager.AddEvent(7, ev)
