#pragma once
// A particle system that pauses and hides while the main camera cannot see a sphere of
// cullingRadius around it, and plays and shows again when it can.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/render/CullingGroup.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace Kiv {

class OptimizeParticleCulling : public Engine::Behaviour {
public:
    static void RegisterTypes();

    float cullingRadius = 10;
    Engine::WeakRef<Engine::ParticleSystem> target;
    std::unique_ptr<Engine::CullingGroup> m_CullingGroup;
    std::vector<Engine::WeakRef<Engine::Renderer>> m_ParticleRenderers;
    std::vector<Engine::BoundingSphere> m_bsList;
    Engine::Vector3 m_lastPos;

    void Cull(bool visible);
    void SetRenderers(bool enable);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Kiv
