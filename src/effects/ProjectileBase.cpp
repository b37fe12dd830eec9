/*
 * Makes and removes the pieces of a projectile visual and passes a pause on to them. Kinds such as
 * the fan, the laser and the arc create pieces here when they are aimed and remove them from their
 * own Destroy. GetPauseObject supplies the pieces a pause must reach, while the flag kept here
 * holds back the kinds' own updates.
 */
#include "effects/ProjectileBase.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "effects/LaserBodyAnimation.h"
#include "effects/MutilProjectileParabola.h"
#include "effects/ProjectileFan.h"
#include "effects/ProjectileLaser.h"
#include "effects/ProjectileParabola.h"
#include "effects/ProjectileScaleTrajectory.h"
#include "effects/ProjectileUVAnimation.h"
#include "effects/Trajectory.h"
#include "engine/core/TypeRegistry.h"
#include "resources/ResourceManager.h"

namespace Kiv::B3::Base {

void ProjectileBase::RegisterTypes() {
    // The static's initialiser runs on the first call only, so repeated calls register nothing
    // twice.
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ProjectileBase, Engine::Behaviour>("Kiv.B3.Base.ProjectileBase")
            .Field("isHitPoint", &ProjectileBase::isHitPoint)
            .Field("hitPointCount", &ProjectileBase::hitPointCount)
            .Field("playTimes", &ProjectileBase::playTimes)
            .Field("interval", &ProjectileBase::interval)
            .Field("_isEndChangeVisible", &ProjectileBase::_isEndChangeVisible)
            .Field("_isEndDestroy", &ProjectileBase::_isEndDestroy);
        ProjectileParabola::RegisterTypes();
        MutilProjectileParabola::RegisterTypes();
        ProjectileScaleTrajectory::RegisterTypes();
        ProjectileLaser::RegisterTypes();
        ProjectileFan::RegisterTypes();
        ProjectileUVAnimation::RegisterTypes();
        LaserBodyAnimation::RegisterTypes();
        return true;
    }();
    (void)done;
}

std::shared_ptr<Engine::GameObject> ProjectileBase::ProjectileInstance(
    const std::shared_ptr<Engine::Object>& origin, const Engine::Vector3& pos,
    const Engine::Quaternion& rot) {
    ResourceManager* resources = ResourceManager::Instance();
    // A missing manager throws instead of giving null, as callers use the returned object without
    // a check.
    if (!resources) throw std::runtime_error("ProjectileInstance: no resource manager");
    return resources->CloneInternalPrefab(gameObject()->shared(), origin, pos, rot);
}

void ProjectileBase::ProjectileGameObjectDestroy(const std::shared_ptr<Engine::GameObject>& go) {
    // Null and already destroyed objects are skipped, so a kind's Destroy can run again with
    // nothing left. The caller still has to reset its own pointer.
    if (go && !go->IsDestroyed()) Engine::Destroy(go);
}

void ProjectileBase::SetPauseState(bool state) {
    _isPause = state;
    for (const auto& go : GetPauseObject()) {
        if (!go || go->IsDestroyed()) continue;
        // A piece without a Trajectory is passed over.
        if (auto trajectory = go->GetComponent<Trajectory>()) trajectory->SetPauseState(state);
    }
}

void ProjectileBase::OnEnable() {
    // The call is virtual, so the kind's own cleanup runs.
    Destroy();
    _isPause = false;
}

void ProjectileBase::OnDestroy() {
    // Emptying the two functions also releases whatever they captured.
    _endDestroy = nullptr;
    _callBack = nullptr;
}

}  // namespace Kiv::B3::Base
