/*
 * Moves a camera each frame by one of three exclusive modes, tried in this order: a timed glide, a
 * damped move to a fixed point, a damped follow of an object. Drag inertia is applied earlier in
 * the same tick. Point and follow modes aim at the target plus a stored offset, so InitCamera or
 * UpdateDisCamToTarget has to measure that offset while camera and target stand as wanted. None of
 * these steps run in the tick until SetExploreData has supplied a table.
 */
#include "view/ExploreCamControl.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace Kiv {

using Engine::Mathf;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The point mode ends once the camera is this close to where it is heading.
constexpr float kArrivedDistance = 0.01f;
// A glide ends once the camera is this close to its end position.
constexpr float kGlideEndDistance = 0.1f;

}  // namespace

void ExploreCamControl::InitCamera(const Vector3& position, const Vector3& eulerAngles,
                                   const Vector3& playerPosition) {
    Engine::Transform* t = cameraTrans();
    if (!t) return;
    t->set_localPosition(position);
    t->set_localEulerAngles(eulerAngles);
    _playerDefaultRot = eulerAngles;
    // Has to come after the pose is set, because the offset is the camera's world position minus
    // the player's: (0, 10, -8) and (0, 0, 2) give (0, 10, -10).
    UpdateDisCamToTarget(playerPosition);
    cameraCom = _mainCamera;
}

void ExploreCamControl::SetExploreData(std::shared_ptr<ExploreCamFactor> factors) {
    _factors = std::move(factors);
    if (!_factors) return;
    _factorSmoothTime = _factors->smoothTime;
    if (Engine::Camera* cam = camera()) cam->fieldOfView = _factors->fieldOfView;
}

// Writes into the shared table, so other holders of it see the new time too.
// RestoreFactorSmoothTime puts back the value read when the table was set.
void ExploreCamControl::SetFactorSmoothTime(float time) {
    if (_factors) _factors->smoothTime = time;
}

void ExploreCamControl::RestoreFactorSmoothTime() {
    if (_factors) _factors->smoothTime = _factorSmoothTime;
}

void ExploreCamControl::UpdateDisCamToTarget(const Vector3& position) {
    if (Engine::Transform* t = cameraTrans()) _disCamToTarget = t->position() - position;
}

// The target is held weakly; CameraFollowTarget does nothing while the reference yields null.
void ExploreCamControl::SetTargetAndStartMove(Engine::Transform* target) {
    _moveToTarget = Engine::WeakRef<Engine::Transform>(target);
    _isMoveToTargetPos = false;
}

void ExploreCamControl::SetTargetPosAndStartMove(const Vector3& point) {
    _moveToTarget = nullptr;
    _moveToTargetPos = point;
    _isMoveToTargetPos = true;
}

void ExploreCamControl::CameraJumpToObject(Engine::Transform* target) {
    SetTargetAndStartMove(target);
    if (Engine::Transform* t = cameraTrans(); t && target)
        t->set_position(target->position() + _disCamToTarget);
}

void ExploreCamControl::SetCameraTransTarget(const Vector3& position, const Vector3& eulerAngles,
                                             float duration, float fieldOfView) {
    Engine::Transform* t = cameraTrans();
    Engine::Camera* cam = camera();
    if (!t || !cam) return;
    _transCamPosStart = t->position();
    _transCamRotStart = t->localRotation();
    transStartFieldOfView = cam->fieldOfView;
    _transCamTargetPos = position;
    _transCamTargetRot = Quaternion::Euler(eulerAngles);
    _transCamTargetDuration = duration;
    transTargetFidldOfView = fieldOfView;
    _isTransCamToTarget = true;
}

// Zeroes the elapsed time whichever way the glide is switched, so the next one counts from its
// start.
void ExploreCamControl::SetIsTransCamToTarget(bool glide) {
    _transCamTargetTime = 0;
    _isTransCamToTarget = glide;
}

void ExploreCamControl::SetCameraFollow(bool v) {
    _isCamFollowTarget = v;
    _isDrag = !v;
}

void ExploreCamControl::EnableDragCam(bool v) {
    _isDragEnabled = v;
    if (v) {
        _isCamFollowTarget = true;
        _isDrag = false;
    }
}

void ExploreCamControl::Update() {
    CamCtrlBase::Update();
    if (!_updateAutoCamera || !_factors || !cameraTrans()) return;
    // Inertia after a release: the stored move shrinks by autoMoveFactor2 each tick and ends once
    // its squared length is at most 0.5. With 0.85, a last drag of 10 is stored as 8.5, then moves
    // the camera by 7.225, 6.14 and so on, until it falls below about 0.71.
    if (_isCameraAutoMove) {
        if (_deltaMove.x == 0 && _deltaMove.y == 0) {
            _isCameraAutoMove = false;
        } else {
            _deltaMove = _deltaMove * _factors->autoMoveFactor2;
            DragMove(_deltaMove);
            if (_deltaMove.x * _deltaMove.x + _deltaMove.y * _deltaMove.y <= 0.5f) {
                _deltaMove = Vector2();
                _isCameraAutoMove = false;
            }
        }
    }
    // A glide suspends the other two modes without clearing their flags, so they resume when it
    // ends.
    if (_isTransCamToTarget) {
        UpdateCameraTransToTarget();
    } else if (_isMoveToTargetPos) {
        const Vector3 now = CameraMoveToTargetPos(_moveToTargetPos);
        // Compares with the clamped destination, since the camera can't pass the border: for a
        // goal at x = 170 and maxX = 157.5 the unclamped distance would stay at 12.5 or more and
        // the mode would never end.
        if (Vector3::Distance(now, Clamped(_moveToTargetPos + _disCamToTarget)) <= kArrivedDistance)
            _isMoveToTargetPos = false;
    } else if (_isCamFollowTarget && !_isDrag) {
        CameraFollowTarget();
    }
}

