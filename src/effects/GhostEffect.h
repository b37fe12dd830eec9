#pragma once
// Afterimages of a skinned model on the real-time clock: each skinned renderer's pose baked into
// a copy of the afterimage template at intervals until outOfCreateTime, each copy gone after
// lifeCycle; then the end effect, and at effectDestroyTime every copy cleared. One timeline per
// enabling; disabling clears the copies.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Kiv {

class GhostEffect : public Engine::Behaviour {
public:
    static void RegisterTypes();

    enum class EndAnimationType {
        None = 0,
        ToolEffect = 1,  // a particle-tool package's components: nothing is done for them
        AnimatorEffect = 2,
        ToolEffectAndAnimatorEffect = 3,
    };
    enum class CopyType { None = 0, MainTex = 1, Material = 2 };

    // One afterimage (a mesh filter and a renderer): a template or a live object.
    std::shared_ptr<Engine::Object> _ghostModel;
    float firstGhostTime = 10;
    float interval = 0.3f;
    float lifeCycle = 1;
    float delay2RunTime = 0;
    float outOfCreateTime = 5;
    float effectDestroyTime = 10;
    float endCycle = 0;
    float activeTime = 10;
    EndAnimationType endEffectType = EndAnimationType::None;
    bool isEnded = false;
    CopyType copyMode = CopyType::MainTex;
    bool controlDestroy = true;
    double runningTime = 0;
    double lastCombinedTime = 0;
    bool firstGhostCreated = false;
    bool isFinish = false;
    bool isActiveChild = false;
    std::vector<Engine::WeakRef<Engine::SkinnedMeshRenderer>> skinedMeshRenderers;
    std::vector<Engine::WeakRef<Engine::GameObject>> _ghosts;

    void CreateGhost();
    // Enables every component of type T below the object (inactive ones included).
    template <class T>
    static void PlayBehaviourByGameObject(Engine::GameObject& go) {
        for (const auto& c : go.GetComponentsInChildren<T>(true)) c->set_enabled(true);
    }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ResetRun();
    void PlayEndEffect();
    void ClearGhosts();
    void SetChildrenActive(bool active);
};

}  // namespace Kiv
