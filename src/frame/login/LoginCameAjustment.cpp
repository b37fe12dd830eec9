/*
 * Measures the camera's aspect on each late update and shifts its position and field of view from
 * the values recorded in Start. Without a camera the scale stays as it was and nothing moves.
 */
#include "frame/login/LoginCameAjustment.h"

#include <mutex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace Kiv {

namespace {
const bool g_registered = (LoginCameAjustment::RegisterType(), true);
}

void LoginCameAjustment::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<LoginCameAjustment, Engine::Behaviour>("Kiv.LoginCameAjustment")
            .Field("isCamPos", &LoginCameAjustment::isCamPos);
    });
}

void LoginCameAjustment::Start() {
    (void)g_registered;
    cam = Engine::WeakRef<Engine::Camera>(GetComponent<Engine::Camera>());
    // These originals must be taken before the first adjustment: each placement is computed from
    // them, so repeated frames do not add up.
    oriPos = transform()->localPosition();
    if (auto* c = cam.get()) oriFov = c->fieldOfView;
    UpdateScale();
}

void LoginCameAjustment::UpdateScale() {
    // The camera answers 1 for a viewport without pixels, so this never divides by zero.
    if (auto* c = cam.get()) fScale = kReferenceAspect / c->aspect();
}

void LoginCameAjustment::LateUpdate() {
    UpdateScale();
    if (isCamPos) CalcCamPos();
}

void LoginCameAjustment::CalcAspect() {
    if (isCamPos) CalcCamPos();
}

void LoginCameAjustment::CalcCamPos() {
    auto* c = cam.get();
    if (!c) return;
    // At the reference aspect s is 0 and nothing shifts. An aspect of 0.889 gives fScale 2 and s
    // 1: y drops by 1, z grows by 20 and the field of view shrinks by 20.
    const float s = fScale - 1;
    transform()->set_localPosition({oriPos.x - 0.01f * s, oriPos.y - s, oriPos.z + 20 * s});
    c->fieldOfView = oriFov - 20 * s;
}

}  // namespace Kiv
