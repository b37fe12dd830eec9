#pragma once
// Assertions of the resource layer: they raise, so a failing synchronous call ends with the
// exception and a failing routine stops.
#include <stdexcept>
#include <string>

namespace Kiv {

class ResourceAssertionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void ThrowResourceAssertion(const std::string& message) {
    throw ResourceAssertionError(message);
}

inline void ResourceAssert(bool condition, const std::string& message) {
    if (!condition) ThrowResourceAssertion(message);
}

}  // namespace Kiv
