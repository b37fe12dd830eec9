#pragma once
// The font glyph service: rasterises one character of a typeface at a pixel size. A `Font` asks
// its service for every glyph it packs into its atlas; the FreeType backend reads real typefaces,
// the fixed-metrics backend gives exact, predictable boxes for layout tests.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// Glyph metrics in whole pixels, relative to the pen position on the baseline (y up).
struct GlyphMetrics {
    int advance = 0;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
};

// A rendered glyph: metrics plus an 8-bit coverage bitmap of (maxX - minX) x (maxY - minY)
// pixels, top row first.
struct GlyphImage {
    GlyphMetrics metrics;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Vertical metrics of the typeface at a size, in whole pixels (descent is negative).
struct FontLineMetrics {
    int ascent = 0;
    int descent = 0;
    int lineHeight = 0;
};

class GlyphService {
public:
    virtual ~GlyphService() = default;

    // Renders `ch` at `size` pixels. False when the service cannot (a broken face); a character
    // the typeface lacks still renders (as its missing-glyph box).
    virtual bool RenderGlyph(char32_t ch, int size, FontStyle style, GlyphImage& out) = 0;

    // Whether the typeface has its own glyph for `ch`.
    virtual bool HasGlyph(char32_t ch) const = 0;

    virtual FontLineMetrics LineMetrics(int size) = 0;

    // The family name the typeface reports ("DejaVu Sans").
    virtual std::string FamilyName() const = 0;
};

}  // namespace Engine
