/*
 * Sets a uniform local scale from the camera distance every frame, replacing any scale set
 * elsewhere. It uses the assigned camera while that exists, and without a camera the scale stays
 * unchanged.
 */
#include "view/ScaleByCamera.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<ScaleByCamera, Engine::Behaviour>("Kiv.ScaleByCamera")
        .Field("mDist", &ScaleByCamera::mDist)
        .Field("mGameCamera", &ScaleByCamera::mGameCamera);
    return true;
}();
}  // namespace

void ScaleByCamera::Update() {
    Engine::Camera* camera = mGameCamera.get();
    if (!camera) camera = Engine::Camera::main();
    // A reference distance of 0 would give an infinite scale.
    if (!camera || mDist <= 0) return;
    float d = Engine::Vector3::Distance(transform()->position(), camera->transform()->position());
    // With mDist 18, a distance of 36 gives scale 2 and a distance of 9 gives 0.5.
    transform()->set_localScale(Engine::Vector3::one() * (d / mDist));
}

}  // namespace Kiv
