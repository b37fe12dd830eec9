// The Lua face of the math value types that have no other home: animation curves.
#include "engine/lua/LuaClass.h"
#include "engine/math/AnimationCurve.h"

KIV_LUA_BINDINGS(engine_math) {
    using namespace Engine;
    LuaClass<AnimationCurve>(lua, "Engine.AnimationCurve")
        .Constructor<>()
        .StaticMethod("Linear", &AnimationCurve::Linear)
        .StaticMethod("EaseInOut", &AnimationCurve::EaseInOut)
        .StaticMethod("Constant", &AnimationCurve::Constant)
        .Method("Evaluate", &AnimationCurve::Evaluate)
        .Method("AddKey", [](AnimationCurve& c, float t, float v) { return c.AddKey(t, v); })
        .Method("RemoveKey", &AnimationCurve::RemoveKey)
        .Property("length", &AnimationCurve::length);
}
