#pragma once
// A texture that cameras and command buffers draw into. Nothing is drawn here: it holds its
// size and format. Temporary textures come from a pool and go back to it on release.
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/Object.h"

namespace Engine {

enum class RenderTextureFormat { ARGB32 = 0, ARGBHalf = 2 };

class RenderTexture : public Object {
public:
    std::string TypeName() const override { return "Engine.RenderTexture"; }

    RenderTexture(int w, int h, int depthBits, RenderTextureFormat f, int samples);

    int width() const { return _width; }
    int height() const { return _height; }
    int depth() const { return _depth; }
    RenderTextureFormat format() const { return _format; }
    int antiAliasing() const { return _antiAliasing; }
    FilterMode filterMode = FilterMode::Bilinear;
    bool hidden = false;  // kept out of editors and never saved

    // Whether the device holds its pixels: a new texture is not created until Create (or its
    // first use as a temporary); Release drops them, as a lost device does.
    bool IsCreated() const { return _created; }
    bool Create() { return _created = true; }
    void Release() { _created = false; }

    // A texture of that description from the pool (a released one when it matches).
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits,
                                                       RenderTextureFormat format,
                                                       int antiAliasing = 1);
    // Returns a temporary texture to the pool; null or a second release is ignored.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Temporary textures handed out and not released.
    static int temporaryInUse();
    bool isTemporaryInUse() const { return _inUse; }
    // Device support: half-float colour can be rendered into (tests can switch it off).
    static bool SupportsFormat(RenderTextureFormat format);
    static void SetHalfFloatSupported(bool on);

private:
    int _width, _height, _depth;
    RenderTextureFormat _format;
    int _antiAliasing;
    bool _inUse = false;
    bool _created = false;
};

}  // namespace Engine
