/*
 * Turns an object through timed passes between two sets of Euler angles. StartRotation fixes both
 * ends and the number of passes; Update advances the clock, applies GetNowRotation and counts
 * finished passes until enough are done. When reStart is set, Update only starts the rotation, and
 * the first step falls on the next frame.
 */
#include "effects/RotationAnimation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"

namespace Kiv {

void RotationAnimation::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<RotationAnimation, Engine::Behaviour>("Kiv.RotationAnimation")
            .Field("duration", &RotationAnimation::duration)
            .Field("onceDuration", &RotationAnimation::onceDuration)
            .Field("x", &RotationAnimation::x)
            .Field("y", &RotationAnimation::y)
            .Field("z", &RotationAnimation::z)
            .Field("reStart", &RotationAnimation::reStart);
        return true;
    }();
    (void)done;
}

void RotationAnimation::StartRotation() {
    nowTimes = 0;
    nowDuration = 0;
    startRot = transform()->eulerAngles();
    if (x == 0) x = startRot.x;
    if (y == 0) y = startRot.y;
    if (z == 0) z = startRot.z;
    endRot = Engine::Vector3(x, y, z);
    // A pass of no length would divide by zero: it ends at once on the target.
    if (!(onceDuration > 0)) {
        times = 0;
        transform()->set_eulerAngles(endRot);
        _isStart = false;
        return;
    }
    // The quotient keeps its fraction and whole passes are counted against it: 5 s in passes of 2
    // s gives 2.5, so three passes run. A duration of 0 still runs one.
    times = duration / onceDuration;
    _isStart = true;
}

Engine::Vector3 RotationAnimation::GetNowRotation() const {
    const float t = onceDuration > 0 ? Engine::Mathf::Clamp01(nowDuration / onceDuration) : 1;
    return Engine::Vector3::Slerp(startRot, endRot, t);
}

void RotationAnimation::Update() {
    if (reStart) {
        reStart = false;
        StartRotation();
        return;
    }
    if (!_isStart) return;
    nowDuration += Engine::Time::deltaTime();
    transform()->set_eulerAngles(GetNowRotation());
    // Checked after the rotation is applied, so the last pass leaves the object on endRot.
    if (nowDuration >= onceDuration) {
        nowDuration = 0;
        nowTimes += 1;
        if (nowTimes >= times) _isStart = false;
    }
}

}  // namespace Kiv
