/*
 * Adds to and searches one static string table without locking. A duplicate name throws and leaves
 * the stored value as it was; looking up a missing name returns nullopt and inserts nothing.
 */
#include "frame/Global.h"

#include <stdexcept>

namespace Kiv {

void Global::AddValue(const std::string& name, const std::string& value) {
    if (!ShareVars.emplace(name, value).second)
        throw std::invalid_argument("Item has already been added. Key in dictionary: '" + name +
                                    "'");
}

std::optional<std::string> Global::GetValue(const std::string& name) {
    auto it = ShareVars.find(name);
    if (it == ShareVars.end()) return std::nullopt;
    return it->second;
}

}  // namespace Kiv
