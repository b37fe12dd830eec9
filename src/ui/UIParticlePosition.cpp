/*
 * Adjusts the local positions of particle systems to the screen. Awake records each system's
 * starting position, and Start multiplies x and y by factors worked out once from the screen and
 * design sizes. Later changes of screen size are not followed.
 */
#include "ui/UIParticlePosition.h"

#include <cmath>
#include <mutex>

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace Kiv {

namespace {
const bool g_registered = (UIParticlePosition::RegisterType(), true);
}  // namespace

void UIParticlePosition::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using U = UIParticlePosition;
        Engine::TypeRegistry::Get()
            .Register<U, Engine::Behaviour>("Kiv.UIParticlePosition")
            .Field("designWidth", &U::designWidth)
            .Field("designHeight", &U::designHeight)
            .Field("widthRadio", &U::widthRadio)
            .Field("heightRadio", &U::heightRadio);
    });
}

void UIParticlePosition::Awake() {
    (void)g_registered;
    positionDatas.clear();
    // Inactive systems are included, so effects shown later are already in place.
    for (auto& ps : gameObject()->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
        Engine::Transform* t = ps->transform();
        positionDatas.push_back({Engine::WeakRef<Engine::Transform>(t), t->localPosition()});
    }
}

void UIParticlePosition::Start() {
    const float w = float(Engine::Screen::width()), h = float(Engine::Screen::height());
    float fx = 1, fy = 1;
    // Applies just when the screen is larger than the design both ways and relatively narrower;
    // otherwise both factors stay 1. For a 1280 x 720 design on 2048 x 1536, 1.78 > 1.33 holds,
    // giving sqrt(1.6) = 1.26 and sqrt(2.13) = 1.46, each times its radio field.
    if (w > designWidth && h > designHeight && h > 0 && designHeight > 0 &&
        designWidth / designHeight > w / h) {
        fx = std::sqrt(w / designWidth) * widthRadio;
        fy = std::sqrt(h / designHeight) * heightRadio;
    }
    for (const PositionData& d : positionDatas) {
        Engine::Transform* t = d.transform.get();
        if (!t) continue;
        t->set_localPosition({fx * d.beginPosition.x, fy * d.beginPosition.y, d.beginPosition.z});
    }
}

}  // namespace Kiv
