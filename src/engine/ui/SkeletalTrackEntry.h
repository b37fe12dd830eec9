#pragma once
// An animation playing on one track of a skeletal animation state.
#include <string>

#include "engine/core/Object.h"

namespace Engine {

class SkeletalTrackEntry : public Object {
public:
    std::string TypeName() const override { return "Engine.SkeletalTrackEntry"; }

    int trackIndex = 0;
    std::string animationName;
    bool loop = false;
    float duration = 0;
    // Seconds since the animation started (keeps growing over loops).
    float trackTime = 0;
    // Completions reported so far (one per loop).
    int completions = 0;
};

}  // namespace Engine
