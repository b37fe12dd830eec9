#pragma once
// A dynamic font: glyphs are rasterised by a glyph service on request and packed into one 8-bit
// atlas texture. As with any dynamic font, a character must be requested into the texture at a
// size before its information can be read, and a request may rebuild the texture (the atlas
// grows, or drops glyphs when it is full); listeners of the texture-rebuilt event then lay out
// again, since every texture coordinate may have changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/GlyphService.h"

namespace Engine {

// What a font knows of one requested glyph. Extents are whole pixels relative to the pen on the
// baseline (y up); texture coordinates have v = 0 at the bottom of the atlas.
struct CharacterInfo {
    char32_t index = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int advance = 0;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    Vector2 uvBottomLeft;
    Vector2 uvBottomRight;
    Vector2 uvTopLeft;
    Vector2 uvTopRight;

    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }
    int bearing() const { return minX; }
};

class Font : public Object {
public:
    static constexpr int kInitialTextureSize = 256;
    static constexpr int kMaxTextureSize = 4096;
    // Sizes are clamped to 1..kMaxFontSize before rasterising, so a wild size from a script
    // cannot ask for gigantic bitmaps.
    static constexpr int kMaxFontSize = 1024;

    Font(std::string name, std::unique_ptr<GlyphService> service);
    // A font asset from the bytes of a TrueType/OpenType file (as bundles carry it), read with
    // FreeType. Bytes that hold no face give a font without glyphs (logged).
    explicit Font(std::string data = {});
    ~Font() override;

    static const AssetType& StaticType() { return AssetTypes::Font(); }
    // The font file's bytes when the font was made from them.
    const std::string& data() const { return _data; }

    // A FreeType font from a .ttf/.otf file, named after the file; nullptr (logged) on failure.
    static std::shared_ptr<Font> CreateFromFile(const std::string& path);

    // The engine's built-in font (DejaVu Sans unless another path was set), loaded once.
    static std::shared_ptr<Font> GetBuiltin();
    static void SetBuiltinPath(std::string path);
    static const std::string& BuiltinPath();

    std::string TypeName() const override { return StaticType().FullName(); }

    // Puts every character of `chars` at `size` and `style` into the texture.
    void RequestCharactersInTexture(std::u32string_view chars, int size,
                                    FontStyle style = FontStyle::Normal);
    void RequestCharactersInTexture(std::string_view utf8, int size,
                                    FontStyle style = FontStyle::Normal);

    // False (and `info` reset) when the glyph was not requested at that size and style, or was
    // dropped by a texture rebuild since.
    bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int size,
                          FontStyle style = FontStyle::Normal) const;

    // Requests one character and reads its information: one lookup when it is already there.
    bool RequestCharacterInfo(char32_t ch, CharacterInfo& info, int size,
                              FontStyle style = FontStyle::Normal);

    // Whether the typeface has its own glyph for `ch`.
    bool HasCharacter(char32_t ch) const;
    FontLineMetrics GetLineMetrics(int size);
    std::string FamilyName() const;
    // Null for a font made from bytes that hold no face.
    GlyphService* service() { return _service.get(); }

    // The atlas: one byte of coverage per pixel, rows from the top of the image.
    int textureWidth() const { return _width; }
    int textureHeight() const { return _height; }
    const std::vector<uint8_t>& texturePixels() const { return _pixels; }
    // Grows whenever the texture's content changes (a glyph added, a rebuild).
    uint64_t textureVersion() const { return _version; }
    size_t glyphCount() const { return _glyphs.size(); }

    // Caps the atlas side (tests use a small one to force rebuilds). At least 16.
    void SetMaxTextureSize(int size);

    // Raised after a request that rebuilt this font's texture, with the font.
    using TextureRebuiltHandler = std::function<void(Font&)>;
    static int AddTextureRebuiltListener(TextureRebuiltHandler handler);
    static void RemoveTextureRebuiltListener(int id);

private:
    struct Glyph {
        CharacterInfo info;
        GlyphImage image;
        int x = -1;  // atlas position of the bitmap's top-left pixel; -1 when not placed
        int y = -1;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };

    static uint64_t Key(char32_t ch, int size, FontStyle style);
    Glyph MakeGlyph(char32_t ch, int size, FontStyle style);
    bool Place(Glyph& g);
    bool Repack(int width, int height);
    void Blit(const Glyph& g);
    void SetUVs(Glyph& g) const;

    std::string _data;
    std::unique_ptr<GlyphService> _service;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    std::vector<Shelf> _shelves;
    int _nextShelfY = 0;
    int _width = kInitialTextureSize;
    int _height = kInitialTextureSize;
    int _maxTextureSize = kMaxTextureSize;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 0;
};

}  // namespace Engine
