#pragma once
// The animators a skeletal animation event of one name starts.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "ui/AnimatorEntity.h"

namespace Kiv {

class SkeletonAnim : public Engine::Object {
public:
    std::string TypeName() const override { return "Kiv.SkeletonAnim"; }

    std::string skeAnimName;
    std::vector<std::shared_ptr<AnimatorEntity>> animatorList;
};

}  // namespace Kiv

namespace Engine {
// Templates write an entity as [animator, layer, state] and a record as
// [skeAnimName, [entity, ...]]; a record or entity object itself is taken as it is.
template <>
struct ValueTraits<std::shared_ptr<Kiv::AnimatorEntity>> {
    static Value To(const std::shared_ptr<Kiv::AnimatorEntity>& e);
    static bool From(const Value& v, std::shared_ptr<Kiv::AnimatorEntity>& out);
};
template <>
struct ValueTraits<std::shared_ptr<Kiv::SkeletonAnim>> {
    static Value To(const std::shared_ptr<Kiv::SkeletonAnim>& a);
    static bool From(const Value& v, std::shared_ptr<Kiv::SkeletonAnim>& out);
};
}  // namespace Engine
