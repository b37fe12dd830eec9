#pragma once
// A camera image blurred at a reduced resolution: a horizontal (pass 0) and a vertical (pass 1)
// blur per iteration, each iteration wider.
#include <memory>
#include <string>

#include "engine/render/PostEffectsBase.h"

namespace Kiv {

class GaussianBlur : public Engine::PostEffectsBase {
public:
    std::string TypeName() const override { return "Kiv.GaussianBlur"; }

    std::shared_ptr<Engine::Shader> shader;
    float iterations = 3;
    float blurSpread = 0.6f;
    float downSample = 2;

    // Made from the shader on first use; null without a usable shader.
    std::shared_ptr<Engine::Material> material();

    void OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                       const std::shared_ptr<Engine::RenderTexture>& destination) override;

private:
    std::shared_ptr<Engine::Material> _material;
};

}  // namespace Kiv
