/*
 * Calls the creation callback from Update until the camera has a created target texture.
 */
#include "view/RenderTextureCheck.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderTexture.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get().Register<RenderTextureCheck, Engine::Behaviour>(
        "Kiv.RenderTextureCheck");
    return true;
}();
}  // namespace

void RenderTextureCheck::Awake() {
    _camera = GetComponent<Engine::Camera>();
}

void RenderTextureCheck::Update() {
    Engine::Camera* camera = _camera.get();
    if (!camera || !_createCb) return;
    if (camera->targetTexture && camera->targetTexture->IsCreated()) return;
    // The copy keeps the running function alive if the callback calls SetCreateCallback.
    auto cb = _createCb;
    cb({});
}

}  // namespace Kiv
