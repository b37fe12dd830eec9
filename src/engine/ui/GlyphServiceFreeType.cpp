/*
 * Opens one scalable typeface from bytes in memory and renders single characters of it into
 * tightly packed 8-bit bitmaps. FromFile reads the file and hands over to FromMemory, which builds
 * the complete FreeType state before a service exists, so the methods can rely on a valid face.
 * Rendering and line metrics share that face and first go through SetSize, since the pixel size is
 * state of the face. HasGlyph and FamilyName do not depend on the size.
 */
#include "engine/ui/GlyphServiceFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Debug.h"

namespace Engine {

struct GlyphServiceFreeType::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<uint8_t> bytes;
    // SetSize raises requests to at least 1, so -1 never matches and the first call sets the face
    // up.
    int currentSize = -1;

    // The face goes before the library, because FT_Done_FreeType also frees the faces still open.
    // The font bytes are a member, so they outlive this body and stay readable while the face
    // closes.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// FreeType positions are 26.6 fixed point.
int RoundFixed(FT_Pos v) {
    // Adds half a pixel (32/64) and drops the fraction: 100, or 1.56 pixels, gives 132 >> 6 = 2,
    // while 95 gives 1.
    return int((v + 32) >> 6);
}

}  // namespace

GlyphServiceFreeType::GlyphServiceFreeType(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
GlyphServiceFreeType::~GlyphServiceFreeType() = default;

std::unique_ptr<GlyphServiceFreeType> GlyphServiceFreeType::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("font file not found: " + path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    auto service = FromMemory(std::move(bytes));
    // FromMemory returns null without a message for empty or unreadable data, so the path is
    // reported here.
    if (!service) Debug::LogError("no font face in file: " + path);
    return service;
}

std::unique_ptr<GlyphServiceFreeType> GlyphServiceFreeType::FromMemory(std::vector<uint8_t> bytes) {
    auto impl = std::make_unique<Impl>();
    // FreeType does not copy a memory face's data, so the bytes must reach their final owner
    // before their address is taken.
    impl->bytes = std::move(bytes);
    if (impl->bytes.empty()) return nullptr;
    if (FT_Init_FreeType(&impl->library) != 0) {
        Debug::LogError("FreeType could not start");
        return nullptr;
    }
    if (FT_New_Memory_Face(impl->library, impl->bytes.data(), FT_Long(impl->bytes.size()), 0,
                           &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(impl->face)) {
        Debug::LogError("font face is not scalable");
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<GlyphServiceFreeType>(new GlyphServiceFreeType(std::move(impl)));
}

bool GlyphServiceFreeType::SetSize(int size) {
    if (size < 1) size = 1;
    if (_impl->currentSize == size) return true;
    if (FT_Set_Pixel_Sizes(_impl->face, 0, FT_UInt(size)) != 0) return false;
    // Recorded after success, so a size that failed is tried again next time.
    _impl->currentSize = size;
    return true;
}

bool GlyphServiceFreeType::RenderGlyph(char32_t ch, int size, FontStyle style, GlyphImage& out) {
    out = GlyphImage{};
    if (!SetSize(size)) return false;
    FT_Face face = _impl->face;
    // Index 0 stands for a character the face lacks; loading it yields the missing-glyph box
    // instead of an error.
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(ch));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // Slanting and emboldening change the outline, so both must precede FT_Render_Glyph, which
    // replaces it with a bitmap. Emboldening also widens the advance read below.
    if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Oblique(slot);
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;

    const FT_Bitmap& bm = slot->bitmap;
    out.metrics.advance = RoundFixed(slot->advance.x);
    out.width = int(bm.width);
    out.height = int(bm.rows);
    out.metrics.minX = slot->bitmap_left;
    out.metrics.maxX = slot->bitmap_left + out.width;
    out.metrics.maxY = slot->bitmap_top;
    // bitmap_top is the height of the top edge above the baseline: top 8 with 10 rows gives minY
    // -2.
    out.metrics.minY = slot->bitmap_top - out.height;
    if (out.width == 0 || out.height == 0) {
        // Blank glyphs (space) have no extent at all.
        out.width = out.height = 0;
        out.metrics.minX = out.metrics.maxX = 0;
        out.metrics.minY = out.metrics.maxY = 0;
        return true;
    }
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int row = 0; row < out.height; ++row) {
        // Source rows lie pitch bytes apart, which may include padding, so they are copied one at
        // a time into the packed output.
        const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::copy(src, src + out.width, out.pixels.begin() + ptrdiff_t(row) * out.width);
        } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            // Eight pixels share a byte, leftmost in the highest bit: x = 10 reads byte 1 with
            // mask 0x20.
            for (int x = 0; x < out.width; ++x)
                out.pixels[size_t(row) * size_t(out.width) + size_t(x)] =
                    (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        }
    }
    return true;
}

bool GlyphServiceFreeType::HasGlyph(char32_t ch) const {
    return FT_Get_Char_Index(_impl->face, FT_ULong(ch)) != 0;
}

FontLineMetrics GlyphServiceFreeType::LineMetrics(int size) {
    FontLineMetrics m;
    if (!SetSize(size)) return m;
    const FT_Size_Metrics& sm = _impl->face->size->metrics;
    m.ascent = RoundFixed(sm.ascender);
    m.descent = RoundFixed(sm.descender);
    m.lineHeight = RoundFixed(sm.height);
    return m;
}

std::string GlyphServiceFreeType::FamilyName() const {
    return _impl->face->family_name ? _impl->face->family_name : "";
}

}  // namespace Engine
