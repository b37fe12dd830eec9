#pragma once
// The panel states that the state controllers switch between, and how a tween chain entry
// moves its object.
#include <cstdint>

namespace Kiv {

// None never matches a container.
enum class UILayerContainerType : int32_t {
    None = 0,
    Normal = 1,
    Active = 2,
    InActive = 3,
    Press = 4,
    Disable = 5,
    COUNT = 6,
};

// None: the tween set on the template plays unchanged.
enum class UIAnimType : int32_t { None = 0, Scale = 1, Position = 2 };

}  // namespace Kiv
