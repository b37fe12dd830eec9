-- What every script relies on: value types, handles, errors as Lua errors.
local v = Vector3(1, 2, 3) + Vector3.one
assert(v == Vector3(2, 3, 4))
assert(tostring(Vector2(1, 2)) == "(1.00, 2.00)")
assert(Engine.Vector3 == Vector3)
local c = Color(1, 0, 0) * 0.5
assert(math.abs(c.r - 0.5) < 1e-6)
local q = Quaternion.Euler(0, 90, 0) * Vector3.forward
assert(math.abs(q.x - 1) < 1e-5)

-- Wrong argument types are Lua errors naming what was expected.
local ok, err = pcall(function() return Vector3(1, "two", 3) end)
assert(not ok and err:find("no overload of 'Vector3.New' takes %(number, string, number%)"), err)
ok, err = pcall(function() return Vector3.Dot(Vector3.zero, 5) end)
assert(not ok and err:find("bad argument #2 to 'Vector3.Dot' %(Engine.Vector3 expected, got number%)"), err)
ok, err = pcall(function() local x = Vector3.zero x.nope = 1 end)
assert(not ok and err:find("has no field 'nope'"), err)

-- nil and destroyed handles read as null.
assert(IsNull(nil))
assert(Object.IsNull(nil))

-- require goes through the script reader (this folder).
local helper = require("support.helper")
assert(helper.twice(21) == 42)
