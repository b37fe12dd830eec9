#pragma once
// One animator that a skeletal event starts, and the state it plays then.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

namespace Kiv {

class AnimatorEntity : public Engine::Object {
public:
    std::string TypeName() const override { return "Kiv.AnimatorEntity"; }

    Engine::WeakRef<Engine::Animator> animator;
    std::string layer;
    std::string state;
};

}  // namespace Kiv
