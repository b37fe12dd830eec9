// The Lua face of the net folder: the two message buffers, the network manager, and the hand-over
// of server messages to "OnSocket" in the state these bindings were registered in.
#include <lua.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/lua/LuaClass.h"
#include "net/ByteBuffer.h"
#include "net/LuaMessageCodec.h"
#include "net/NetWorkDelay.h"
#include "net/NetworkManager.h"
#include "net/UnsafeByteBuffer.h"
#include "util/Debugger.h"

namespace {

using Kiv::ByteBuffer;
using Kiv::NetworkManager;
using Kiv::UnsafeByteBuffer;

// Borrows the string's storage, so the pointer is good only while that string lives unchanged.
const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// mgr:PackServerProxy(id, {args...}): packs by the schema and sends one game payload.
int PackServerProxy(lua_State* L) {
    // Works on the raw Lua stack: slot 1 is the manager, slot 2 the message id and slot 3 the
    // argument table, which Pack reads in place.
    NetworkManager* self = Engine::LuaStack<NetworkManager*>::Get(L, 1);
    if (!self) throw std::runtime_error("PackServerProxy: the network manager is gone");
    int32_t id = Engine::LuaStack<int32_t>::Get(L, 2);
    // The schema entry is looked up before BeginPack, so an unknown id fails without starting a
    // message.
    const Kiv::SocketFunction* fn = self->FindFunction(id);
    if (!fn)
        throw std::runtime_error("PackServerProxy: no schema entry for message " +
                                 std::to_string(id));
    UnsafeByteBuffer& out = self->BeginPack();
    // Pack writes the id first and then the arguments in schema order. If a value does not match
    // the schema it throws, SendMessage is skipped, and a half-written message is not sent.
    Kiv::LuaMessageCodec::Pack(L, 3, *self->socketCfg(), id, *fn, out);
    self->SendMessage(out);
    return 0;
}

}  // namespace

