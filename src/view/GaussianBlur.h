#pragma once
// A camera image blurred at a reduced resolution: a horizontal (pass 0) and a vertical (pass 1)
// blur per iteration, each iteration wider.
#include <functional>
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

// The blur both blur effects share: source scaled into a w x h texture, then per iteration
// perIteration(i) sets the material and passes 0 and 1 run, then the result goes to
// destination. Every temporary texture goes back to the pool.
void BlurDownsampled(const std::shared_ptr<Engine::RenderTexture>& source,
                     const std::shared_ptr<Engine::RenderTexture>& destination,
                     const std::shared_ptr<Engine::Material>& mat, int w, int h, int iterations,
                     const std::function<void(int)>& perIteration);

}  // namespace Kiv
