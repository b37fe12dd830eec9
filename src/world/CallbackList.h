#pragma once
// One object event as Lua receives it.
#include <cstdint>
#include <optional>
#include <vector>

namespace Kiv::B3::Base {

class CallbackList {
public:
    int32_t objectId = 0;
    int32_t callbackId = 0;
    std::optional<std::vector<int32_t>> parameters;

    // The ids only; the parameters stay.
    void Clear() {
        objectId = 0;
        callbackId = 0;
    }
};

}  // namespace Kiv::B3::Base
