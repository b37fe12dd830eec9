#pragma once
// An animator controller: its clips, its states (state name to clip, speed) and the transitions
// between them, driven by the animator's parameters.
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
    struct Condition {
        enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
        Mode mode = Mode::If;
        std::string parameter;
        float threshold = 0;
    };
    struct Transition {
        std::string from;  // a state name; empty: from any state
        std::string to;
        std::vector<Condition> conditions;
        float duration = 0;  // seconds
        bool hasExitTime = false;
        float exitTime = 1;  // normalized time of the source state
        bool canTransitionToSelf = false;
    };
    static const AssetType& StaticType() { return AssetTypes::AnimatorController(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    std::vector<State> states;
    std::string defaultState;
    // Any-state transitions are tried before those of the current state, each in list order.
    std::vector<Transition> transitions;
};

}  // namespace Engine
