// The engine's value types as Lua sees them: Vector2/3/4, Quaternion, Color and Matrix4x4 are
// userdata holding a copy, with fields, the usual operators and the static helpers scripts use.
#include <cstdio>
#include <string>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaInternal.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine::LuaDetail {

namespace {

// Joins the values with two decimals each: {1.5, -2} gives "(1.50, -2.00)" and an empty list gives
// "()".
std::string Fmt(std::initializer_list<float> v) {
    std::string s = "(";
    char buf[32];
    bool first = true;
    for (float f : v) {
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(f));
        // The separator goes before each value but the first, so none trails at the end.
        if (!first) s += ", ";
        s += buf;
        first = false;
    }
    return s + ")";
}

// Arithmetic common to the vector types.
template <class V>
void VectorOperators(LuaClass<V>& c) {
    // Lua calls a metamethod with its operands in source order, so v * 2 and 2 * v arrive
    // differently and __mul needs a form for each. For __unm Lua passes the operand twice, and the
    // LuaRef parameter takes up that second copy. Set receives a reference into the userdata, so
    // it changes the value in place, and other script variables holding the same userdata see the
    // change.
    c.Meta("__add", [](const V& a, const V& b) { return V(a + b); })
        .Meta("__sub", [](const V& a, const V& b) { return V(a - b); })
        .Meta("__mul", [](const V& a, float s) { return V(a * s); })
        .Meta("__mul", [](float s, const V& a) { return V(a * s); })
        .Meta("__div", [](const V& a, float s) { return V(a / s); })
        .Meta("__unm", [](const V& a, LuaRef) { return V(-a); })
        .Method("Set", [](V& v, const V& to) { v = to; })
        .StaticProperty("zero", &V::zero)
        .StaticProperty("one", &V::one)
        .StaticMethod("Lerp", &V::Lerp);
    c.Property("magnitude", &V::magnitude).Property("sqrMagnitude", &V::sqrMagnitude);
    // Tests for a normalized() member at compile time, so a vector type without it can still share
    // this function.
    if constexpr (requires(V v) { v.normalized(); }) {
        c.Property("normalized", &V::normalized);
        // These four depend on the normalized() test alone: a type that has normalized() must also
        // have Dot, Distance, MoveTowards and Scale, or this template will not compile for it.
        c.StaticMethod("Dot", &V::Dot).StaticMethod("Distance", &V::Distance);
        c.StaticMethod("MoveTowards", &V::MoveTowards).StaticMethod("Scale", &V::Scale);
    }
    // Tested separately, since the in-place Normalize() may be absent where normalized() exists.
    if constexpr (requires(V v) { v.Normalize(); }) c.Method("Normalize", &V::Normalize);
}

}  // namespace

