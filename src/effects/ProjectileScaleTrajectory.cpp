/*
 * Drives a beam between two points through a ScaleTrajectory, found on the flying object or else
 * on the projectile itself. SetStartPosition must precede SetEndPosition, which shows the pieces
 * and arms the landing check in Update. Landing reports the hit but removes nothing: the pieces
 * stand until Destroy. StarDestroy is the slower way out, where the trajectory plays its ending
 * and the stored end action follows.
 */
#include "effects/ProjectileScaleTrajectory.h"

#include "effects/ProjectileParabola.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv::B3::Base {

void ProjectileScaleTrajectory::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ProjectileScaleTrajectory, ProjectileBase>(
                "Kiv.B3.Base.ProjectileScaleTrajectory")
            .Field("_flyingPrefab", &ProjectileScaleTrajectory::_flyingPrefab)
            .Field("_hitPrefab", &ProjectileScaleTrajectory::_hitPrefab)
            .Field("_headPrefab", &ProjectileScaleTrajectory::_headPrefab);
        return true;
    }();
    (void)done;
}

void ProjectileScaleTrajectory::SetEndPosition(const Engine::Vector3& p) {
    _endPos = p;
    // Equal points would leave the head without a direction or length. Start and end at (2,0,1)
    // move the end to (2.1,0,1), which gives a length of 0.1.
    if (_endPos == _startPos) _endPos = _endPos + Engine::Vector3(0.1f, 0, 0);
    if (_flyingPrefab) {
        if (_flyingObject && !_flyingObject->IsDestroyed()) {
            if (!_flyingObject->activeSelf()) _flyingObject->SetActive(true);
        } else {
            _flyingObject = ProjectileInstance(_flyingPrefab, ProjectileParabola::ParkingPoint(),
                                               Engine::Quaternion::identity());
            _parabolaControl = _flyingObject->GetComponent<ScaleTrajectory>();
        }
    }
    if (_headPrefab) {
        const Engine::Vector3 d = _endPos - _startPos;
        // A repeated call keeps the head at the start, turned and stretched the same way.
        if (!_headObject || _headObject->IsDestroyed())
            _headObject =
                ProjectileInstance(_headPrefab, _startPos, Engine::Quaternion::LookRotation(d));
        Engine::Transform* head = _headObject->transform();
        head->set_position(_startPos);
        // The head is stretched along z, its forward axis, so a target 5 units away gives scale 5.
        head->set_localScale({1, 1, d.magnitude()});
        head->set_forward(d.normalized());
        _headObject->SetActive(true);
    }
    // Tells a trajectory picked up here from the projectile's own object, which needs its Init
    // called, from one already held.
    bool own = false;
    if (!_parabolaControl) {
        _parabolaControl = GetComponent<ScaleTrajectory>();
        own = true;
    }
    if (ScaleTrajectory* trajectory = _parabolaControl.get()) {
        trajectory->startPosition = _startPos;
        trajectory->targetPosition = _endPos;
        // A new flying object's trajectory starts itself on its first frame.
        if (own) trajectory->Init();
    }
    _isFinished = false;
    isHitPoint = false;
}

void ProjectileScaleTrajectory::SetSpeed(float speed) {
    // Does nothing until a trajectory is held, so a speed given before the first aim is lost.
    if (ScaleTrajectory* trajectory = _parabolaControl.get()) trajectory->horizontalSpeed = speed;
}

void ProjectileScaleTrajectory::Update() {
    if (_isPause) return;
    ScaleTrajectory* trajectory = _parabolaControl.get();
    if (!trajectory) return;
    _isTrajectoryFinished = !trajectory->isRunning();
    // True only in the update where the trajectory goes from running to stopped, so the impact is
    // shown once per landing.
    if (!_isTrajectoryFinishedLastFrame && _isTrajectoryFinished) {
        _hitStartTime = Engine::Time::time();
        if (_hitPrefab) {
            if (_hitObject && !_hitObject->IsDestroyed()) {
                _hitObject->SetActive(true);
            } else {
                _hitObject =
                    ProjectileInstance(_hitPrefab, _endPos, Engine::Quaternion::identity());
            }
        }
    }
    _isTrajectoryFinishedLastFrame = _isTrajectoryFinished;
    // The second test stops the report from repeating while the landed beam stands.
    if (!_isTrajectoryFinished || _isFinished) return;
    isHitPoint = true;
    _isFinished = true;
    if (_callBack) {
        // The copy stays alive if the callback changes _callBack while it runs.
        auto callback = _callBack;
        callback({});
    }
}

void ProjectileScaleTrajectory::StarDestroy() {
    if (_flyingObject && !_flyingObject->IsDestroyed()) _flyingObject->SetActive(false);
    ScaleTrajectory* trajectory = _parabolaControl.get();
    if (!trajectory) {
        // Nothing can play an ending, so the end action runs at once.
        ProjectileBase::StarDestroy();
        return;
    }
    // The trajectory may finish after this projectile is gone; the weak reference then comes back
    // empty and the callback does nothing.
    Engine::WeakRef<ProjectileScaleTrajectory> self(this);
    trajectory->set_CallBack([self](const std::vector<Engine::Value>&) {
        ProjectileScaleTrajectory* p = self.get();
        if (!p) return;
        p->_isFinished = true;
        // The qualified name picks the base version, which runs the end action; a plain call would
        // enter this override again.
        p->ProjectileBase::StarDestroy();
    });
    // Without a control Update returns early, so the ending is not taken for a second landing that
    // shows the impact again. The local pointer still serves the call below, and the callback is
    // already in place by then.
    _parabolaControl.reset();
    // Its restart shows the beam again while it shrinks.
    trajectory->StarDestroy();
}

void ProjectileScaleTrajectory::Destroy() {
    // The reference is cleared even if the trajectory sits on the projectile itself; the next
    // SetEndPosition looks it up again.
    _parabolaControl.reset();
    ProjectileGameObjectDestroy(_flyingObject);
    _flyingObject.reset();
    ProjectileGameObjectDestroy(_hitObject);
    _hitObject.reset();
    ProjectileGameObjectDestroy(_headObject);
    _headObject.reset();
    _isFinished = true;
}

}  // namespace Kiv::B3::Base
