// The engine's value types and dynamic values through Lua, and registered fields as properties.
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace {

using Engine::Color;
using Engine::LuaState;
using Engine::Quaternion;
using Engine::Value;
using Engine::Vector2;
using Engine::Vector3;

// Sends engine values from C++ into a Lua state and back, then compares what returns with what
// went in. The Lua function id(...) hands its arguments straight back, so a difference there comes
// from the conversion in one direction or the other. Operators and members run inside Lua chunks,
// and Eval reads their results. The last test binds a registered struct, so that assignments in
// Lua land in the C++ object's own fields. Each test opens its own LuaState and shares no Lua
// globals with the others.
TEST(LuaMathTypes, VectorsQuaternionsAndColoursBothWays) {
    LuaState lua;
    lua.DoString("function id(...) return ... end");
    EXPECT_EQ(lua.Call<Vector3>("id", Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_EQ(lua.Call<Vector2>("id", Vector2(-1, 0.5f)), Vector2(-1, 0.5f));
    EXPECT_EQ(lua.Call<Color>("id", Color(0.1f, 0.2f, 0.3f, 0.4f)), Color(0.1f, 0.2f, 0.3f, 0.4f));
    Quaternion q = lua.Call<Quaternion>("id", Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(q.y, Quaternion::Euler(0, 90, 0).y, 1e-6);

    // (1, 2, 3) + (2, 2, 2) is (3, 4, 5), and taking (0, 0, 1) away leaves (3, 4, 4). The line
    // also shows that Vector3(...) and Vector3.New(...) both construct.
    EXPECT_EQ(lua.Eval<Vector3>("return Vector3(1, 2, 3) + Vector3.one * 2 - Vector3.New(0, 0, 1)"),
              Vector3(3, 4, 4));
    // With the number on the left, Lua has to find the multiply metamethod on the right operand.
    EXPECT_EQ(lua.Eval<Vector3>("return 2 * Vector3.up"), Vector3(0, 2, 0));
    EXPECT_EQ(lua.Eval<Vector3>("return -Vector3(1, 0, 0)"), Vector3(-1, 0, 0));
    EXPECT_FLOAT_EQ(lua.Eval<float>("return Vector3(3, 4, 0).magnitude"), 5);
    EXPECT_FLOAT_EQ(lua.Eval<float>("return Vector3.Distance(Vector3.zero, Vector3(0, 0, 2))"), 2);
    EXPECT_TRUE(lua.Eval<bool>("return Vector3(1, 2, 3) == Vector3(1, 2, 3)"));
    EXPECT_EQ(lua.Eval<std::string>("return tostring(Vector2(1, 2))"), "(1.00, 2.00)");
    EXPECT_EQ(lua.Eval<Vector3>("local v = Vector3(1, 2, 3) v.y = 7 return v"), Vector3(1, 7, 3));
    // Each value is its own copy.
    EXPECT_EQ(
        lua.Eval<float>("local a = Vector3(1, 1, 1) local b = a + Vector3.zero b.x = 9 return a.x"),
        1);
    Vector3 r = lua.Eval<Vector3>("return Quaternion.Euler(0, 90, 0) * Vector3.forward");
    EXPECT_NEAR(r.x, 1, 1e-5);
    EXPECT_NEAR(r.z, 0, 1e-5);
    // Alpha is scaled with the other channels: (1, 0, 0, 1) becomes (0.5, 0, 0, 0.5).
    EXPECT_EQ(lua.Eval<Color>("return Color.red * 0.5"), Color(0.5f, 0, 0, 0.5f));
    EXPECT_TRUE(lua.Eval<bool>("return Engine.Vector3 == Vector3 and Engine.Color == Color"));
    // A Vector2 is not widened to a Vector3 with z = 0; the conversion raises.
    EXPECT_THROW(lua.Eval<Vector3>("return Vector2(1, 2)"), Engine::LuaError);
}

TEST(LuaMathTypes, DynamicValues) {
    LuaState lua;
    lua.DoString("function id(...) return ... end");
    auto obj = std::make_shared<Engine::Object>("thing");
    Value arr(Value::Array{Value(1), Value(2.5), Value("x"), Value(true), Value(Vector3(1, 2, 3)),
                           Value(obj)});
    Value back = lua.Call<Value>("id", arr);
    ASSERT_TRUE(back.isArray());
    const auto& a = *back.AsArray();
    ASSERT_EQ(a.size(), 6u);
    // Lua scripts see one number type, so int or not is settled on the way back: 1 returns as an
    // int, 2.5 does not.
    EXPECT_TRUE(a[0].isInt());
    EXPECT_FALSE(a[1].isInt());
    EXPECT_EQ(a[2], Value("x"));
    EXPECT_EQ(a[3], Value(true));
    EXPECT_EQ(a[4], Value(Vector3(1, 2, 3)));
    // The same object comes back, not a copy of it.
    EXPECT_EQ(a[5].AsObject(), obj);
    EXPECT_TRUE(lua.Call<Value>("id", Value()).isNull());
}

struct Tuned : Engine::Object {
    float speed = 1;
    Vector3 offset;
    std::string label = "a";
};

TEST(LuaMathTypes, RegisteredFieldsAreProperties) {
    // Registration comes before the binding: Fields() is given no member pointers, so it depends
    // on what was registered for the type.
    Engine::TypeRegistry::Get()
        .Register<Tuned>("Kiv.Test.Tuned")
        .Field("speed", &Tuned::speed)
        .Field("offset", &Tuned::offset)
        .Field("label", &Tuned::label);
    LuaState lua;
    Engine::LuaClass<Tuned>(lua, "Kiv.Test.Tuned").Fields();
    auto t = std::make_shared<Tuned>();
    lua.SetGlobal("t", t.get());
    lua.DoString("t.speed = t.speed + 1.5 t.offset = Vector3(0, 1, 0) t.label = t.label .. 'b'");
    EXPECT_EQ(t->speed, 2.5f);
    EXPECT_EQ(t->offset, Vector3(0, 1, 0));
    EXPECT_EQ(t->label, "ab");
    try {
        lua.DoString("t.offset = 'up'", "=f");
        // Reached only if the assignment did not raise.
        FAIL();
    } catch (const Engine::LuaError& e) {
        EXPECT_NE(e.message().find("does not fit field 'offset'"), std::string::npos)
            << e.message();
    }
}

}  // namespace
