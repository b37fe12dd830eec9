/*
 * Copies the ground renderer's two matrices into the shared material of each renderer on this
 * object, once per update. Without a ground, or a renderer on it, nothing is written and the
 * materials keep their last values.
 */
#include "view/PlaneShadowCaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<PlaneShadowCaster, Engine::Behaviour>("Kiv.PlaneShadowCaster")
        .Field("reciever", &PlaneShadowCaster::reciever);
    return true;
}();
}  // namespace

void PlaneShadowCaster::Update() {
    auto* ground = reciever.get();
    if (!ground || !gameObject()) return;
    auto groundRenderer = ground->gameObject()->GetComponent<Engine::Renderer>();
    if (!groundRenderer) return;
    const auto* t = groundRenderer->transform();
    auto toGround = t->worldToLocalMatrix();
    auto toWorld = t->localToWorldMatrix();
    for (auto& r : gameObject()->GetComponents<Engine::Renderer>()) {
        // Writing to the shared material makes no copy per renderer, so other users of that
        // material see the matrices too.
        auto m = r->sharedMaterial();
        if (!m) continue;
        m->SetMatrix("_World2Ground", toGround);
        m->SetMatrix("_Ground2World", toWorld);
    }
}

}  // namespace Kiv
