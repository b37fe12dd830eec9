#pragma once
// An animation: length, looping, and the events that call a method by name at a time.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

class AnimationClip : public Object {
public:
    static const AssetType& StaticType() { return AssetTypes::AnimationClip(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    float length = 0;
    float frameRate = 30;
    bool loop = false;

    // The events in time order, those of one time in the order given.
    const std::vector<AnimationEvent>& events() const { return _events; }
    // Sorted here, once, so playback can take them in order every frame.
    void SetEvents(std::vector<AnimationEvent> events) {
        std::stable_sort(
            events.begin(), events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        _events = std::move(events);
    }

private:
    std::vector<AnimationEvent> _events;
};

}  // namespace Engine
