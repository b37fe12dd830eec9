#pragma once
// The visual states of a control that swap sprites or colours.
#include <cstdint>

namespace Kiv {

enum class UISpriteState : int32_t { Normal = 0, HighLighted = 1, Press = 2, Disable = 3 };

}  // namespace Kiv
