/*
 * Blurs an image by copying it into a smaller temporary texture, running passes 0 and 1 of the
 * material over it in each round, and copying the result to the destination. OnRenderImage chooses
 * the size and the blur width of each round; BlurDownsampled obtains and releases the temporaries.
 */
#include "view/GaussianBlur.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<GaussianBlur, Engine::Behaviour>("Kiv.GaussianBlur")
        .Field("iterations", &GaussianBlur::iterations)
        .Field("blurSpread", &GaussianBlur::blurSpread)
        .Field("downSample", &GaussianBlur::downSample)
        .Field("shader", &GaussianBlur::shader);
    return true;
}();
}  // namespace

std::shared_ptr<Engine::Material> GaussianBlur::material() {
    _material = CheckShaderAndCreateMaterial(shader, _material);
    return _material;
}

void GaussianBlur::OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                                 const std::shared_ptr<Engine::RenderTexture>& destination) {
    auto mat = material();
    // Without a material or source the image is copied on without the blur passes.
    if (!mat || !source) {
        Engine::Graphics::Blit(source, destination);
        return;
    }
    // A factor below 1 would divide by zero.
    int factor = std::max(1, static_cast<int>(downSample));
    // Fractions are cut off: a 1920 x 1080 source with downSample 2.9 is blurred at 960 x 540. A
    // blurSpread of 0.6 gives the rounds sizes 1, 1.6 and 2.2.
    BlurDownsampled(source, destination, mat, source->width() / factor, source->height() / factor,
                    static_cast<int>(iterations), [&](int i) {
                        mat->SetFloat("_BlurSize", blurSpread * static_cast<float>(i) + 1);
                    });
}

void BlurDownsampled(const std::shared_ptr<Engine::RenderTexture>& source,
                     const std::shared_ptr<Engine::RenderTexture>& destination,
                     const std::shared_ptr<Engine::Material>& mat, int w, int h, int iterations,
                     const std::function<void(int)>& perIteration) {
    using Engine::RenderTexture;
    auto temp = [&] {
        auto t = RenderTexture::GetTemporary(w, h, 0, Engine::RenderTextureFormat::ARGB32);
        t->filterMode = Engine::FilterMode::Bilinear;
        return t;
    };
    auto buffer = temp();
    Engine::Graphics::Blit(source, buffer);
    for (int i = 0; i < iterations; ++i) {
        perIteration(i);
        // Each pass writes to a different texture from the one it reads, and a texture is released
        // only after the pass reading it has been issued.
        auto second = temp();
        Engine::Graphics::Blit(buffer, second, mat, 0);
        RenderTexture::ReleaseTemporary(buffer);
        buffer = temp();
        Engine::Graphics::Blit(second, buffer, mat, 1);
        RenderTexture::ReleaseTemporary(second);
    }
    // With no iterations this still runs, giving only the reduced copy.
    Engine::Graphics::Blit(buffer, destination);
    RenderTexture::ReleaseTemporary(buffer);
}

}  // namespace Kiv
