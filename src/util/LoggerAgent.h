#pragma once
// The error-report agent's component on the kept object "LoggerAgent". Reports are not built
// yet: the component only marks that the agent was started.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class LoggerAgent : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.LoggerAgent"; }
};

}  // namespace Kiv
