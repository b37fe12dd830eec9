#pragma once
// Glyph service on FreeType: real outlines of a TrueType/OpenType face, hinted and rendered to
// 8-bit coverage. Bold and italic are synthesised from the regular face.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/GlyphService.h"

namespace Engine {

class GlyphServiceFreeType final : public GlyphService {
public:
    // nullptr (with an error logged) when the file is missing or no face can be read from it.
    static std::unique_ptr<GlyphServiceFreeType> FromFile(const std::string& path);
    // The bytes are kept for the life of the service (FreeType reads them lazily).
    static std::unique_ptr<GlyphServiceFreeType> FromMemory(std::vector<uint8_t> bytes);

    ~GlyphServiceFreeType() override;

    bool RenderGlyph(char32_t ch, int size, FontStyle style, GlyphImage& out) override;
    bool HasGlyph(char32_t ch) const override;
    FontLineMetrics LineMetrics(int size) override;
    std::string FamilyName() const override;

private:
    struct Impl;
    explicit GlyphServiceFreeType(std::unique_ptr<Impl> impl);
    bool SetSize(int size);

    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
