#pragma once
// On a laser's body: tiles the body's texture by the beam's length and scrolls it on the engine
// clock. The laser projectile writes the length.
#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"

namespace Kiv::B3::Base {

class LaserBodyAnimation : public Engine::Behaviour {
public:
    static void RegisterTypes();

    float _laserLength = 1;
    float _laserStep = 4;
    float _laserSpeed = 1;

    void SetLaserLength(float len) { _laserLength = len; }

protected:
    void Start() override;
    void Update() override;

private:
    // The body's material, taken once: it is written every frame.
    Engine::WeakRef<Engine::Material> _material;
};

}  // namespace Kiv::B3::Base
