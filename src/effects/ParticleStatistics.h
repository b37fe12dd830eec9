#pragma once
// A diagnostic: from one second after start, every second it logs the particle systems of the
// scene with many (more than 20) or no live particles, and the totals.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace Kiv {

class ParticleStatistics : public Engine::Behaviour {
public:
    static void RegisterTypes();

    // One report (the routine calls it every second).
    static void Report();

protected:
    void Start() override;

private:
    Engine::Routine Run();
};

}  // namespace Kiv
