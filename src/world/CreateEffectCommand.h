#pragma once
// A command that would create an effect (kept as data).
#include "world/Command.h"
#include "world/EffectConfig.h"

namespace Kiv::B3::Base {

class CreateEffectCommand : public Command {
public:
    EffectConfig config;
    void Clear() override { config.Clear(); }
};

}  // namespace Kiv::B3::Base
