#pragma once
// Curves as template and Value data: an array of keys, each [time, value] or
// [time, value, inTangent, outTangent].
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"

namespace Engine {

template <>
struct ValueTraits<AnimationCurve> {
    static Value To(const AnimationCurve& v);
    static bool From(const Value& v, AnimationCurve& out);
};

}  // namespace Engine
