/*
 * Hands out temporary render textures from a process-wide list and reuses released ones. A texture
 * stays in the list for good; its in-use flag alone tells whether it may be handed out again. A
 * separate switch answers whether half-float targets are supported.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
std::vector<std::shared_ptr<RenderTexture>>& pool() {
    static std::vector<std::shared_ptr<RenderTexture>> textures;
    return textures;
}
bool& halfFloat() {
    static bool on = true;
    return on;
}
}  // namespace

RenderTexture::RenderTexture(int w, int h, int depthBits, RenderTextureFormat f, int samples)
    : Object("RenderTexture"),
      _width(w),
      _height(h),
      _depth(depthBits),
      _format(f),
      _antiAliasing(std::max(1, samples)) {}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format,
                                                           int antiAliasing) {
    auto& list = pool();
    // Clamped as in the constructor, so a request for 0 samples matches a pooled texture stored
    // with 1.
    int samples = std::max(1, antiAliasing);
    for (auto& t : list) {
        // Every part of the description must match; a larger free texture is not used instead.
        if (!t->_inUse && t->_width == width && t->_height == height && t->_depth == depthBits &&
            t->_format == format && t->_antiAliasing == samples) {
            t->_inUse = true;
            t->_created = true;
            // The previous user may have changed these, so a reused texture starts with the same
            // filter, visibility and name as a new one.
            t->filterMode = FilterMode::Bilinear;
            t->hidden = false;
            t->set_name("RenderTexture");
            return t;
        }
    }
    auto t = std::make_shared<RenderTexture>(width, height, depthBits, format, samples);
    t->_inUse = true;
    t->_created = true;
    list.push_back(t);
    return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    // Only the flag changes: the pool keeps its reference, and the texture still counts as
    // created.
    if (texture) texture->_inUse = false;
}

int RenderTexture::temporaryInUse() {
    auto& list = pool();
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const auto& t) { return t->_inUse; }));
}

bool RenderTexture::SupportsFormat(RenderTextureFormat format) {
    // Only ARGBHalf depends on the switch; other formats are always reported as supported.
    return format != RenderTextureFormat::ARGBHalf || halfFloat();
}

void RenderTexture::SetHalfFloatSupported(bool on) {
    halfFloat() = on;
}

}  // namespace Engine
