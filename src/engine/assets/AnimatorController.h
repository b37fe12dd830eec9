#pragma once
// An animator controller: its clips and its states (state name to clip, speed).
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class RuntimeAnimatorController : public Object {
public:
    static const AssetType& StaticType() { return AssetTypes::RuntimeAnimatorController(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    std::vector<std::shared_ptr<AnimationClip>> animationClips;
};

class AnimatorController : public RuntimeAnimatorController {
public:
    struct State {
        std::string name;
        std::string clip;  // name of one of animationClips
        float speed = 1;
    };
    static const AssetType& StaticType() { return AssetTypes::AnimatorController(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    std::vector<State> states;
    std::string defaultState;
};

}  // namespace Engine
