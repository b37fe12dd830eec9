/*
 * Collects light passes per camera and draws them into one texture. OnWillRenderObject appends
 * passes to the camera's list in _passCache; DrawLighting, subscribed as a pre-render callback
 * while hooks are enabled, sorts the list and records it into a shared command buffer. The first
 * hook to queue in a round empties the old list, and OnRenderObject ends the round by clearing
 * both first markers. The lists, buffer, texture and markers are static, so all hooks share them,
 * and passes must be queued before the camera's pre-render callback runs.
 */
#include "view/RendererHook.h"

#include <cmath>

#include "engine/app/SystemInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Graphics.h"
#include "engine/render/QualitySettings.h"
#include "resources/ResourceManager.h"
#include "view/CharacterLighting.h"

namespace Kiv {

using Engine::Vector3;
using Engine::Vector4;

std::map<const Engine::Camera*, std::vector<RendererHook::RenderPass>> RendererHook::_passCache;
std::unique_ptr<Engine::CommandBuffer> RendererHook::_commandBuffer;
std::unique_ptr<RendererHook::RenderTextureManager> RendererHook::_renderTextureManager;
// Null means that no hook has queued yet in this round, so the next one empties its camera's list.
RendererHook* RendererHook::_firstRendererHook = nullptr;
// The first camera drawn in this round; a repeated pre-render call for it is ignored.
Engine::Camera* RendererHook::_firstRenderCamera = nullptr;
int RendererHook::_rendererCounter = 0;
int RendererHook::_preRenderToken = 0;

namespace {

// Converts one sRGB channel to linear, for example 0.5 to about 0.214; the short linear segment
// covers values near black.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Stable, and safe with a comparison under which a pass whose material is gone equals any
// other (which is no strict weak order for std::stable_sort).
void SortPasses(std::vector<RendererHook::RenderPass>& passes) {
    auto less = [](const RendererHook::RenderPass& a, const RendererHook::RenderPass& b) {
        if (!a.material || !b.material || a.material->IsDestroyed() || b.material->IsDestroyed())
            return false;
        // Lower render queues draw first. Within a queue, the lower pass index puts a slot's first
        // light, which carries the ambient colour, before the added lights.
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        return a.passIndex < b.passIndex;
    };
    // An insertion sort that swaps neighbours only when the later one is strictly less, so equal
    // passes keep their queued order.
    for (size_t i = 1; i < passes.size(); ++i) {
        for (size_t j = i; j > 0 && less(passes[j], passes[j - 1]); --j)
            std::swap(passes[j], passes[j - 1]);
    }
}

}  // namespace

// ---- lighting texture ---------------------------------------------------------------------

RendererHook::RenderTextureManager::RenderTextureManager()
    : _format(Engine::RenderTexture::SupportsFormat(Engine::RenderTextureFormat::ARGBHalf)
                  ? Engine::RenderTextureFormat::ARGBHalf
                  : Engine::RenderTextureFormat::ARGB32) {}

std::shared_ptr<Engine::RenderTexture> RendererHook::RenderTextureManager::GetRenderTexture(
    int width, int height) {
    // The cache compares the requested size, not the scaled one, so an unchanged camera size
    // reuses the texture.
    if (_renderTextureHD && _width == width && _height == height) return _renderTextureHD;
    // The old texture goes back to the pool before another is taken, so at most one is held.
    Dispose();
    int samples = Engine::QualitySettings::antiAliasing;
    if (samples == 0 || Engine::SystemInfo::deviceModel().find("iPhone") != std::string::npos)
        samples = 1;
    // Adding 0.5 rounds to the nearest pixel: 1920 x 1080 becomes 1600 x 900.
    _renderTextureHD = Engine::RenderTexture::GetTemporary(
        static_cast<int>(width * RenderTextureRatio + 0.5f),
        static_cast<int>(height * RenderTextureRatio + 0.5f), RenderTextureDepth, _format, samples);
    _renderTextureHD->filterMode = Engine::FilterMode::Bilinear;
    _renderTextureHD->set_name("RenderTexture HD");
    _renderTextureHD->hidden = true;
    _width = width;
    _height = height;
    return _renderTextureHD;
}

void RendererHook::RenderTextureManager::Dispose() {
    Engine::RenderTexture::ReleaseTemporary(_renderTextureHD);
    _renderTextureHD.reset();
    _width = _height = -1;
}

// ---- the hook -----------------------------------------------------------------------------

void RendererHook::set_characterLighting(CharacterLighting* rig) {
    _characterLighting = Engine::WeakRef<CharacterLighting>(rig);
}

const std::vector<RendererHook::RenderPass>* RendererHook::PassesOf(const Engine::Camera* camera) {
    // Uses find rather than the index operator, so that asking about an unknown camera adds no
    // entry.
    auto it = _passCache.find(camera);
    return it == _passCache.end() ? nullptr : &it->second;
}

void RendererHook::ResetShared() {
    if (_preRenderToken) Engine::Camera::RemovePreRender(_preRenderToken);
    _preRenderToken = 0;
    _rendererCounter = 0;
    // The manager has no destructor that releases its texture, so Dispose must come before the
    // reset.
    if (_renderTextureManager) _renderTextureManager->Dispose();
    _renderTextureManager.reset();
    _commandBuffer.reset();
    _passCache.clear();
    _firstRendererHook = nullptr;
    _firstRenderCamera = nullptr;
}

void RendererHook::OnEnable() {
    if (!_renderTextureManager) _renderTextureManager = std::make_unique<RenderTextureManager>();
    // Only the step from zero to one hook subscribes, so DrawLighting is registered once however
    // many hooks are enabled.
    if (_rendererCounter == 0) _preRenderToken = Engine::Camera::AddPreRender(&DrawLighting);
    ++_rendererCounter;
}

void RendererHook::OnDisable() {
    // The last hook to go unsubscribes and releases the texture; the manager itself stays for the
    // next OnEnable.
    if (--_rendererCounter == 0) {
        Engine::Camera::RemovePreRender(_preRenderToken);
        _preRenderToken = 0;
        if (_renderTextureManager) _renderTextureManager->Dispose();
    }
    // Queued passes may still share these materials, so clearing the vector alone would not end
    // their use. The mark is what SortPasses checks. Slots that were never lit are null.
    for (auto& m : _lightingMaterial)
        if (m) m->MarkDestroyed();
    _lightingMaterial.clear();
    if (_firstRendererHook == this) _firstRendererHook = nullptr;
    if (auto* rig = characterLighting()) rig->RefreshRenderers();
    _orginMaterials.clear();
}

// Queues this renderer's passes for the current camera. It needs a rig, a renderer and a camera,
// and otherwise leaves the list and the round markers untouched.
void RendererHook::OnWillRenderObject() {
    auto* rig = characterLighting();
    auto renderer = GetComponent<Engine::Renderer>();
    auto* camera = Engine::Camera::current();
    if (!rig || !renderer || !camera) return;
    auto& passes = _passCache[camera];
    if (!_firstRendererHook) {
        passes.clear();
        _firstRendererHook = this;
    }
    // The source materials are read once and kept until OnDisable, so a material swapped on the
    // renderer in between is not picked up.
    if (_orginMaterials.empty()) _orginMaterials = renderer->materials();
    rig->RenderShadows(_orginMaterials);
    for (size_t i = 0; i < _orginMaterials.size(); ++i) {
        const auto& source = _orginMaterials[i];
        if (!source || !source->HasProperty("LightInitialized")) continue;
        // Lit materials share the index of their source slot; skipped slots before this one stay
        // null.
        if (_lightingMaterial.size() <= i) _lightingMaterial.resize(i + 1);
        auto& lit = _lightingMaterial[i];
        if (!lit) {
            lit = std::make_shared<Engine::Material>();
            lit->shaderName = kLightingShader;
            lit->shader = ResourceManager::FindShader(kLightingShader);
        }
        // Copied at every call, so property changes on the source material reach the lighting
        // pass.
        lit->CopyPropertiesFromMaterial(*source);
        int queued = 0;
        for (int l = 0; l < CharacterLighting::MaxLightCount; ++l) {
            if (!rig->lights[l].enabled) continue;
            RenderPass pass;
            pass.material = lit;
            pass.renderer = renderer;
            pass.subMesh = static_cast<int>(i);
            // The first enabled light uses the pass the rig returns and later ones the pass four
            // higher: if the rig returns 2 for both of two lights, they get passes 2 and 6.
            pass.passIndex = rig->GetLightPass(l, renderer->receiveShadows) + (queued > 0 ? 4 : 0);
            pass.characterLighting = Engine::WeakRef<CharacterLighting>(rig);
            pass.lighting = l;
            passes.push_back(std::move(pass));
            ++queued;
        }
    }
}

void RendererHook::OnRenderObject() {
    _firstRendererHook = nullptr;
    _firstRenderCamera = nullptr;
}

void RendererHook::DrawLighting(Engine::Camera* camera) {
    // _firstRenderCamera stays set until OnRenderObject, which keeps the same camera from drawing
    // its list twice in a round.
    if (!camera || _firstRenderCamera == camera) return;
    if (!_firstRenderCamera) _firstRenderCamera = camera;
    auto it = _passCache.find(camera);
    if (it == _passCache.end() || it->second.empty() || !_renderTextureManager) return;
    auto& passes = it->second;
    SortPasses(passes);
    // The viewport's top right corner in pixels serves as the texture size.
    Vector3 corner = camera->ViewportToScreenPoint({1, 1, 0});
    auto texture = _renderTextureManager->GetRenderTexture(static_cast<int>(corner.x),
                                                           static_cast<int>(corner.y));
    if (!_commandBuffer) _commandBuffer = std::make_unique<Engine::CommandBuffer>("Draw Lighting");
    auto& cb = *_commandBuffer;
    cb.Clear();
    cb.SetRenderTarget(texture);
    cb.ClearRenderTarget(true, true, Engine::Color::clear());
    cb.SetViewProjectionMatrices(camera->worldToCameraMatrix(), camera->projectionMatrix());
    Vector3 eye = camera->transform()->position();
    cb.SetGlobalVector("_WorldSpaceCameraPos", Vector4(eye.x, eye.y, eye.z, 0));
    for (const auto& pass : passes) {
        auto rig = pass.characterLighting.lock();
        auto renderer = pass.renderer.lock();
        // A rig or renderer may have been destroyed since the pass was queued; its pass is
        // skipped.
        if (!rig || !renderer) continue;
        const auto& light = rig->lights[pass.lighting];
        Vector4 color(light.color.r * light.intensity, light.color.g * light.intensity,
                      light.color.b * light.intensity, light.color.a * light.intensity);
        // Intensity is already multiplied in, so the product is converted; alpha stays as it is.
        if (Engine::Graphics::linearColorSpace)
            color = Vector4(ToLinear(color.x), ToLinear(color.y), ToLinear(color.z), color.w);
        cb.SetGlobalVector("_cLightColor", color);
        // Rotating the backward axis gives the direction towards the light: with no rotation the
        // light shines along +z and this is -z.
        Vector3 toLight = Engine::Quaternion::Euler(light.rotation) * Vector3(0, 0, -1);
        cb.SetGlobalVector("_cWorldSpaceLightDir", Vector4(toLight.x, toLight.y, toLight.z, 0));
        // The light's position is an offset from the rig in world axes; the rig's rotation and
        // scale do not affect it.
        Vector3 at = light.position + rig->transform()->position();
        cb.SetGlobalVector("_cWorldSpaceLightPos", Vector4(at.x, at.y, at.z, 0));
        cb.SetGlobalVector("_cLightParams", Vector4(1 / light.range, 1, 1, 1));
        cb.SetGlobalMatrix("_cWorldToShadow", rig->GetShadowMatrix(light));
        if (auto map = rig->GetShadowMap(light)) {
            cb.SetGlobalTexture("_cShadowMap", map);
            cb.SetGlobalVector("_cShadowParams", light.shadowParams);
        }
        // Passes above 3 are the added lights and get zero ambient, so ambient counts once per
        // slot rather than once per light.
        const auto& ambient = rig->ambientColor;
        cb.SetGlobalVector(
            "_cAmbientColor",
            pass.passIndex > 3 ? Vector4() : Vector4(ambient.r, ambient.g, ambient.b, ambient.a));
        cb.DrawRenderer(renderer, pass.material, pass.subMesh, pass.passIndex);
    }
    Engine::Graphics::SetGlobalTexture("_cLightTex", texture);
    Engine::Graphics::ExecuteCommandBuffer(cb);
}

}  // namespace Kiv
