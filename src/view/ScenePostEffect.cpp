/*
 * Grades a camera's image by blitting it through one material, whose float, colour and mask values
 * are written again from the public fields on each call. OnRenderImage starts with CheckResources,
 * which makes or keeps that material, and copies the image unchanged when there is no support or
 * no material. The keyword is the one cached setting: ApplyKeyword records what it set in
 * hsbEnabled, and a later call switches it only when hsbOn differs.
 */
#include "view/ScenePostEffect.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/render/Graphics.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<ScenePostEffect, Engine::Behaviour>("Kiv.ScenePostEffect")
        .Field("hsbOn", &ScenePostEffect::hsbOn)
        .Field("hue", &ScenePostEffect::hue)
        .Field("saturation", &ScenePostEffect::saturation)
        .Field("brightness", &ScenePostEffect::brightness)
        .Field("contrast", &ScenePostEffect::contrast)
        .Field("tintColor", &ScenePostEffect::tintColor)
        .Field("intensity", &ScenePostEffect::intensity)
        .Field("screenMask", &ScenePostEffect::screenMask)
        .Field("scenePostShader", &ScenePostEffect::scenePostShader);
    return true;
}();
}  // namespace

bool ScenePostEffect::CheckResources() {
    CheckSupport();
    scenePostMaterial = CheckShaderAndCreateMaterial(scenePostShader, scenePostMaterial);
    return isSupported();
}

void ScenePostEffect::ApplyKeyword() {
    if (hsbOn)
        scenePostMaterial->EnableKeyword(kHsbKeyword);
    else
        scenePostMaterial->DisableKeyword(kHsbKeyword);
    hsbEnabled = hsbOn;
}

void ScenePostEffect::StartEffect() {
    if (scenePostMaterial) ApplyKeyword();
}

void ScenePostEffect::OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                                    const std::shared_ptr<Engine::RenderTexture>& destination) {
    if (!CheckResources() || !scenePostMaterial) {
        Engine::Graphics::Blit(source, destination);
        return;
    }
    Engine::Material& m = *scenePostMaterial;
    if (hsbOn != hsbEnabled) ApplyKeyword();
    // Degrees become a fraction of a turn without wrapping: 90 gives 0.25 and 450 gives 1.25.
    m.SetFloat("_Hue", static_cast<float>(hue) / 360);
    // Saturation and brightness become factors around 1: 0 gives 1, 50 gives 1.5 and -100 gives 0.
    m.SetFloat("_Saturation", static_cast<float>(saturation) / 100 + 1);
    m.SetFloat("_Brightness", static_cast<float>(brightness) / 100 + 1);
    // The exponent makes opposite settings reciprocal: 100 gives 2, 0 gives 1 and -100 gives 0.5.
    m.SetFloat("_Contrast", std::pow(2.f, static_cast<float>(contrast) / 100));
    m.textures["_ScreenMask"] = screenMask;
    m.SetColor("_TintColor", {tintColor.r, tintColor.g, tintColor.b, tintColor.a});
    m.SetFloat("_Intensity", intensity);
    Engine::Graphics::Blit(source, destination, scenePostMaterial, 0);
}

}  // namespace Kiv
