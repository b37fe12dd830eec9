/*
 * Ties a particle system's playback and its renderers to the visibility of one bounding sphere.
 * The first OnEnable gathers the renderers and creates the culling group, whose callback runs
 * Cull; Update moves the sphere along with the transform. Awake must have filled target before
 * that first OnEnable, because the renderers are collected only once.
 */
#include "effects/OptimizeParticleCulling.h"

#include "effects/SphereCulling.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace Kiv {

void OptimizeParticleCulling::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<OptimizeParticleCulling, Engine::Behaviour>("Kiv.OptimizeParticleCulling")
            .Field("cullingRadius", &OptimizeParticleCulling::cullingRadius);
        return true;
    }();
    (void)done;
}

void OptimizeParticleCulling::Awake() {
    target = Engine::WeakRef<Engine::ParticleSystem>(GetComponent<Engine::ParticleSystem>());
}

void OptimizeParticleCulling::OnEnable() {
    if (!m_CullingGroup) {
        if (Engine::ParticleSystem* ps = target.get()) {
            for (const auto& r : ps->gameObject()->GetComponentsInChildren<Engine::Renderer>(true))
                m_ParticleRenderers.emplace_back(r);
        }
        m_lastPos = transform()->position();
        // The callback captures this, which is why OnDestroy disposes of the group. cullingRadius
        // is handed over only here; Update later changes just the sphere's position.
        m_CullingGroup = WatchSphere(m_bsList, m_lastPos, cullingRadius,
                                     [this](bool visible) { Cull(visible); });
        // Applies the starting visibility directly, without waiting for the callback to report a
        // change.
        Cull(m_CullingGroup->IsVisible(0));
    }
    m_CullingGroup->enabled = true;
}

void OptimizeParticleCulling::Cull(bool visible) {
    if (Engine::ParticleSystem* ps = target.get()) {
        if (visible)
            ps->Play(true);
        else
            ps->Pause(true);
    }
    SetRenderers(visible);
}

void OptimizeParticleCulling::SetRenderers(bool enable) {
    for (const auto& ref : m_ParticleRenderers) {
        if (Engine::Renderer* r = ref.get()) r->set_enabled(enable);
    }
}

void OptimizeParticleCulling::Update() {
    const Engine::Vector3 pos = transform()->position();
    // A transform that has not moved costs one comparison and leaves the culling group untouched.
    if (pos == m_lastPos || !m_CullingGroup) return;
    m_lastPos = pos;
    m_bsList[0].position = pos;
    m_CullingGroup->SetBoundingSphere(0, m_bsList[0]);
}

void OptimizeParticleCulling::OnDisable() {
    if (m_CullingGroup) m_CullingGroup->enabled = false;
    // Switching this component off must not leave the effect paused or hidden, so it is played and
    // shown whatever the last visibility was.
    Cull(true);
}

void OptimizeParticleCulling::OnDestroy() {
    if (m_CullingGroup) m_CullingGroup->Dispose();
}

}  // namespace Kiv
