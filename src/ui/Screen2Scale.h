#pragma once
// Squashes its object by the screen's aspect: scale (scaleX, scaleX * height / width, 1).
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class Screen2Scale : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.Screen2Scale"; }

    float scaleX = 1;

    static void RegisterType();

protected:
    void Awake() override;
};

}  // namespace Kiv
