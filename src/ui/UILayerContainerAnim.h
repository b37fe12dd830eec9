#pragma once
// One state's chain of tweens for UIAnimCtrl. Templates write a container as
// [Type, ChildCount, [[tween, animType, duration, [x, y, z]], ...]]; the tween may be null for
// Scale and Position entries, which get their own.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/tween/UITweener.h"
#include "ui/UILayerContainerType.h"

namespace Kiv {

struct AnimEntry {
    Engine::WeakRef<Engine::UITweener> tween;
    UIAnimType Type = UIAnimType::None;
    float Duration = 0;  // seconds
    Engine::Vector3 To{};
};

struct UILayerContainerAnim {
    UILayerContainerType Type = UILayerContainerType::None;
    int32_t ChildCount = 0;  // kept for the templates; the chain is ChildList
    std::vector<AnimEntry> ChildList;
};

}  // namespace Kiv

namespace Engine {
template <>
struct ValueTraits<Kiv::UILayerContainerAnim> {
    static Value To(const Kiv::UILayerContainerAnim& c);
    static bool From(const Value& v, Kiv::UILayerContainerAnim& out);
};
}  // namespace Engine
