#pragma once
// Puts an effect mask on every renderer at or below it (inactive ones included) once.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class UIEffectMaskManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIEffectMaskManager"; }
    static void RegisterType();

protected:
    void Start() override;
};

}  // namespace Kiv
