#pragma once
// A texture decoded from PNG (libpng) into 8-bit RGBA pixels, rows top to bottom.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

class Texture2D : public Object {
public:
    Texture2D(int width, int height, std::vector<uint8_t> rgba = {});
    static const AssetType& StaticType() { return AssetTypes::Texture2D(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    // Null (and `error`) when the bytes are not a PNG the decoder accepts or the image is larger
    // than kMaxPixels.
    static std::shared_ptr<Texture2D> FromPng(std::string_view bytes, std::string* error = nullptr);
    static constexpr uint64_t kMaxPixels = 64ull << 20;
    // A small opaque white texture, the fallback of graphics drawn without one.
    static const std::shared_ptr<Texture2D>& whiteTexture();

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<uint8_t>& pixels() const { return _rgba; }
    // RGBA of one pixel (x from the left, y from the top); zeros outside the image.
    uint32_t GetPixel(int x, int y) const;
    // Writes one pixel (same coordinates as GetPixel, RGBA as GetPixel answers it); a pixel
    // outside the image is ignored.
    void SetPixel(int x, int y, uint32_t rgba);
    // Hands the written pixels to the (absent) device; counted so callers can see it.
    void Apply() { ++_applyCount; }
    int applyCount() const { return _applyCount; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    bool mipmap = false;

private:
    int _width;
    int _height;
    std::vector<uint8_t> _rgba;
    int _applyCount = 0;
};

}  // namespace Engine
