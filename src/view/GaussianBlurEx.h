#pragma once
// A blur of one frozen frame: the first image the camera renders after the effect is enabled is
// kept and blurred every frame (with a scale and an offset), not the live image.
#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/PostEffectsBase.h"
#include "engine/render/RenderTexture.h"

namespace Kiv {

class GaussianBlurEx : public Engine::PostEffectsBase {
public:
    std::string TypeName() const override { return "Kiv.GaussianBlurEx"; }

    std::shared_ptr<Engine::Shader> shader;
    int iterations = 3;
    float blurSpread = 0.6f;
    float downSample = 2;
    float scale = 1;
    Engine::Vector2 offset;

    std::shared_ptr<Engine::Material> material();
    // The frozen copy, or null.
    const std::shared_ptr<Engine::RenderTexture>& frozen() const { return rt; }

    void OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                       const std::shared_ptr<Engine::RenderTexture>& destination) override;

protected:
    void OnDisable() override;

private:
    std::shared_ptr<Engine::Material> _material;
    std::shared_ptr<Engine::RenderTexture> rt;
};

}  // namespace Kiv
