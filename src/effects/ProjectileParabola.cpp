/*
 * Flies one object along an arc and reports the landing once. SetStartPosition comes first, then
 * SetEndPosition shows or makes the pieces, hands both points to the trajectory and arms the
 * flight. Update watches the trajectory until it stops, then shows the impact, raises isHitPoint,
 * runs the callback and clears up. Depending on _isEndDestroy, the flying object is removed or
 * kept for the next shot.
 */
#include "effects/ProjectileParabola.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv::B3::Base {

void ProjectileParabola::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ProjectileParabola, ProjectileBase>("Kiv.B3.Base.ProjectileParabola")
            .Field("_flyingPrefab", &ProjectileParabola::_flyingPrefab)
            .Field("_hitPrefab", &ProjectileParabola::_hitPrefab)
            .Field("_shadowPrefab", &ProjectileParabola::_shadowPrefab)
            .Field("_shadowScale", &ProjectileParabola::_shadowScale);
        return true;
    }();
    (void)done;
}

namespace {

// A live instance kept from an earlier flight is shown again; a missing one is made.
void ShowOrCreate(std::shared_ptr<Engine::GameObject>& go, const std::function<void()>& create) {
    // The pointer can outlive the object it names, so a non-null one is also checked for
    // destruction.
    if (go && !go->IsDestroyed()) {
        if (!go->activeSelf()) go->SetActive(true);
        return;
    }
    go.reset();
    create();
}

}  // namespace

void ProjectileParabola::SetEndPosition(const Engine::Vector3& p) {
    _endPos = p;
    if (_flyingPrefab) {
        ShowOrCreate(_flyingObject, [this] {
            _flyingObject =
                ProjectileInstance(_flyingPrefab, ParkingPoint(), Engine::Quaternion::identity());
            // Looked up only on creation; a kept flying object still has its trajectory in
            // _parabolaControl.
            _parabolaControl = _flyingObject->GetComponent<ParabolaTrajectory>();
        });
    }
    if (_shadowPrefab) {
        ShowOrCreate(_shadowObject, [this] {
            _shadowObject =
                ProjectileInstance(_shadowPrefab, ParkingPoint(), Engine::Quaternion::identity());
            _shadowObject->transform()->set_localScale({_shadowScale, _shadowScale, _shadowScale});
        });
    }
    // With no flying prefab the trajectory is sought on the projectile's own object.
    if (!_flyingPrefab) _parabolaControl = GetComponent<ParabolaTrajectory>();
    if (ParabolaTrajectory* trajectory = _parabolaControl.get()) {
        trajectory->startPosition = _startPos;
        trajectory->targetPosition = _endPos;
        const Engine::Vector3 d = _endPos - _startPos;
        // Equal end points give no direction, so the old facing stays.
        if (d != Engine::Vector3{}) trajectory->transform()->set_forward(d);
        trajectory->Init();
    }
    // Clearing this flag arms the flight: Update will not report a landing while it is true.
    _isFinished = false;
    isHitPoint = false;
}

void ProjectileParabola::SetSpeed(float speed) {
    // Without a trajectory the speed is dropped, not stored, so a projectile that makes its flying
    // object must be aimed first.
    if (ParabolaTrajectory* trajectory = _parabolaControl.get())
        trajectory->horizontalSpeed = speed;
}

void ProjectileParabola::Update() {
    if (_isPause) return;
    ParabolaTrajectory* trajectory = _parabolaControl.get();
    if (!trajectory) return;
    _isTrajectoryFinished = !trajectory->isRunning();
    if (_shadowObject && _flyingObject) {
        Engine::Vector3 ground = _flyingObject->transform()->position();
        // The shadow lies at height 0: a flying object at (4,6,2) puts it at (4,0,2).
        ground.y = 0;
        _shadowObject->transform()->set_position(ground);
    }
    // Landing is the change from running to stopped, so the impact needs an earlier update that
    // saw the trajectory running.
    if (!_isTrajectoryFinishedLastFrame && _isTrajectoryFinished) {
        _hitStartTime = Engine::Time::time();
        if (_flyingObject && _isEndChangeVisible) _flyingObject->SetActive(false);
        if (_hitPrefab) {
            ShowOrCreate(_hitObject, [this] {
                _hitObject =
                    ProjectileInstance(_hitPrefab, _endPos, Engine::Quaternion::identity());
            });
        }
    }
    _isTrajectoryFinishedLastFrame = _isTrajectoryFinished;
    if (!_isTrajectoryFinished || _isFinished) return;
    isHitPoint = true;
    // Set before the callback, so the landing is reported at most once for each aim.
    _isFinished = true;
    if (_callBack) {
        // Running a copy keeps the function alive even if the callback replaces or clears
        // _callBack.
        auto callback = _callBack;
        callback({});
    }
    // The impact stays in view for a moment after the landing clears the flight.
    if (_hitObject && !_hitObject->IsDestroyed()) {
        Engine::Destroy(_hitObject, kHitShowTime);
        // Letting go of the impact here keeps the Destroy call below from removing it at once and
        // cutting its second on view short.
        _hitObject.reset();
    }
    Destroy();
}

void ProjectileParabola::Destroy() {
    if (_isEndDestroy) {
        // Only a trajectory that belongs to the flying object goes with it; one on the projectile
        // itself stays usable.
        if (_flyingObject) _parabolaControl.reset();
        ProjectileGameObjectDestroy(_flyingObject);
        _flyingObject.reset();
    }
    // The impact and the shadow are removed whatever _isEndDestroy says.
    ProjectileGameObjectDestroy(_hitObject);
    _hitObject.reset();
    ProjectileGameObjectDestroy(_shadowObject);
    _shadowObject.reset();
    _isFinished = true;
}

}  // namespace Kiv::B3::Base
