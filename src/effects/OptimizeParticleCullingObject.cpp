/*
 * Switches a list of followed objects on and off through the callback of a culling group watching
 * one sphere. Awake runs InitComponent, which collects the objects, creates the group and applies
 * the first visibility; Update then carries the sphere along when the transform moves. The objects
 * are held by weak references, so ones that have died are passed over.
 */
#include "effects/OptimizeParticleCullingObject.h"

#include "effects/SphereCulling.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace Kiv {

void OptimizeParticleCullingObject::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<OptimizeParticleCullingObject, Engine::Behaviour>(
                "Kiv.OptimizeParticleCullingObject")
            .Field("cullingRadius", &OptimizeParticleCullingObject::cullingRadius)
            .Field("m_forceUpdate", &OptimizeParticleCullingObject::m_forceUpdate)
            .Field("m_updateCheckTime", &OptimizeParticleCullingObject::m_updateCheckTime);
        return true;
    }();
    (void)done;
}

void OptimizeParticleCullingObject::Awake() {
    InitComponent();
}

void OptimizeParticleCullingObject::InitComponent() {
    if (_isInit) return;
    // Set before the work below, so a repeated or nested call returns at the top and cannot create
    // a second group.
    _isInit = true;
    for (Engine::Transform* child : transform()->children()) {
        Engine::GameObject* go = child->gameObject();
        // Only direct children are taken. Inactive ones stay out of the list, so becoming visible
        // does not switch them on.
        if (go && go->activeSelf()) m_GameObjects.emplace_back(go);
    }
    set_enabled(!m_GameObjects.empty());
    if (!enabled()) return;
    m_lastPos = transform()->position();
    m_CullingGroup = WatchSphere(m_bsList, m_lastPos, cullingRadius,
                                 [this](bool visible) { ShowGameObject(visible); });
    ShowGameObject(m_CullingGroup->IsVisible(0));
    m_CullingGroup->enabled = true;
    m_runTime = 0;
}

void OptimizeParticleCullingObject::AddFollowObject(const std::shared_ptr<Engine::GameObject>& go) {
    // Null is ignored and duplicates are kept. The object keeps its own active state until
    // ShowGameObject next runs.
    if (go) m_GameObjects.emplace_back(go);
}

void OptimizeParticleCullingObject::ClearObjectList() {
    // Dropped objects stay as they are, shown or hidden. With an empty list UpdatePosition leaves
    // the sphere where it was.
    m_GameObjects.clear();
}

void OptimizeParticleCullingObject::ShowGameObject(bool isVisible) {
    const auto list = m_GameObjects;  // activation handlers may change the list
    for (const auto& ref : list) {
        if (Engine::GameObject* go = ref.get()) go->SetActive(isVisible);
    }
}

void OptimizeParticleCullingObject::UpdatePosition() {
    if (m_GameObjects.empty() || !m_CullingGroup) return;
    m_lastPos = transform()->position();
    m_bsList[0].position = m_lastPos;
    m_CullingGroup->SetBoundingSphere(0, m_bsList[0]);
}

void OptimizeParticleCullingObject::Update() {
    m_runTime += Engine::Time::deltaTime();
    if ((!m_forceUpdate && m_runTime > m_updateCheckTime) || !m_CullingGroup) {
        // Only the position tracking stops: an existing culling group stays enabled, so its
        // callback can still show or hide the objects.
        set_enabled(false);
        return;
    }
    // With m_forceUpdate the position is checked about every _updateTime seconds, and the
    // remainder carries over: with 0.1 s frames the time reaches 0.2 on the second one, the check
    // runs, and 0.04 is kept.
    if (m_forceUpdate && m_runTime < _updateTime) return;
    m_runTime -= _updateTime;
    if (transform()->position() != m_lastPos) UpdatePosition();
}

void OptimizeParticleCullingObject::OnDestroy() {
    if (m_CullingGroup) m_CullingGroup->Dispose();
    m_GameObjects.clear();
}

}  // namespace Kiv
