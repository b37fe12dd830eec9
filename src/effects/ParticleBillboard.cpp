/*
 * Overwrites the object's world rotation each frame according to mRenderMode, using the camera
 * found at Start. The modes differ in what they take from it: its full rotation, its yaw, its
 * position or nothing.
 */
#include "effects/ParticleBillboard.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

void ParticleBillboard::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ParticleBillboard, Engine::Behaviour>("Kiv.ParticleBillboard")
            .Field("mRenderMode", &ParticleBillboard::mRenderMode)
            .Field("mOffset", &ParticleBillboard::mOffset);
        return true;
    }();
    (void)done;
}

void ParticleBillboard::Start() {
    // Kept from here on; a main camera that replaces this one later is not picked up.
    mCamera = Engine::WeakRef<Engine::Camera>(Engine::Camera::main());
}

void ParticleBillboard::Update() {
    // Without a camera no mode runs, not even the horizontal one, which does not read it.
    if (!mCamera) return;
    switch (mRenderMode) {
        case RenderMode::Billboard:
            OnBillboard();
            break;
        case RenderMode::HorizontalBillboard:
            OnHorizontalBillboard();
            break;
        case RenderMode::VerticalBillboard:
            OnVerticalBillboard();
            break;
        case RenderMode::LookAtCamera:
            OnLookAtCamera();
            break;
    }
}

void ParticleBillboard::OnBillboard() {
    // Copies the rotation rather than aiming at the camera, so pieces in this mode stay parallel
    // to each other wherever they stand.
    if (Engine::Camera* cam = mCamera.get())
        transform()->set_eulerAngles(cam->transform()->eulerAngles());
}

void ParticleBillboard::OnHorizontalBillboard() {
    transform()->set_eulerAngles({90, 0, 0});
}

void ParticleBillboard::OnVerticalBillboard() {
    if (Engine::Camera* cam = mCamera.get()) {
        // Pitch and roll come from mOffset alone. A camera at (30, 120, 0) with offset (0, 180, 0)
        // gives (0, 300, 0).
        const float yaw = cam->transform()->eulerAngles().y;
        transform()->set_eulerAngles({mOffset.x, yaw + mOffset.y, mOffset.z});
    }
}

void ParticleBillboard::OnLookAtCamera() {
    if (Engine::Camera* cam = mCamera.get()) transform()->LookAt(cam->transform()->position());
}

}  // namespace Kiv
