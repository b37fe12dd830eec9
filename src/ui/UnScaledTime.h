#pragma once
// A clock that ignores the time scale: real seconds since start-up, and a frame delta clamped to
// 0..1 s, kept by one component on the object "_UnScaledTime" (made on first use, kept across
// scene loads). The UI tweens that ignore the time scale read it.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class UnScaledTime : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UnScaledTime"; }

    float RealTime = 0;
    float RealDeltaTime = 0;

    // The running instance, made when missing.
    static UnScaledTime* Instance();
    static float time() { return Instance()->RealTime; }
    static float deltaTime() { return Instance()->RealDeltaTime; }

    static void RegisterType();

protected:
    void Update() override;
};

}  // namespace Kiv
