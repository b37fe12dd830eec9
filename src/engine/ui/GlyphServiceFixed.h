#pragma once
// A glyph service with fixed, chosen metrics: every character gets the default box unless it has
// its own, so layouts built on it have exact, hand-checkable positions. Bitmaps are solid boxes of
// the glyph's extent, so the atlas packing of `Font` runs as it does for a real face.
#include <string>
#include <unordered_map>

#include "engine/ui/GlyphService.h"

namespace Engine {

class GlyphServiceFixed final : public GlyphService {
public:
    // Default box: advance 10, x 0..10, y -2..8; space: advance 10, no extent.
    GlyphServiceFixed();

    void SetDefault(const GlyphMetrics& m) { _default = m; }
    void Set(char32_t ch, const GlyphMetrics& m) { _glyphs[ch] = m; }
    const GlyphMetrics& Get(char32_t ch) const;

    // Characters that report no glyph of their own (they still render the default box).
    void SetMissing(char32_t ch) { _missing[ch] = true; }

    // With a reference size, metrics scale linearly with the requested size (rounded); without
    // one (0, the default), every size gets the same metrics.
    void SetReferenceSize(int size) { _referenceSize = size; }

    void SetLineMetrics(const FontLineMetrics& m) { _line = m; }

    bool RenderGlyph(char32_t ch, int size, FontStyle style, GlyphImage& out) override;
    bool HasGlyph(char32_t ch) const override;
    FontLineMetrics LineMetrics(int size) override;
    std::string FamilyName() const override { return "Fixed"; }

    // Number of RenderGlyph calls so far (tests check the font's glyph cache with it).
    int renderCount() const { return _renderCount; }

private:
    int Scale(int v, int size) const;

    GlyphMetrics _default;
    std::unordered_map<char32_t, GlyphMetrics> _glyphs;
    std::unordered_map<char32_t, bool> _missing;
    FontLineMetrics _line{8, -2, 10};
    int _referenceSize = 0;
    int _renderCount = 0;
};

}  // namespace Engine
