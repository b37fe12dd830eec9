#pragma once
// The clip event functions that Lua tells apart.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Kiv {

enum class AnimEventsType : int32_t {
    OnStartEvent = 0,
    OnActionEndEvent = 1,
    OnActionEvent = 2,
    OnSoundEvent = 3,
    OnEffectEvent1 = 4,
    OnEffectEvent2 = 5,
    OnEffectEvent3 = 6,
    OnEffectEvent4 = 7,
};

inline constexpr const char* kAnimEventsTypeNames[] = {
    "OnStartEvent",   "OnActionEndEvent", "OnActionEvent",  "OnSoundEvent",
    "OnEffectEvent1", "OnEffectEvent2",   "OnEffectEvent3", "OnEffectEvent4"};

// The value whose name is exactly `name`, or none.
inline std::optional<AnimEventsType> ParseAnimEventsType(std::string_view name) {
    for (int32_t i = 0; i < 8; ++i) {
        if (name == kAnimEventsTypeNames[i]) return static_cast<AnimEventsType>(i);
    }
    return std::nullopt;
}

}  // namespace Kiv
