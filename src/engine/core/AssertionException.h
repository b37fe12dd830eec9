#pragma once
// An engine assertion that failed while assertions raise: a programming error as an exception.
// Inside a call from Lua it becomes a Lua error carrying the assertion text.
#include <stdexcept>
#include <string>

namespace Engine {

class AssertionException : public std::logic_error {
public:
    explicit AssertionException(const std::string& message) : std::logic_error(message) {}
};

}  // namespace Engine
