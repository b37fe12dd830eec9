#pragma once
// One event a skeletal animation raised: its name and the animation time it was keyed at.
#include <string>

#include "engine/core/Object.h"

namespace Engine {

class SkeletalEvent : public Object {
public:
    SkeletalEvent() = default;
    explicit SkeletalEvent(std::string eventName, float eventTime = 0)
        : name(std::move(eventName)), time(eventTime) {}
    std::string TypeName() const override { return "Engine.SkeletalEvent"; }

    std::string name;
    float time = 0;
};

}  // namespace Engine
