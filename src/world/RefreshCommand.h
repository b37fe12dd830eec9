#pragma once
// A command with number parameters (kept as data).
#include <vector>

#include "world/Command.h"

namespace Kiv::B3::Base {

class RefreshCommand : public Command {
public:
    RefreshCommand() { parameters.reserve(4); }
    std::vector<float> parameters;
    void Clear() override { parameters.clear(); }
};

}  // namespace Kiv::B3::Base
