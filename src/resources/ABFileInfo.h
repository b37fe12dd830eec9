#pragma once
// One bundle's entry in the bundle list: MD5 and size of the whole file (prefix included) and
// the split-package group it belongs to (empty for the base package).
#include <cstdint>
#include <string>

namespace Kiv {

struct ABFileInfo {
    std::string strmd5;  // lower-case hex
    int64_t size = 0;
    std::string flag;

    bool operator==(const ABFileInfo&) const = default;
};

}  // namespace Kiv
