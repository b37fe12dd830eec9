/*
 * Draws a beam by moving one end at constant speed and placing the object halfway along the beam,
 * scaled to its length. While it grows, the moving end is the tip leaving the start; after
 * StarDestroy the same motion runs again as the tail, with the target as the fixed end.
 * _isStarDestroy selects the phase, and Init restarts the clock for both.
 */
#include "effects/ScaleTrajectory.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void ScaleTrajectory::Start() {
    _isStarDestroy = false;
    Init();
}

void ScaleTrajectory::Init() {
    isForwardLine = false;
    // Runs before the lines below because it may refresh both ends from their objects, and the
    // distance and time depend on them.
    Trajectory::Init();
    _distance = Engine::Vector3::Distance(startPosition, targetPosition);
    totalTime = linearSpeed > 0 ? _distance / linearSpeed : 0;
    transform()->set_position(GetInitPosition());
    transform()->set_localScale(GetInitScale());
    FaceStart();
}

Engine::Vector3 ScaleTrajectory::GetInitPosition() {
    return _isStarDestroy ? transform()->position() : startPosition;
}

Engine::Vector3 ScaleTrajectory::GetInitScale() {
    return _isStarDestroy ? transform()->localScale() : Engine::Vector3(1, 1, 0);
}

void ScaleTrajectory::FaceStart() {
    Engine::Transform* t = transform();
    Engine::Vector3 up = Engine::Vector3::up();
    if (Engine::Camera* camera = Engine::Camera::main())
        up = camera->transform()->position() - t->position();
    t->LookAt(startPosition, up);
}

void ScaleTrajectory::Update() {
    if (!_isRunning || _isPause) return;
    _costTime += FightTime::deltaTime();
    // CalcPosition gives a world position here, so unlike in the base it does not go through
    // _lookMatrix.
    UpdateTransPosition(CalcPosition());
    CheckArrived();
}

Engine::Vector3 ScaleTrajectory::CalcPosition() {
    const float part = totalTime > 0 ? std::min(_costTime / totalTime, 1.0f) : 1;
    return Engine::Vector3::Lerp(startPosition, targetPosition, part);
}

void ScaleTrajectory::UpdateTransPosition(const Engine::Vector3& position) {
    _lastPosition = position;
    const float d =
        Engine::Vector3::Distance(position, _isStarDestroy ? targetPosition : startPosition);
    // From 0 to 10 with a model of length 2, a tip at 5 gives k = 2.5 and a midpoint of 2.5; when
    // shrinking, a tail at 5 gives the same k and a midpoint of 7.5.
    const float k = lineInitLength > 0 ? d / lineInitLength : 0;
    Engine::Transform* t = transform();
    t->set_localScale({k * scaleXRate, k * scaleYRate, k});
    t->set_position(_isStarDestroy ? (position + targetPosition) * 0.5f
                                   : (startPosition + position) * 0.5f);
    FaceStart();
}

void ScaleTrajectory::StarDestroy() {
    if (!hasDestroyAnimate) {
        OnFinish();
        return;
    }
    _isStarDestroy = true;
    Init();
}

}  // namespace Kiv::B3::Base
