#pragma once
// How a flying record says its target is traced (carried on templates, read by nothing yet).
#include <cstdint>

namespace Kiv::B3::Base {

enum class TraceType : int32_t {
    None = 0,
    TraceTarget = 1,
    XZEqualTarget = 2,
};

}  // namespace Kiv::B3::Base
