/*
 * Turns the accelerometer reading into a target rotation around the rest angles and eases the
 * camera to it with a small state machine. Awake must have stored the rest angles before
 * LateUpdate adds the sway to them. State 1 lasts until the target is reached, then the size of
 * the tilt picks state 2 or 3; a large enough change of tilt returns to state 1 from either.
 */
#include "view/GravityCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<GravityCamera, Engine::Behaviour>("Kiv.GravityCamera")
        .Field("rotaMaxY", &GravityCamera::rotaMaxY)
        .Field("rotaMinY", &GravityCamera::rotaMinY)
        .Field("rotaMaxX", &GravityCamera::rotaMaxX)
        .Field("rotaMinX", &GravityCamera::rotaMinX)
        .Field("speed", &GravityCamera::speed)
        .Field("reSpeed", &GravityCamera::reSpeed)
        .Field("resilienceSpeed", &GravityCamera::resilienceSpeed)
        .Field("resilienceScope", &GravityCamera::resilienceScope)
        .Field("delicacy", &GravityCamera::delicacy)
        .Field("scopeX", &GravityCamera::scopeX)
        .Field("scopeY", &GravityCamera::scopeY);
    return true;
}();

bool Same(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    return Engine::Quaternion::Angle(a, b) == 0;
}
}  // namespace

void GravityCamera::Awake() {
    originRotation = transform()->eulerAngles();
}

void GravityCamera::LateUpdate() {
    using Engine::Quaternion;
    Engine::Transform* t = transform();
    float dt = Engine::Time::deltaTime();
    Engine::Vector3 acc = Engine::Input::acceleration();
    // The axes cross over: acc.y turns the camera about x and acc.x about y. With scopeY 1.8, a
    // reading of 0.3 gives 0.54, and about 0.56 already gives full sway.
    dirX = std::clamp(acc.y * scopeY, -1.f, 1.f);
    dirY = std::clamp(acc.x * scopeX, -1.f, 1.f);
    // The Min limits are multiplied by a negative direction, so they are positive amounts: dirX
    // -0.5 with rotaMinX 10 gives 5 degrees below the rest angle.
    rotaX = originRotation.x + dirX * static_cast<float>(dirX >= 0 ? rotaMaxX : rotaMinX);
    rotaY = originRotation.y + dirY * static_cast<float>(dirY >= 0 ? rotaMaxY : rotaMinY);
    rotaZ = originRotation.z;
    Engine::Vector2 dir(dirX, dirY);
    // lastPos moves on only when the threshold is passed, so a slow drift adds up and finally
    // counts as movement, while jitter around one tilt does not.
    if (Engine::Vector2::Distance(dir, lastPos) > delicacy) {
        state = 1;
        lastPos = dir;
    }
    Quaternion target = Quaternion::Euler(rotaX, rotaY, rotaZ);
    Quaternion current = t->rotation();
    if (!Same(current, target) && state == 1) {
        t->set_rotation(Quaternion::Lerp(current, target, dt * speed));
        return;
    }
    if (state == 1)
        state = std::abs(dirY) > resilienceScope || std::abs(dirX) > resilienceScope ? 2 : 3;
    if (state == 2) {
        // The whole angle is scaled, rest part included: rotaX 20 at 0.7 aims for 14.
        Quaternion scaled = Quaternion::Euler(rotaX * resilienceScope, rotaY * resilienceScope,
                                              rotaZ * resilienceScope);
        if (!Same(current, scaled))
            t->set_rotation(Quaternion::Lerp(current, scaled, dt / resilienceSpeed));
        else
            state = 3;
    } else if (state == 3) {
        // Only x eases back to its rest angle; y and z keep their current values. As dt is divided
        // by reSpeed, a larger reSpeed is slower.
        Engine::Vector3 e = t->eulerAngles();
        t->set_rotation(
            Quaternion::Lerp(current, Quaternion::Euler(originRotation.x, e.y, e.z), dt / reSpeed));
    }
}

}  // namespace Kiv
