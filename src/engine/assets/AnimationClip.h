#pragma once
// An animation: length, looping, and the events that call a method by name at a time.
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
    std::vector<AnimationEvent> events;
};

}  // namespace Engine
