#pragma once
// Shows or hides the objects it follows (its children active when it was created, plus those Lua
// adds) by whether the main camera sees a sphere of cullingRadius around it. Without anything to
// follow it switches itself off; it also does so once m_updateCheckTime passed without
// m_forceUpdate.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/render/CullingGroup.h"

namespace Kiv {

class OptimizeParticleCullingObject : public Engine::Behaviour {
public:
    static void RegisterTypes();

    float cullingRadius = 10;
    std::vector<Engine::WeakRef<Engine::GameObject>> m_GameObjects;
    std::unique_ptr<Engine::CullingGroup> m_CullingGroup;
    std::vector<Engine::BoundingSphere> m_bsList;
    Engine::Vector3 m_lastPos;
    bool m_forceUpdate = false;
    float m_updateCheckTime = 2;
    float m_runTime = 0;
    bool _isInit = false;
    float _updateTime = 0.16f;

    // Runs once: takes the active children, and when there are any sets up the culling.
    void InitComponent();
    void AddFollowObject(const std::shared_ptr<Engine::GameObject>& go);
    void ClearObjectList();
    void UpdatePosition();
    void ShowGameObject(bool isVisible);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Kiv
