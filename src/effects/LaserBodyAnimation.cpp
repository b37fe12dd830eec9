/*
 * Start keeps the material of a renderer found on the body, and Update writes the texture's scale
 * and offset to it each frame; without a live material Update does nothing.
 */
#include "effects/LaserBodyAnimation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace Kiv::B3::Base {

void LaserBodyAnimation::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<LaserBodyAnimation, Engine::Behaviour>("Kiv.B3.Base.LaserBodyAnimation")
            .Field("_laserLength", &LaserBodyAnimation::_laserLength)
            .Field("_laserStep", &LaserBodyAnimation::_laserStep)
            .Field("_laserSpeed", &LaserBodyAnimation::_laserSpeed);
        return true;
    }();
    (void)done;
}

void LaserBodyAnimation::Start() {
    if (auto renderer = GetComponentInChildren<Engine::Renderer>())
        _material = Engine::WeakRef<Engine::Material>(renderer->material());
}

void LaserBodyAnimation::Update() {
    Engine::Material* material = _material.get();
    // A tile of no length has no tiling to show.
    if (!material || _laserStep == 0) return;
    // A length of 10 with a step of 4 shows 2.5 tiles.
    material->SetTextureScale("_MainTex", {_laserLength / _laserStep, 1});
    double u = 0;
    if (_laserSpeed != 0) {
        const double p = static_cast<double>(_laserStep) / _laserSpeed;
        // Taking the remainder in doubles before narrowing keeps the scroll smooth at large times:
        // step 4 and speed 1 give p = 4, so 9 seconds leave 1 and u = 0.25. A negative speed makes
        // u negative and scrolls the other way.
        u = std::fmod(Engine::Time::timeAsDouble(), p) / p;
    }
    material->SetTextureOffset("_MainTex", {static_cast<float>(u), 0});
}

}  // namespace Kiv::B3::Base
