// Composite formatting on arbitrary format texts must never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)Kiv::Format(text, 1, "two", 3.5, int32_t(-1), 0.1f, INT64_MIN, 1e300);
    return 0;
}
