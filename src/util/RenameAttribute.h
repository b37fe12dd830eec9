#pragma once
// The display name an inspector shows for a field instead of its own.
#include <string>

namespace Kiv {

struct RenameAttribute {
    explicit RenameAttribute(std::string displayName) : name(std::move(displayName)) {}
    std::string name;
};

}  // namespace Kiv
