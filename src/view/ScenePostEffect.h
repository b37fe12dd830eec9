#pragma once
// Colour grading of a camera's image: hue, saturation and brightness (switched by the shader
// keyword "HSB_ON"), contrast, a screen mask and a tint.
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/render/PostEffectsBase.h"

namespace Kiv {

class ScenePostEffect : public Engine::PostEffectsBase {
public:
    std::string TypeName() const override { return "Kiv.ScenePostEffect"; }

    static constexpr const char* kHsbKeyword = "HSB_ON";

    bool hsbOn = true;
    int hue = 0;         // degrees
    int saturation = 0;  // percent
    int brightness = 0;  // percent
    int contrast = 0;    // percent
    std::shared_ptr<Engine::Texture2D> screenMask;
    Engine::Color tintColor = Engine::Color::gray();
    float intensity = 0.5f;
    std::shared_ptr<Engine::Shader> scenePostShader;
    std::shared_ptr<Engine::Material> scenePostMaterial;
    bool hsbEnabled = true;  // the keyword state last given to the material

    // Device support, and the material made (or kept) from scenePostShader.
    bool CheckResources() override;

    void OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                       const std::shared_ptr<Engine::RenderTexture>& destination) override;

protected:
    void StartEffect() override;

private:
    void ApplyKeyword();
};

}  // namespace Kiv