// Binds the three classes first and installs the packet sink last. Some names are registered twice
// with different parameter lists, such as WriteBytes, ReadString and SendMessage; a change to one
// of them usually concerns its twin as well.
KIV_LUA_BINDINGS(net) {
    using Engine::LuaClass;

    // The lambdas fix the exact parameter types a Lua value is turned into, for example uint8_t
    // for WriteByte and int16_t for WriteShort, and they name one signature where a method is
    // offered with and without a length.
    LuaClass<UnsafeByteBuffer>(lua, "Kiv.UnsafeByteBuffer")
        .Constructor([](std::optional<std::string> data) {
            // No argument and an empty string are different cases: the first takes the default
            // constructor, the second counts as data of length zero.
            if (!data) return std::make_shared<UnsafeByteBuffer>();
            if (data->empty()) return std::make_shared<UnsafeByteBuffer>(std::vector<uint8_t>());
            // The pointer leads into this lambda's own string, which is gone once the call
            // returns.
            return std::make_shared<UnsafeByteBuffer>(Bytes(*data), data->size());
        })
        .Method("WriteByte", [](UnsafeByteBuffer& b, uint8_t v) { b.WriteByte(v); })
        .Method("WriteShort", [](UnsafeByteBuffer& b, int16_t v) { b.WriteShort(v); })
        .Method("WriteUshort", [](UnsafeByteBuffer& b, uint16_t v) { b.WriteUshort(v); })
        .Method("WriteInt", [](UnsafeByteBuffer& b, int32_t v) { b.WriteInt(v); })
        .Method("WriteUint", [](UnsafeByteBuffer& b, uint32_t v) { b.WriteUint(v); })
        .Method("WriteLong", [](UnsafeByteBuffer& b, int64_t v) { b.WriteLong(v); })
        .Method("WriteUint64", [](UnsafeByteBuffer& b, uint64_t v) { b.WriteUint64(v); })
        .Method("WriteDouble", [](UnsafeByteBuffer& b, double v) { b.WriteDouble(v); })
        .Method("WriteString", [](UnsafeByteBuffer& b, const std::string& s) { b.WriteString(s); })
        .Method("WriteBytes", [](UnsafeByteBuffer& b, const std::string& s) { b.WriteBytes(s); })
        .Method("WriteBytes", [](UnsafeByteBuffer& b, const std::string& s, int32_t offset,
                                 int32_t len) { b.WriteBytes(Bytes(s), s.size(), offset, len); })
        .Method("InitWithBytes",
                [](UnsafeByteBuffer& b, const std::string& s) { b.InitWithBytes(s); })
        .Method("ReadByte", &UnsafeByteBuffer::ReadByte)
        .Method("ReadShort", &UnsafeByteBuffer::ReadShort)
        .Method("ReadUshort", &UnsafeByteBuffer::ReadUshort)
        .Method("ReadInt", &UnsafeByteBuffer::ReadInt)
        .Method("ReadUint", &UnsafeByteBuffer::ReadUint)
        .Method("ReadLong", &UnsafeByteBuffer::ReadLong)
        .Method("ReadUint64", &UnsafeByteBuffer::ReadUint64)
        .Method("ReadFloat", &UnsafeByteBuffer::ReadFloat)
        .Method("ReadDouble", &UnsafeByteBuffer::ReadDouble)
        .Method("ReadString", [](UnsafeByteBuffer& b) { return b.ReadString(); })
        .Method("ReadString", [](UnsafeByteBuffer& b, int32_t len) { return b.ReadString(len); })
        .Method("ReadLongString", &UnsafeByteBuffer::ReadLongString)
        .Method("ReadBytes", [](UnsafeByteBuffer& b) { return b.ReadBytes(); })
        .Method("ReadBytes", [](UnsafeByteBuffer& b, int32_t len) { return b.ReadBytes(len); })
        .Method("ReadToEnd", &UnsafeByteBuffer::ReadToEnd)
        .Method("Reset", &UnsafeByteBuffer::Reset)
        .Method("ToBytes", &UnsafeByteBuffer::ToBytes)
        .Method("GetString", &UnsafeByteBuffer::GetString)
        // The valid bytes and their count (Lua cannot share the storage itself).
        .Method("GetInternalBytes",
                [](const UnsafeByteBuffer& b) {
                    // GetInternalBytes fills in the length through its reference parameter, so it
                    // must run before len is used.
                    int32_t len = 0;
                    const uint8_t* p = b.GetInternalBytes(len);
                    // The string is built from pointer and length, so zero bytes inside the
                    // content are kept.
                    return std::tuple<std::string, int32_t>(
                        std::string(reinterpret_cast<const char*>(p), size_t(len)), len);
                })
        .Method("GetSize", &UnsafeByteBuffer::GetSize)
        .Method("Close", &UnsafeByteBuffer::Close)
        .Method("Flush", &UnsafeByteBuffer::Flush);

    // The form chosen at construction decides which half of these methods works: Append throws on
    // a reading buffer and Take throws on a writing one. ReadString, ReadLongString and ReadBytes
    // are the same counted read here. WriteBytes, however, appends the bytes without a count, so
    // content meant for ReadBytes needs its length written ahead of it.
    LuaClass<ByteBuffer>(lua, "Kiv.ByteBuffer")
        .Constructor([](std::optional<std::string> data) {
            // An empty string still arrives as a present value, so only a missing argument asks
            // for the writing form.
            return data ? ByteBuffer::FromOptional(std::string_view(*data))
                        : ByteBuffer::FromOptional(std::nullopt);
        })
        .Method("WriteByte", [](ByteBuffer& b, int32_t v) { b.WriteByte(v); })
        .Method("WriteShort", [](ByteBuffer& b, uint16_t v) { b.WriteShort(v); })
        .Method("WriteInt", [](ByteBuffer& b, int32_t v) { b.WriteInt(v); })
        .Method("WriteLong", [](ByteBuffer& b, int64_t v) { b.WriteLong(v); })
        .Method("WriteUint64", [](ByteBuffer& b, uint64_t v) { b.WriteUint64(v); })
        .Method("WriteFloat", [](ByteBuffer& b, float v) { b.WriteFloat(v); })
        .Method("WriteDouble", [](ByteBuffer& b, double v) { b.WriteDouble(v); })
        .Method("WriteString", [](ByteBuffer& b, const std::string& s) { b.WriteString(s); })
        .Method("WriteBytes", [](ByteBuffer& b, const std::string& s) { b.WriteBytes(s); })
        .Method("InitWithBytes", [](ByteBuffer& b, const std::string& s) { b.InitWithBytes(s); })
        .Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadShort", &ByteBuffer::ReadShort)
        .Method("ReadInt", &ByteBuffer::ReadInt)
        .Method("ReadLong", &ByteBuffer::ReadLong)
        .Method("ReadUint64", &ByteBuffer::ReadUint64)
        .Method("ReadFloat", &ByteBuffer::ReadFloat)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("ReadString", &ByteBuffer::ReadString)
        .Method("ReadLongString", &ByteBuffer::ReadLongString)
        .Method("ReadBytes", &ByteBuffer::ReadBytes)
        .Method("ToBytes", &ByteBuffer::ToBytes)
        .Method("Flush", &ByteBuffer::Flush)
        .Method("Close", &ByteBuffer::Close);

    NetworkManager::RegisterType();
    Kiv::NetWorkDelay::RegisterType();  // the login background's delay tip, set up by templates
    // PackServerProxy is bound raw because the shape of its table depends on the schema entry for
    // the id, which a fixed parameter list cannot express. SendMessage takes either buffer class,
    // for messages that Lua has written itself.
    LuaClass<NetworkManager>(lua, "Kiv.NetworkManager")
        .Method("SendConnect", &NetworkManager::SendConnect)
        .Method("ReConnect", &NetworkManager::ReConnect)
        .Method("Logout", &NetworkManager::Logout)
        .Method("InitSocketJson", &NetworkManager::InitSocketJson)
        .RawMethod("PackServerProxy", PackServerProxy)
        .Method("SendMessage", [](NetworkManager& m, UnsafeByteBuffer& b) { m.SendMessage(b); })
        .Method("SendMessage", [](NetworkManager& m, ByteBuffer& b) { m.SendMessage(b); })
        .Method("IsConnectSuccess", &NetworkManager::IsConnectSuccess)
        .Method("AllowReconnect", &NetworkManager::AllowReconnect)
        .Method("GetErrorMsg", &NetworkManager::GetErrorMsg)
        .StaticMethod("AddEvent", [](int32_t id, std::shared_ptr<ByteBuffer> b) {
            // A null buffer is refused here, in the call that passed it, and not later when the
            // event is unpacked. The move then hands this parameter's reference on to AddEvent.
            if (!b) throw std::runtime_error("AddEvent: no buffer");
            NetworkManager::AddEvent(id, std::move(b));
        });

    // Server messages reach "OnSocket" in this state while it is open.
    std::weak_ptr<Engine::LuaLife> life = Engine::LuaLife::Of(lua.L())->shared_from_this();
    // The sink holds the Lua state's life object through a weak pointer, so having it installed
    // does not keep that object in existence. The pointer is resolved again for each message.
    NetworkManager::SetPacketSink(
        [life](const Kiv::SocketConfig& cfg, const Kiv::SocketFunction& fn, ByteBuffer& body) {
            // The strong reference lasts until the lambda returns, so the life object cannot be
            // destroyed while the Lua handler is running, even if the handler releases other
            // references to it.
            auto alive = life.lock();
            // Two cases end here: the life object is gone, or it still exists but reports its
            // state as closed. The body is left unread and the message is logged by name.
            if (!alive || !alive->alive()) {
                Kiv::Debugger::LogWarning("Lua state closed, {0} dropped", fn.function_name);
                return;
            }
            // Deliver reads the body from its current position and throws when decoding or the Lua
            // handler fails. Nothing is caught here, so the exception goes on to whoever called
            // the sink.
            Kiv::LuaMessageCodec::Deliver(alive->L, cfg, fn, body);
        });
}
