#pragma once
#include <stdexcept>
#include <string>

namespace Creator::FSM {

// Raised when the machine is asked to enter a state key it does not hold.
class StateNotFoundException : public std::runtime_error {
public:
    explicit StateNotFoundException(int hashCode)
        : std::runtime_error("Could not found state: Hash Code - " + std::to_string(hashCode)),
          hashCode(hashCode) {}
    const int hashCode;
};

}  // namespace Creator::FSM
