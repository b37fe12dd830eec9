#pragma once
// The 9-bit neighbourhood mask of one cell, as the placement grid hands it out.
#include <cstdint>

namespace Kiv {

struct EdgeNullState {
    int32_t widget = 0;
    void Clear() { widget = 0; }
};

// A cell recorded as changed.
struct ChangeData {
    int32_t w = 0;
    int32_t h = 0;
};

}  // namespace Kiv
