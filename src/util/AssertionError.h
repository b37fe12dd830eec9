#pragma once
// The engine's assertion failure: a programming error raised as an exception. Inside a call from
// Lua it becomes a Lua error carrying the assertion text.
#include <stdexcept>
#include <string>

namespace Kiv {

class AssertionError : public std::logic_error {
public:
    explicit AssertionError(const std::string& message) : std::logic_error(message) {}
};

}  // namespace Kiv
