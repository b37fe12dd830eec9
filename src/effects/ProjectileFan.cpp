/*
 * Shows one fan, turned on the level from the start point towards the end point. SetStartPosition
 * must come before SetEndPosition, which reads the stored start.
 */
#include "effects/ProjectileFan.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv::B3::Base {

void ProjectileFan::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ProjectileFan, ProjectileBase>("Kiv.B3.Base.ProjectileFan")
            .Field("_fanPrefab", &ProjectileFan::_fanPrefab);
        return true;
    }();
    (void)done;
}

void ProjectileFan::SetEndPosition(const Engine::Vector3& p) {
    // Taking the start's height keeps the fan from tilting: start (0,2,0) and end (3,5,4) give
    // (3,2,4), so the direction is (3,0,4).
    _endPos = {p.x, _startPos.y, p.z};
    if (!_isFinished) Destroy();
    // Without a prefab _isFinished stays true.
    if (!_fanPrefab) return;
    _fanObject = ProjectileInstance(_fanPrefab, _startPos,
                                    Engine::Quaternion::LookRotation(_endPos - _startPos));
    _fanObject->transform()->SetParent(transform(), true);
    // This moves the fan to the projectile's own origin, whatever position it was created at.
    _fanObject->transform()->set_localPosition({0, 0, 0});
    _isFinished = false;
}

void ProjectileFan::Destroy() {
    ProjectileGameObjectDestroy(_fanObject);
    _fanObject.reset();
    _isFinished = true;
    isHitPoint = true;
}

}  // namespace Kiv::B3::Base
