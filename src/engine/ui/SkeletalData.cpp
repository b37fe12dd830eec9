/*
 * Finds an animation by exact name; among duplicates the first one wins.
 */
#include "engine/ui/SkeletalData.h"

namespace Engine {

const SkeletalData::Animation* SkeletalData::FindAnimation(std::string_view name) const {
    for (const Animation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace Engine