// Binds the types one after another through chained LuaClass builders. The three vector builders
// are named variables because VectorOperators adds the shared members to them afterwards; the
// other types are bound completely in one chain. Repeating a name within a chain supplies a
// further form of it, chosen by the arguments.
void RegisterMathTypes(LuaState& lua) {
    LuaClass<Vector2> v2(lua, "Engine.Vector2");
    // Two constructor forms: no arguments, or x and y.
    v2.Constructor<>()
        .Constructor<float, float>()
        .Property("x", &Vector2::x)
        .Property("y", &Vector2::y)
        .Meta("__tostring",
              [](const Vector2& v) {
                  // Vector2(1, 2) prints as "(1.00, 2.00)"; the stored floats keep their full
                  // precision.
                  return Fmt({v.x, v.y});
              })
        .StaticMethod("Angle", &Vector2::Angle)
        .StaticMethod("SignedAngle", &Vector2::SignedAngle)
        .StaticProperty("up", &Vector2::up)
        .StaticProperty("down", &Vector2::down)
        .StaticProperty("left", &Vector2::left)
        .StaticProperty("right", &Vector2::right);
    // Adds arithmetic, Set, zero, one, Lerp and the length properties, so the chain above holds
    // only what is particular to Vector2.
    VectorOperators(v2);

    LuaClass<Vector3> v3(lua, "Engine.Vector3");
    // The constructor forms differ in argument count. With two numbers the C++ constructor decides
    // z.
    v3.Constructor<>()
        .Constructor<float, float>()
        .Constructor<float, float, float>()
        .Property("x", &Vector3::x)
        .Property("y", &Vector3::y)
        .Property("z", &Vector3::z)
        .Meta("__tostring",
              [](const Vector3& v) {
                  return Fmt({v.x, v.y, v.z});
              })
        .StaticMethod("Cross", &Vector3::Cross)
        .StaticMethod("Angle", &Vector3::Angle)
        .StaticMethod("SignedAngle", &Vector3::SignedAngle)
        .StaticMethod("Project", &Vector3::Project)
        .StaticMethod("ProjectOnPlane", &Vector3::ProjectOnPlane)
        .StaticMethod("Reflect", &Vector3::Reflect)
        .StaticMethod("Min", &Vector3::Min)
        .StaticMethod("Max", &Vector3::Max)
        .StaticMethod("ClampMagnitude", &Vector3::ClampMagnitude)
        .StaticMethod("Slerp", &Vector3::Slerp)
        .StaticMethod("LerpUnclamped", &Vector3::LerpUnclamped)
        .StaticProperty("up", &Vector3::up)
        .StaticProperty("down", &Vector3::down)
        .StaticProperty("left", &Vector3::left)
        .StaticProperty("right", &Vector3::right)
        .StaticProperty("forward", &Vector3::forward)
        .StaticProperty("back", &Vector3::back);
    // The deduced V is Vector3 here, so the scalar and vector operators return Vector3 values,
    // each in a new userdata.
    VectorOperators(v3);

    LuaClass<Vector4> v4(lua, "Engine.Vector4");
    // There is no form with two or three numbers: a script gives all four components or none.
    v4.Constructor<>()
        .Constructor<float, float, float, float>()
        .Property("x", &Vector4::x)
        .Property("y", &Vector4::y)
        .Property("z", &Vector4::z)
        .Property("w", &Vector4::w)
        .Meta("__tostring", [](const Vector4& v) {
            return Fmt({v.x, v.y, v.z, v.w});
        });
    // The compile-time tests in VectorOperators decide which of the normalising and distance
    // members Vector4 receives.
    VectorOperators(v4);

    // The product has two meanings, told apart by the right operand: a Quaternion composes the
    // rotations, so (a * b) turns by b first and then by a, and a Vector3 is rotated. Euler takes
    // three numbers or one Vector3, and LookRotation takes a forward direction with or without an
    // up vector; the lambdas give each form a fixed signature that can be matched.
    LuaClass<Quaternion>(lua, "Engine.Quaternion")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Property("x", &Quaternion::x)
        .Property("y", &Quaternion::y)
        .Property("z", &Quaternion::z)
        .Property("w", &Quaternion::w)
        .Property("eulerAngles", &Quaternion::eulerAngles)
        .Property("normalized", &Quaternion::normalized)
        .Meta("__tostring",
              [](const Quaternion& q) {
                  // Prints the raw components in the order x, y, z, w, not the Euler angles.
                  return Fmt({q.x, q.y, q.z, q.w});
              })
        .Meta("__mul", [](const Quaternion& a,
                          const Quaternion& b) { return Quaternion(glm::quat(a) * glm::quat(b)); })
        .Meta("__mul", [](const Quaternion& q, const Vector3& v) { return q.Rotate(v); })
        .StaticProperty("identity", &Quaternion::identity)
        .StaticMethod("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
        .StaticMethod("Euler", [](const Vector3& e) { return Quaternion::Euler(e); })
        .StaticMethod("AngleAxis", &Quaternion::AngleAxis)
        .StaticMethod("LookRotation", [](const Vector3& f) { return Quaternion::LookRotation(f); })
        .StaticMethod(
            "LookRotation",
            [](const Vector3& f, const Vector3& up) { return Quaternion::LookRotation(f, up); })
        .StaticMethod("FromToRotation", &Quaternion::FromToRotation)
        .StaticMethod("Inverse", &Quaternion::Inverse)
        .StaticMethod("Slerp", &Quaternion::Slerp)
        .StaticMethod("SlerpUnclamped", &Quaternion::SlerpUnclamped)
        .StaticMethod("Lerp", &Quaternion::Lerp)
        .StaticMethod("RotateTowards", &Quaternion::RotateTowards)
        .StaticMethod("Angle", &Quaternion::Angle)
        .StaticMethod("Dot", &Quaternion::Dot);

    // Elements by zero-based row and column, as the C++ type reads them.
    LuaClass<Matrix4x4>(lua, "Engine.Matrix4x4")
        .Constructor<>()
        .Method("Get", &Matrix4x4::Get)
        .Method("MultiplyPoint", &Matrix4x4::MultiplyPoint)
        .Method("MultiplyPoint3x4", &Matrix4x4::MultiplyPoint3x4)
        .Method("MultiplyVector", &Matrix4x4::MultiplyVector)
        .Property("inverse", &Matrix4x4::inverse)
        .Property("transpose", &Matrix4x4::transpose)
        .Property("determinant", &Matrix4x4::determinant)
        .Meta("__mul", [](const Matrix4x4& a,
                          const Matrix4x4& b) { return Matrix4x4(glm::mat4(a) * glm::mat4(b)); })
        .StaticProperty("identity", &Matrix4x4::identity)
        .StaticMethod("TRS", &Matrix4x4::TRS);

    // Multiplication accepts another Color, or a number on either side. In c * 0.5 the Color form
    // does not match because the right operand is a number, so the scaling form is used. Three
    // numbers construct a colour through the C++ constructor that takes no alpha.
    LuaClass<Color>(lua, "Engine.Color")
        .Constructor<>()
        .Constructor<float, float, float>()
        .Constructor<float, float, float, float>()
        .Property("r", &Color::r)
        .Property("g", &Color::g)
        .Property("b", &Color::b)
        .Property("a", &Color::a)
        .Property("grayscale", &Color::grayscale)
        .Meta("__tostring",
              [](const Color& c) {
                  // The prefix tells a colour from a Vector4 in printed output: "RGBA(1.00, 0.50,
                  // 0.00, 1.00)".
                  return "RGBA" + Fmt({c.r, c.g, c.b, c.a});
              })
        .Meta("__add", [](const Color& a, const Color& b) { return a + b; })
        .Meta("__sub", [](const Color& a, const Color& b) { return a - b; })
        .Meta("__mul", [](const Color& a, const Color& b) { return a * b; })
        .Meta("__mul", [](const Color& a, float s) { return a * s; })
        .Meta("__mul", [](float s, const Color& a) { return a * s; })
        .StaticMethod("Lerp", &Color::Lerp)
        .StaticMethod("LerpUnclamped", &Color::LerpUnclamped)
        .StaticProperty("white", &Color::white)
        .StaticProperty("black", &Color::black)
        .StaticProperty("clear", &Color::clear)
        .StaticProperty("red", &Color::red)
        .StaticProperty("green", &Color::green)
        .StaticProperty("blue", &Color::blue)
        .StaticProperty("yellow", &Color::yellow)
        .StaticProperty("gray", &Color::gray)
        .StaticProperty("grey", &Color::gray);
}

}  // namespace Engine::LuaDetail
