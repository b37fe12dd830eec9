/*
 * Copies the first source image into a temporary texture and from then on feeds that copy to the
 * shared downsampled blur. OnRenderImage takes the copy while rt is null, sets the material's
 * values and hands over to BlurDownsampled. OnDisable returns the copy and clears rt, which is
 * what makes the next rendered image be captured anew.
 */
#include "view/GaussianBlurEx.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/render/Graphics.h"
#include "view/GaussianBlur.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<GaussianBlurEx, Engine::Behaviour>("Kiv.GaussianBlurEx")
        .Field("iterations", &GaussianBlurEx::iterations)
        .Field("blurSpread", &GaussianBlurEx::blurSpread)
        .Field("downSample", &GaussianBlurEx::downSample)
        .Field("scale", &GaussianBlurEx::scale)
        .Field("offset", &GaussianBlurEx::offset)
        .Field("shader", &GaussianBlurEx::shader);
    return true;
}();
}  // namespace

std::shared_ptr<Engine::Material> GaussianBlurEx::material() {
    _material = CheckShaderAndCreateMaterial(shader, _material);
    return _material;
}

void GaussianBlurEx::OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                                   const std::shared_ptr<Engine::RenderTexture>& destination) {
    using Engine::RenderTexture;
    if (!rt && source) {
        rt = RenderTexture::GetTemporary(source->width(), source->height(), 0,
                                         Engine::RenderTextureFormat::ARGB32);
        Engine::Graphics::Blit(source, rt);
    }
    auto mat = material();
    if (!mat || !rt) {
        // Without a usable material the frozen copy still goes out, unblurred; the live source is
        // used when there is no copy.
        Engine::Graphics::Blit(rt ? rt : source, destination);
        return;
    }
    // A factor of 0 or less would make no texture.
    float factor = downSample > 0 ? downSample : 1;
    // Truncation would turn a 1-pixel side at factor 2 into 0, hence the floor of 1; a side of
    // 1920 gives 960.
    int w = std::max(1, static_cast<int>(static_cast<float>(rt->width()) / factor));
    int h = std::max(1, static_cast<int>(static_cast<float>(rt->height()) / factor));
    mat->SetFloat("_BlurSize", blurSpread);
    mat->SetVector("_Offset", {offset.x, offset.y, 0, 0});
    // _Scale departs from 1 in the last iteration alone: with iterations 3 and scale 2 it is 1, 1,
    // then 0.5.
    BlurDownsampled(rt, destination, mat, w, h, iterations,
                    [&](int i) { mat->SetFloat("_Scale", i == iterations - 1 ? 1 / scale : 1.f); });
}

void GaussianBlurEx::OnDisable() {
    Engine::RenderTexture::ReleaseTemporary(rt);
    rt = nullptr;
}

}  // namespace Kiv
