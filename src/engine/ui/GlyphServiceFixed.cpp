/*
 * Looks up a box per character, falls back to the default box, passes its numbers through one
 * scaling step and fills the resulting extent with full coverage. The table of missing characters
 * affects HasGlyph alone, so rendering never consults it.
 */
#include "engine/ui/GlyphServiceFixed.h"

#include <algorithm>
#include <cmath>

namespace Engine {

GlyphServiceFixed::GlyphServiceFixed() {
    _default = GlyphMetrics{10, 0, 10, -2, 8};
    _glyphs[U' '] = GlyphMetrics{10, 0, 0, 0, 0};
}

const GlyphMetrics& GlyphServiceFixed::Get(char32_t ch) const {
    auto it = _glyphs.find(ch);
    return it == _glyphs.end() ? _default : it->second;
}

int GlyphServiceFixed::Scale(int v, int size) const {
    if (_referenceSize <= 0) return v;
    // Halves round away from zero on both sides: at reference size 20 and size 10, 5 becomes 3 and
    // -1 becomes -1.
    return int(std::lround(double(v) * double(size) / double(_referenceSize)));
}

bool GlyphServiceFixed::RenderGlyph(char32_t ch, int size, FontStyle style, GlyphImage& out) {
    ++_renderCount;
    const GlyphMetrics& m = Get(ch);
    out = GlyphImage{};
    out.metrics = GlyphMetrics{Scale(m.advance, size), Scale(m.minX, size), Scale(m.maxX, size),
                               Scale(m.minY, size), Scale(m.maxY, size)};
    // Clamped because a negative extent would turn into a huge size_t below.
    out.width = std::max(0, out.metrics.maxX - out.metrics.minX);
    out.height = std::max(0, out.metrics.maxY - out.metrics.minY);
    out.pixels.assign(size_t(out.width) * size_t(out.height), 255);
    return true;
}

bool GlyphServiceFixed::HasGlyph(char32_t ch) const {
    return !_missing.count(ch);
}

FontLineMetrics GlyphServiceFixed::LineMetrics(int size) {
    return FontLineMetrics{Scale(_line.ascent, size), Scale(_line.descent, size),
                           Scale(_line.lineHeight, size)};
}

}  // namespace Engine
