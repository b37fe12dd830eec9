#pragma once
// Assertions of the resource layer: they raise the engine's assertion error, so a failing
// synchronous call ends with the exception (a Lua error inside a Lua call) and a failing
// routine stops.
#include <string>

#include "util/AssertionError.h"

namespace Kiv {

using ResourceAssertionError = AssertionError;

[[noreturn]] inline void ThrowResourceAssertion(const std::string& message) {
    throw AssertionError(message);
}

inline void ResourceAssert(bool condition, const std::string& message) {
    if (!condition) ThrowResourceAssertion(message);
}

}  // namespace Kiv
