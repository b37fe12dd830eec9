/*
 * Caches the renderer once, then acts just before each draw on whichever camera is current, so
 * several cameras can be served in one frame.
 */
#include "view/CameraDepthTexture.h"

#include "engine/app/SystemInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get().Register<CameraDepthTexture, Engine::Behaviour>(
        "Kiv.CameraDepthTexture");
    return true;
}();
}  // namespace

void CameraDepthTexture::Awake() {
    mRen = GetComponent<Engine::Renderer>();
}

void CameraDepthTexture::OnWillRenderObject() {
    Engine::Renderer* r = mRen.get();
    Engine::Camera* camera = Engine::Camera::current();
    if (!enabled() || !r || !r->enabled() || !camera) return;
    auto material = r->sharedMaterial();
    if (!material) return;
    bool full = Engine::SystemInfo::supportsImageEffects();
    // Or-ing the bit in keeps other depth modes already requested on this camera.
    if (full) camera->depthTextureMode |= Engine::DepthTextureDepth;
    // The limit sits on the shader object, so it affects other materials sharing that shader too.
    if (material->shader) material->shader->maximumLOD = full ? kHighLod : kLowLod;
}

}  // namespace Kiv
