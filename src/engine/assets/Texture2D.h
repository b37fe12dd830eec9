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

class Texture2D : public Object {
public:
    Texture2D(int width, int height, std::vector<uint8_t> rgba = {});
    static const AssetType& StaticType() { return AssetTypes::Texture2D(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    // Null (and `error`) when the bytes are not a PNG the decoder accepts or the image is larger
    // than kMaxPixels.
    static std::shared_ptr<Texture2D> FromPng(std::string_view bytes, std::string* error = nullptr);
    static constexpr uint64_t kMaxPixels = 64ull << 20;

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<uint8_t>& pixels() const { return _rgba; }
    // RGBA of one pixel (x from the left, y from the top); zeros outside the image.
    uint32_t GetPixel(int x, int y) const;

private:
    int _width;
    int _height;
    std::vector<uint8_t> _rgba;
};

}  // namespace Engine
