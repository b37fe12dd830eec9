#pragma once
// The data of a skeletal 2D animation as the UI graphic plays it: its animations by name, each
// with a length and the named events it raises at given times. Bones and meshes are not kept:
// nothing is drawn here.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class SkeletalData : public Object {
public:
    struct EventKey {
        float time = 0;
        std::string name;
    };
    struct Animation {
        std::string name;
        float duration = 0;
        std::vector<EventKey> events;  // in time order
    };

    std::string TypeName() const override { return "Engine.SkeletalData"; }

    std::vector<Animation> animations;

    // Null when there is no animation of that name.
    const Animation* FindAnimation(std::string_view name) const;
};

}  // namespace Engine
