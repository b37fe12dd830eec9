#pragma once
// The animators a skeletal animation event of one name starts.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "ui/AnimatorEntity.h"

namespace Kiv {

class SkeletonAnim : public Engine::Object {
public:
    std::string TypeName() const override { return "Kiv.SkeletonAnim"; }

    std::string skeAnimName;
    std::vector<std::shared_ptr<AnimatorEntity>> animatorList;
};

}  // namespace Kiv
