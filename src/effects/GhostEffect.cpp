/*
 * Runs a timeline measured from runningTime: ResetRun sets the start and clears the step flags,
 * and Update compares the elapsed time with each threshold in a fixed order. CreateGhost bakes
 * every live renderer's current pose into a fresh mesh and hangs it on a new copy of the template.
 * Weak references to the copies are kept in _ghosts, where PlayEndEffect switches on their
 * animators and ClearGhosts destroys what is left. Once a run is over isFinish stops Update, until
 * ResetRun clears it on the next enabling.
 */
#include "effects/GhostEffect.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "resources/PrefabPoolManager.h"
#include "util/Debugger.h"

namespace Kiv {

void GhostEffect::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<GhostEffect, Engine::Behaviour>("Kiv.GhostEffect")
            .Field("_ghostModel", &GhostEffect::_ghostModel)
            .Field("firstGhostTime", &GhostEffect::firstGhostTime)
            .Field("interval", &GhostEffect::interval)
            .Field("lifeCycle", &GhostEffect::lifeCycle)
            .Field("delay2RunTime", &GhostEffect::delay2RunTime)
            .Field("outOfCreateTime", &GhostEffect::outOfCreateTime)
            .Field("effectDestroyTime", &GhostEffect::effectDestroyTime)
            .Field("endCycle", &GhostEffect::endCycle)
            .Field("activeTime", &GhostEffect::activeTime)
            .Field("endEffectType", &GhostEffect::endEffectType)
            .Field("copyMode", &GhostEffect::copyMode)
            .Field("controlDestroy", &GhostEffect::controlDestroy);
        return true;
    }();
    (void)done;
}

void GhostEffect::SetChildrenActive(bool active) {
    Engine::Transform* tr = transform();
    if (!tr) return;
    const auto children = tr->children();  // activation handlers may reparent
    for (Engine::Transform* child : children) {
        if (child && child->gameObject()) child->gameObject()->SetActive(active);
    }
}

void GhostEffect::ResetRun() {
    // A zero or negative activeTime counts the hiding step as done already, so this run leaves the
    // children as they are.
    isActiveChild = activeTime <= 0;
    if (activeTime > 0) SetChildrenActive(true);
    firstGhostCreated = false;
    isFinish = false;
    isEnded = false;
    runningTime = lastCombinedTime = Engine::Time::realtimeSinceStartupAsDouble();
}

void GhostEffect::OnEnable() {
    ResetRun();
}

void GhostEffect::Start() {
    // Resets once more, so the first run is timed from here and not from OnEnable.
    ResetRun();
    skinedMeshRenderers.clear();
    for (const auto& r : gameObject()->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
        skinedMeshRenderers.emplace_back(r);
}

void GhostEffect::Update() {
    if (isFinish) return;
    if (!_ghostModel || _ghostModel->IsDestroyed()) {
        set_enabled(false);
        return;
    }
    const double now = Engine::Time::realtimeSinceStartupAsDouble();
    const double t = now - runningTime;
    // Tested first, so a step due at or after effectDestroyTime does not run: with the defaults,
    // firstGhostTime and activeTime are both 10, and so is the end.
    if (t >= effectDestroyTime) {
        ClearGhosts();
        isFinish = true;
        return;
    }
    if (!isActiveChild && activeTime > 0 && t >= activeTime) {
        SetChildrenActive(false);
        isActiveChild = true;
    }
    if (!isEnded && t >= outOfCreateTime + endCycle) {
        PlayEndEffect();
        isEnded = true;
        return;
    }
    if (!firstGhostCreated && t >= firstGhostTime) {
        firstGhostCreated = true;
        CreateGhost();
        // CreateGhost switches the component off when the template lacks a part it needs; carrying
        // on would use the same template again.
        if (!enabled()) return;
    }
    if (t < delay2RunTime) return;
    // The first ghost leaves lastCombinedTime alone, so it does not shift the interval ones, which
    // come on updates more than interval seconds apart and stop after outOfCreateTime.
    if (now - lastCombinedTime > interval && t <= outOfCreateTime) {
        lastCombinedTime = now;
        CreateGhost();
    }
}

void GhostEffect::CreateGhost() {
    if (!_ghostModel || _ghostModel->IsDestroyed()) return;
    // Copies already gone leave expired references behind; dropping them here keeps the list from
    // growing through the run.
    std::erase_if(_ghosts, [](const auto& g) { return g.expired(); });
    for (const auto& ref : skinedMeshRenderers) {
        auto source = ref.lock();
        if (!source) {
            Debugger::LogWarning("GhostEffect用到的skinedMeshRenderer被销毁");
            continue;
        }
        // Each copy needs a mesh of its own, as a shared one would make every afterimage take the
        // latest pose.
        auto mesh = std::make_shared<Engine::Mesh>();
        mesh->set_name("GhostEffect");
        source->BakeMesh(*mesh);
        auto ghost = PrefabPoolManager::Instantiate(_ghostModel);
        if (!ghost) return;
        ghost->hideFlags = Engine::HideFlags::HideAndDontSave;
        auto filter = ghost->GetComponent<Engine::MeshFilter>();
        if (!filter) {
            Debugger::LogWarning("检查放置的预制件资源 MeshFilter");
            Engine::Destroy(ghost);
            set_enabled(false);
            return;
        }
        filter->sharedMesh = mesh;
        if (copyMode == CopyType::Material || copyMode == CopyType::MainTex) {
            auto renderer = ghost->GetComponent<Engine::Renderer>();
            if (!renderer) {
                Debugger::LogWarning("检查放置的预制件资源 Renderer");
                Engine::Destroy(ghost);
                set_enabled(false);
                return;
            }
            if (copyMode == CopyType::Material) {
                // Material mode gives the copy the source's material; MainTex mode below keeps the
                // template's own and swaps only its texture.
                renderer->set_sharedMaterial(source->material());
            } else if (auto own = renderer->material()) {
                auto from = source->sharedMaterial();
                own->set_mainTexture(from ? from->mainTexture() : nullptr);
            }
        }
        Engine::Transform* from = source->transform();
        ghost->transform()->SetPositionAndRotation(from->position(), from->rotation());
        _ghosts.emplace_back(ghost);
        // Without controlDestroy a copy lives until ClearGhosts, at the end of the run or on
        // disabling.
        if (controlDestroy) Engine::Destroy(ghost, lifeCycle);
    }
}

void GhostEffect::PlayEndEffect() {
    if (endEffectType != EndAnimationType::AnimatorEffect &&
        endEffectType != EndAnimationType::ToolEffectAndAnimatorEffect)
        return;
    for (const auto& ref : _ghosts) {
        if (auto ghost = ref.lock()) PlayBehaviourByGameObject<Engine::Animator>(*ghost);
    }
}

void GhostEffect::ClearGhosts() {
    for (const auto& ref : _ghosts) {
        if (auto ghost = ref.lock()) Engine::Destroy(ghost);
    }
    _ghosts.clear();
}

void GhostEffect::OnDisable() {
    ClearGhosts();
    isFinish = true;
}

void GhostEffect::OnDestroy() {
    ClearGhosts();
    isFinish = true;
}

}  // namespace Kiv
