/*
 * Copies the field of view of m_camera onto the camera that Awake finds on the same object, once
 * per Update, and skips the frame while either is missing.
 */
#include "view/CameraParamFollow.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<CameraParamFollow, Engine::Behaviour>("Kiv.CameraParamFollow")
        .Field("m_camera", &CameraParamFollow::m_camera);
    return true;
}();
}  // namespace

void CameraParamFollow::Awake() {
    _camera = GetComponent<Engine::Camera>();
}

void CameraParamFollow::Update() {
    Engine::Camera* own = _camera.get();
    Engine::Camera* other = m_camera.get();
    if (own && other) own->fieldOfView = other->fieldOfView;
}

}  // namespace Kiv
