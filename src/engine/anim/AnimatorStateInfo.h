#pragma once
// What an animator reports of one of its states: which state, how far it played, how fast.
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

struct AnimatorStateInfo {
    std::string name;      // the state's own name ("stand")
    std::string fullPath;  // with its layer ("Base Layer.stand")
    int32_t fullPathHash = 0;
    int32_t shortNameHash = 0;
    // Played time over the clip's length; past 1 for a clip that looped or ended.
    float normalizedTime = 0;
    float length = 0;  // seconds
    float speed = 1;   // the state's own speed
    bool loop = false;

    // The short name or the full path.
    bool IsName(std::string_view n) const { return !name.empty() && (n == name || n == fullPath); }
};

}  // namespace Engine
