#pragma once
// Destroys its own object _destroyTime seconds (engine time) after it started.
#include "engine/core/Behaviour.h"

namespace Kiv {

class AutoDestroy : public Engine::Behaviour {
public:
    static void RegisterTypes();

    float _startTime = 0;
    float _destroyTime = 1;

    void DestorySelf();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