// Limits x and z only; the height passes through unchanged.
Vector3 ExploreCamControl::Clamped(Vector3 p) const {
    if (_isBorderLock && _factors) {
        p.x = Mathf::Clamp(p.x, _factors->minX, _factors->maxX);
        p.z = Mathf::Clamp(p.z, _factors->minZ, _factors->maxZ);
    }
    return p;
}

Vector3 ExploreCamControl::CameraMoveToTargetPos(const Vector3& point) {
    Engine::Transform* t = cameraTrans();
    if (!t || !_factors) return t ? t->position() : Vector3();
    const float dt = Engine::Time::deltaTime();
    // _velocity carries the damping state from one frame to the next, so the point and follow
    // modes share one continuous motion. The clamp comes after the damping and limits only the
    // position.
    Vector3 next = Vector3::SmoothDamp(t->position(), point + _disCamToTarget, _velocity,
                                       2 * _factors->smoothTime, Mathf::Infinity, dt);
    t->set_rotation(Quaternion::Lerp(t->localRotation(), Quaternion::Euler(_playerDefaultRot),
                                     dt * kAutoRotFactor));
    next = Clamped(next);
    t->set_position(next);
    return next;
}

void ExploreCamControl::CameraFollowTarget() {
    if (Engine::Transform* target = _moveToTarget.get()) CameraMoveToTargetPos(target->position());
}

void ExploreCamControl::UpdateCameraTransToTarget() {
    Engine::Transform* t = cameraTrans();
    Engine::Camera* cam = camera();
    if (!t || !cam) return;
    _transCamTargetTime += Engine::Time::deltaTime();
    // Position, rotation and field of view are interpolated from the captured start, not from the
    // current pose, so 0.5 s into a 2 s glide k is 0.25. The end is noticed on a later tick: a
    // glide of no duration that starts far away arrives in one tick and is switched off in the
    // next.
    if (Vector3::Distance(t->position(), _transCamTargetPos) > kGlideEndDistance) {
        // A glide of no duration is at its end at once.
        const float k = _transCamTargetDuration > 0
                            ? Mathf::Clamp01(_transCamTargetTime / _transCamTargetDuration)
                            : 1.0f;
        t->set_position(Vector3::Lerp(_transCamPosStart, _transCamTargetPos, k));
        t->set_localRotation(Quaternion::Slerp(_transCamRotStart, _transCamTargetRot, k));
        cam->fieldOfView = Mathf::Lerp(transStartFieldOfView, transTargetFidldOfView, k);
    } else {
        _isTransCamToTarget = false;
        _transCamTargetTime = 0;
    }
}

void ExploreCamControl::OnFirstFingerDrag(const Vector2&, Engine::GameObject*, const Vector2& move,
                                          ContinuousGestureEventPhase phase) {
    if (!_isDragEnabled) return;
    // Every drag event pauses the follow, whatever its phase; the end of the drag resumes it and
    // starts the inertia from the last stored move.
    _isCamFollowTarget = false;
    _isDrag = true;
    if (phase == ContinuousGestureEventPhase::Updated) {
        DragCamera({move.x, move.y, 0});
    } else if (phase == ContinuousGestureEventPhase::Ended) {
        _isCameraAutoMove = true;
        _isCamFollowTarget = true;
        _isDrag = false;
    }
}

void ExploreCamControl::DragCamera(const Vector3& move) {
    if (!_factors) return;
    _deltaMove = Vector2(move.x, move.y) * _factors->autoMoveFactor2;
    DragMove({move.x, move.y});
}

void ExploreCamControl::DragMove(const Vector2& d) {
    Engine::Transform* t = cameraTrans();
    if (!t || !_factors) return;
    const Vector3 r = t->right();
    // The cross product with up gives a horizontal forward, (1, 0, 0) yielding (0, 0, 1), so the
    // camera's pitch doesn't turn a vertical drag into a change of height.
    const Vector3 f = Vector3::Cross(r, Vector3::up());
    const float scale =
        Engine::Time::deltaTime() * _factors->dragSensitivity * _factors->moveFactor;
    // The camera moves against the drag. With a sensitivity of 1.5, a move factor of 0.4 and a
    // frame of 0.02 s the scale is 0.012, so a drag of 10 to the right shifts it 0.12 to the left.
    t->set_position(Clamped(t->position() - (r * d.x + f * d.y) * scale));
}

}  // namespace Kiv
