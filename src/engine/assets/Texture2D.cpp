#include "engine/assets/Texture2D.h"

#include <cstring>

#include <png.h>

namespace Engine {

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _rgba(std::move(rgba)) {
    _rgba.resize(size_t(width) * size_t(height) * 4);
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const auto white = [] {
        auto t = std::make_shared<Texture2D>(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
        t->set_name("White");
        return t;
    }();
    return white;
}

std::shared_ptr<Texture2D> Texture2D::FromPng(std::string_view bytes, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        if (error) *error = std::string("bad PNG: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    if (image.width == 0 || image.height == 0 ||
        uint64_t(image.width) * image.height > kMaxPixels) {
        if (error) *error = "PNG image too large";
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        if (error) *error = std::string("bad PNG: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(int(image.width), int(image.height), std::move(pixels));
    png_image_free(&image);
    return tex;
}

uint32_t Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    const uint8_t* p = &_rgba[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void Texture2D::SetPixel(int x, int y, uint32_t rgba) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_rgba[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    p[0] = uint8_t(rgba >> 24);
    p[1] = uint8_t(rgba >> 16);
    p[2] = uint8_t(rgba >> 8);
    p[3] = uint8_t(rgba);
}

}  // namespace Engine
