/*
 * Chooses a flight path at Init and evaluates it at each position request. InitTrajectory measures
 * the horizontal distance _xe and the height difference _ye, then settles on the linear mode, the
 * interpolation or the curve, and sets totalTime to match. CalcPosition reads those results with
 * _costTime and returns height in y and horizontal progress in z, so Init has to come first.
 */
#include "effects/ParabolaTrajectory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Kiv::B3::Base {

void ParabolaTrajectory::Init() {
    Trajectory::Init();
    InitTrajectory();
}

void ParabolaTrajectory::InitTrajectory() {
    _xe = _distanceX =
        Engine::Vector3(Util::GetXZProj(targetPosition) - Util::GetXZProj(startPosition))
            .magnitude();
    _ye = targetPosition.y - startPosition.y;
    if (trajectoryType == TrajectoryType::Linear) {
        _journeyLength = Engine::Vector3::Distance(startPosition, targetPosition);
        if (linearSpeed * Engine::Time::deltaTime() >= _journeyLength ||
            _journeyLength <= stoppingDistance)
            Stop();
        // Without a speed the flight has no length: it ends at its first step.
        totalTime = linearSpeed > 0 ? _journeyLength / linearSpeed : 0;
        return;
    }
    _dirToFloorRadian = std::atan(_ye / _xe);
    // With the defaults (0 and 0.1), a target higher than about -0.1 degrees from the start takes
    // the straight line.
    if (_dirToFloorRadian * 57.29578f > angleToInterpolate - kTolerance) {
        _funcType = FunctionType::Interpolation;
        InitInterpolation();
    } else {
        InitCurve();
    }
}

void ParabolaTrajectory::InitInterpolation() {
    // No gravity: nothing to fall through, the target is reached at the first step.
    totalTime = g > 0 ? std::sqrt(2 * std::fabs(_ye) / g) : 0;
    _funcType = FunctionType::Interpolation;
}

void ParabolaTrajectory::CalcCurve() {
    // Solves y(_xe) = _ye for the start slope b. With _xe = 10, _ye = -5 and b = 0.35, _a is
    // -0.085.
    _a = (_ye - b * _xe) / (_xe * _xe);
}

void ParabolaTrajectory::CalcPeak() {
    // Needs the _a of the current b, so CalcCurve runs before it whenever b changes.
    _xp = -b / (2 * _a);
    _yp = _a * _xp * _xp + b * _xp;
}

void ParabolaTrajectory::InitCurve() {
    constexpr float halfPi = std::numbers::pi_v<float> / 2;
    CalcCurve();
    CalcPeak();
    // A tenth of the angle between the target direction and straight up, used as the step for
    // steepening.
    _adjustVal = (halfPi - _dirToFloorRadian) / angleAjastFactor;
    float theta = std::atan(b);
    // A launch no steeper than the target direction could not bend down onto it, so b is raised
    // first. This overwrites the public field.
    if (_dirToFloorRadian >= theta) {
        theta = std::min(_dirToFloorRadian + _adjustVal, halfPi);
        b = std::tan(theta);
        CalcCurve();
        CalcPeak();
    }
    // Steeper until the apex lies before the target; bounded, as the slope saturates at 90.
    for (int i = 0; _xe < _xp && i < 1000; ++i) {
        theta = std::min(theta + _adjustVal, halfPi);
        b = std::tan(theta);
        CalcCurve();
        CalcPeak();
    }
    // Written as a negation so that NaN also ends here: with start and target at the same point,
    // _a is 0 / 0.
    if (!(_yp >= _ye) || g <= 0) {
        InitInterpolation();
        return;
    }
    // Rise time to the apex, then fall time from there to the target's height.
    const float t1 = std::sqrt(2 * _yp / g);
    const float t2 = std::sqrt(2 * (_yp - _ye) / g);
    totalTime = t1 + t2;
    _funcType = FunctionType::Curve;
    horizontalSpeed = _distanceX / (t1 + t2);
}

Engine::Vector3 ParabolaTrajectory::CalcPosition() {
    if (isDebug) {
        auto marker = Engine::GameObject::Create("ParabolaDebug");
        marker->transform()->set_position(transform()->position());
    }
    auto along = [this](float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return Engine::Vector3(0, _ye * t, _xe * t);
    };
    if (trajectoryType == TrajectoryType::Linear)
        return along(_journeyLength > 0 ? _costTime * linearSpeed / _journeyLength : 1);
    if (_funcType == FunctionType::Interpolation)
        return along(totalTime > 0 ? _costTime / totalTime : 1);
    const float z = horizontalSpeed * _costTime;
    return {0, _a * z * z + b * z, z};
}

void ParabolaTrajectory::OnUpdatePosition(const Engine::Vector3& lastPos,
                                          const Engine::Vector3& pos) {
    // The first step that loses height counts as the apex, so a flight that only descends reports
    // it at once.
    if (_highestCallBack && lastPos.y > pos.y) OnHighest();
}

void ParabolaTrajectory::OnHighest() {
    // Emptied before the call, so the callback can register a new one without losing it.
    auto callback = std::move(_highestCallBack);
    _highestCallBack = nullptr;
    if (callback) callback({});
}

}  // namespace Kiv::B3::Base
