/*
 * Exercises a font that renders glyphs on request into a shared atlas texture, together with the
 * UTF-8 and UTF-32 conversions that feed it text. A test builds a font over a glyph source,
 * requests characters at a size and style, and then reads back their metrics and texture
 * coordinates; reading before requesting fails. The fixed source gives exact numbers to compare,
 * while the FreeType tests read a real font file and check proportions and tolerances. The rebuild
 * listeners, log handlers and console echo are process-wide, so tests that touch them put them
 * back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontUtf8.h"
#include "engine/ui/GlyphServiceFixed.h"
#include "engine/ui/GlyphServiceFreeType.h"

namespace {

using Engine::CharacterInfo;
using Engine::Font;
using Engine::FontStyle;
using Engine::GlyphServiceFixed;

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font owns the service. The optional out pointer is taken before the move, when `s` still
// holds the object, and is usable only while the returned font lives.
std::shared_ptr<Font> FixedFont(GlyphServiceFixed** service = nullptr) {
    auto s = std::make_unique<GlyphServiceFixed>();
    if (service) *service = s.get();
    return std::make_shared<Font>("Fixed", std::move(s));
}

// Collects log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    // The handler captures `this`, so the object has to stay at one address until the destructor
    // removes the handler by its id. The destructor turns console echo on whatever its state was
    // before.
    LogCapture() {
        Engine::Debug::SetConsoleEcho(false);
        id = Engine::Debug::AddHandler([this](Engine::LogType, const std::string& m,
                                              const std::string&) { lines.push_back(m); });
    }
    ~LogCapture() {
        Engine::Debug::RemoveHandler(id);
        Engine::Debug::SetConsoleEcho(true);
    }
};

TEST(FontTest, CharactersMustBeRequestedBeforeTheyAreRead) {
    GlyphServiceFixed* service = nullptr;
    auto font = FixedFont(&service);
    // The values are advance, minX, maxX, minY, maxY. Width is 13 - 1 = 12 and height is 9 - (-3)
    // = 12, so the part below the baseline counts towards the height.
    service->Set(U'W', {14, 1, 13, -3, 9});
    CharacterInfo info;
    EXPECT_FALSE(font->GetCharacterInfo(U'W', info, 20));
    font->RequestCharactersInTexture(std::u32string_view(U"Wa"), 20);
    ASSERT_TRUE(font->GetCharacterInfo(U'W', info, 20));
    EXPECT_EQ(std::make_tuple(info.advance, info.minX, info.maxX, info.minY, info.maxY),
              std::make_tuple(14, 1, 13, -3, 9));
    EXPECT_EQ(info.glyphWidth(), 12);
    EXPECT_EQ(info.glyphHeight(), 12);
    // Another size or style is another glyph.
    EXPECT_FALSE(font->GetCharacterInfo(U'W', info, 21));
    EXPECT_FALSE(font->GetCharacterInfo(U'W', info, 20, FontStyle::Bold));
    // Requested glyphs are rendered once.
    int renders = service->renderCount();
    font->RequestCharactersInTexture(std::string_view("WaWa"), 20);
    EXPECT_EQ(service->renderCount(), renders);
}

TEST(FontTest, ControlCharactersTakeNoRoomAndTabAdvancesLikeSpace) {
    GlyphServiceFixed* service = nullptr;
    auto font = FixedFont(&service);
    // The space is given an advance of 7 before the request, so the tab has a distinctive number
    // to match.
    service->Set(U' ', {7, 0, 0, 0, 0});
    font->RequestCharactersInTexture(std::u32string_view(U"\n\r\t\x7f "), 12);
    CharacterInfo info;
    for (char32_t ch : std::u32string(U"\n\r\x7f")) {
        // Control characters count as requested glyphs: the lookup succeeds with zero metrics
        // instead of reporting them as absent.
        ASSERT_TRUE(font->GetCharacterInfo(ch, info, 12));
        EXPECT_EQ(std::make_tuple(info.advance, info.minX, info.maxX, info.minY, info.maxY),
                  std::make_tuple(0, 0, 0, 0, 0))
            << uint32_t(ch);
    }
    ASSERT_TRUE(font->GetCharacterInfo(U'\t', info, 12));
    EXPECT_EQ(info.advance, 7);
    EXPECT_EQ(info.glyphWidth(), 0);
}

// Every packed glyph lies inside the atlas, no two overlap, and the atlas holds its pixels.
void ExpectSoundAtlas(const Font& font, const std::u32string& chars, int size) {
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (char32_t ch : chars) {
        CharacterInfo info;
        // A fatal assertion leaves only this helper, and the calling test carries on. The
        // characters must be distinct, because a repeated one would be compared with its own box
        // and reported as an overlap.
        ASSERT_TRUE(font.GetCharacterInfo(ch, info, size)) << uint32_t(ch);
        // Glyphs without width, such as the space, take no room in the atlas, so they have no box
        // to check.
        if (info.glyphWidth() == 0) continue;
        for (auto uv : {info.uvBottomLeft, info.uvBottomRight, info.uvTopLeft, info.uvTopRight}) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
            EXPECT_GE(uv.y, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
        EXPECT_EQ(info.uvTopLeft.y, info.uvTopRight.y);
        EXPECT_LT(info.uvBottomLeft.y, info.uvTopLeft.y);
        int W = font.textureWidth(), H = font.textureHeight();
        // Texture v grows upwards while the box counts rows from the top, hence 1 - v. Adding 0.5
        // rounds to the nearest pixel before the cast truncates: a left edge computed as 9.9999
        // becomes 10, not 9.
        Box b{int(info.uvTopLeft.x * W + 0.5f), int((1 - info.uvTopLeft.y) * H + 0.5f),
              int(info.uvTopRight.x * W + 0.5f), int((1 - info.uvBottomLeft.y) * H + 0.5f)};
        // One texel stands for one pixel of the glyph, so the box must have exactly the size the
        // metrics give.
        EXPECT_EQ(b.x1 - b.x0, info.glyphWidth());
        EXPECT_EQ(b.y1 - b.y0, info.glyphHeight());
        // The right and bottom edges are exclusive, so boxes that merely touch pass. Comparing
        // with the earlier boxes alone covers each pair once.
        for (const Box& o : boxes)
            EXPECT_TRUE(b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0)
                << "glyph " << uint32_t(ch) << " overlaps another";
        boxes.push_back(b);
    }
}

TEST(FontTest, AtlasPlacesGlyphsApartWithTheirPixels) {
    auto font = FixedFont();
    std::u32string chars = U"abcdefghijklmnopqrstuvwxyz0123456789";
    font->RequestCharactersInTexture(std::u32string_view(chars), 16);
    ExpectSoundAtlas(*font, chars, 16);
    // The fixed service draws solid boxes: the centre of a glyph's texture rect is covered.
    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(U'q', info, 16));
    int x = int((info.uvTopLeft.x + info.uvTopRight.x) * 0.5f * float(font->textureWidth()));
    // Pixel rows are stored from the top, so the middle v is flipped before it becomes a row
    // index. The pixel array holds one coverage value per texel, 255 being full.
    int y = int((1.0f - (info.uvTopLeft.y + info.uvBottomLeft.y) * 0.5f) *
                float(font->textureHeight()));
    EXPECT_EQ(font->texturePixels()[size_t(y) * size_t(font->textureWidth()) + size_t(x)], 255);
}

TEST(FontTest, FullAtlasGrowsThenKeepsOnlyTheCurrentRequest) {
    auto font = FixedFont();
    font->SetMaxTextureSize(64);  // 5 x 5 glyphs of 10 x 10 with padding at most
    std::vector<const Font*> rebuilt;
    // Listeners are registered for fonts in general, not for this one, which is why the callback
    // receives the font. It holds a reference to the local vector and so must be removed before
    // that vector goes away.
    int id = Font::AddTextureRebuiltListener([&](Font& f) { rebuilt.push_back(&f); });
    std::u32string first = U"ABCDEFGHIJKLMNOPQRST";  // 20 glyphs fit in 64 x 64
    font->RequestCharactersInTexture(std::u32string_view(first), 10);
    EXPECT_TRUE(rebuilt.empty());
    ExpectSoundAtlas(*font, first, 10);

    std::u32string second = U"abcdefghij";  // 30 in all do not fit: the atlas is rebuilt
    font->RequestCharactersInTexture(std::u32string_view(second), 10);
    ASSERT_EQ(rebuilt.size(), 1u);
    EXPECT_EQ(rebuilt[0], font.get());
    EXPECT_LE(font->textureWidth(), 64);
    EXPECT_LE(font->textureHeight(), 64);
    ExpectSoundAtlas(*font, second, 10);
    CharacterInfo info;
    int kept = 0;
    for (char32_t ch : first) kept += font->GetCharacterInfo(ch, info, 10) ? 1 : 0;
    // Some of the first glyphs may survive the rebuild, so the check asks only that fewer than 20
    // remain.
    EXPECT_LT(kept, int(first.size()));  // dropped glyphs must be requested again
    Font::RemoveTextureRebuiltListener(id);
    font->RequestCharactersInTexture(std::u32string_view(first), 10);
    // The count stays at 1 because the listener is gone, whether or not this request rebuilt the
    // atlas again.
    EXPECT_EQ(rebuilt.size(), 1u);
    ExpectSoundAtlas(*font, first, 10);
}

TEST(FontTest, FixedServiceScalesWithAReferenceSize) {
    GlyphServiceFixed* service = nullptr;
    auto font = FixedFont(&service);
    service->SetReferenceSize(10);
    // The expected numbers are 10, 0, 10, -2 and 8 multiplied by 25 / 10 = 2.5, the requested size
    // over the reference size.
    font->RequestCharactersInTexture(std::u32string_view(U"x"), 25);
    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(U'x', info, 25));
    EXPECT_EQ(std::make_tuple(info.advance, info.minX, info.maxX, info.minY, info.maxY),
              std::make_tuple(25, 0, 25, -5, 20));
    EXPECT_EQ(font->GetLineMetrics(25).lineHeight, 25);
}

TEST(FontFreeTypeTest, DejaVuSansMetricsAreConsistent) {
    auto font = Font::CreateFromFile(kDejaVu);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), "DejaVuSans");
    EXPECT_EQ(font->FamilyName(), "DejaVu Sans");
    // The string mixes a descender, a space without pixels, a glyph below the baseline, a block
    // element and a character the font lacks, so the atlas check meets each kind.
    std::u32string chars = U"AgHW_ ▇.中";
    font->RequestCharactersInTexture(std::u32string_view(chars), 28);
    ExpectSoundAtlas(*font, chars, 28);
    CharacterInfo a, g, h, space, bar, block;
    ASSERT_TRUE(font->GetCharacterInfo(U'A', a, 28));
    ASSERT_TRUE(font->GetCharacterInfo(U'g', g, 28));
    ASSERT_TRUE(font->GetCharacterInfo(U'H', h, 28));
    ASSERT_TRUE(font->GetCharacterInfo(U' ', space, 28));
    ASSERT_TRUE(font->GetCharacterInfo(U'_', bar, 28));
    ASSERT_TRUE(font->GetCharacterInfo(U'▇', block, 28));
    // Cap height of DejaVu Sans is 0.729 em: about 20 pixels at 28.
    EXPECT_EQ(h.minY, 0);
    EXPECT_NEAR(h.maxY, 20, 1);
    EXPECT_GT(h.advance, h.glyphWidth());
    EXPECT_LT(g.minY, 0);  // descender
    EXPECT_GT(a.glyphWidth(), 0);
    // The extra pixel leaves room for rounding the outline to whole pixels.
    EXPECT_LE(a.maxX, a.advance + 1);
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.glyphWidth(), 0);
    EXPECT_LT(bar.maxY, 0);  // the underscore sits below the baseline
    EXPECT_GT(block.glyphHeight(), h.glyphHeight() / 2);
    EXPECT_TRUE(font->HasCharacter(U'▇'));
    EXPECT_FALSE(font->HasCharacter(U'中'));  // no CJK in DejaVu Sans: drawn as the missing box
    CharacterInfo cjk;
    // A lookup succeeds even where HasCharacter is false, so success here does not prove that the
    // font has the character.
    ASSERT_TRUE(font->GetCharacterInfo(U'中', cjk, 28));
    EXPECT_GT(cjk.advance, 0);

    auto lm = font->GetLineMetrics(28);
    EXPECT_GT(lm.ascent, h.maxY);
    EXPECT_LT(lm.descent, 0);
    // Descent is negative, so subtracting it adds the depth below the baseline. The line height
    // may be larger by a gap between lines.
    EXPECT_GE(lm.lineHeight, lm.ascent - lm.descent);
}

TEST(FontFreeTypeTest, SizeAndStyleChangeTheGlyph) {
    auto font = Font::CreateFromFile(kDejaVu);
    ASSERT_TRUE(font);
    font->RequestCharactersInTexture(std::string_view("m"), 14);
    font->RequestCharactersInTexture(std::string_view("m"), 56);
    font->RequestCharactersInTexture(std::string_view("m"), 56, FontStyle::Bold);
    CharacterInfo small, big, bold;
    ASSERT_TRUE(font->GetCharacterInfo(U'm', small, 14));
    ASSERT_TRUE(font->GetCharacterInfo(U'm', big, 56));
    ASSERT_TRUE(font->GetCharacterInfo(U'm', bold, 56, FontStyle::Bold));
    // 56 / 14 = 4. The tolerance absorbs advances rounded to whole pixels, and the cast avoids an
    // integer division.
    EXPECT_NEAR(double(big.advance) / small.advance, 4.0, 0.4);
    EXPECT_GT(bold.glyphWidth(), big.glyphWidth());
}

TEST(FontFreeTypeTest, MissingOrBrokenFileIsAnErrorNotACrash) {
    LogCapture log;
    EXPECT_EQ(Font::CreateFromFile("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(Engine::GlyphServiceFreeType::FromMemory({'n', 'o', 't', 'a', 'f', 'o', 'n', 't'}),
              nullptr);
    ASSERT_FALSE(log.lines.empty());
    // The first log line belongs to the missing file because that call comes first; swapping the
    // two calls would break this check.
    EXPECT_NE(log.lines[0].find("/nonexistent/font.ttf"), std::string::npos);
}

TEST(FontFreeTypeTest, BuiltinFontIsDejaVuSans) {
    auto font = Font::GetBuiltin();
    ASSERT_TRUE(font);
    // Comparing the pointers shows that both calls return the same shared font object.
    EXPECT_EQ(font, Font::GetBuiltin());
    EXPECT_EQ(font->FamilyName(), "DejaVu Sans");
}

TEST(FontUtf8Test, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each byte that cannot be part of a valid sequence gives one U+FFFD, so a bad three-byte form
    // gives three. In the last case the explicit length of 3 keeps the text after the embedded
    // NUL, where a plain literal would end at "a".
    const std::vector<Case> cases = {
        {"abc", U"abc"},
        {"\xC3\xA9", U"\u00E9"},
        {"中文", U"中文"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC0\x80", U"\uFFFD\uFFFD"},                      // overlong NUL
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"a\xE4\xB8", U"a\uFFFD\uFFFD"},                    // cut short
        {"\x80x", U"\uFFFDx"},
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::Utf8ToUtf32(c.in), c.out) << c.in;
    EXPECT_EQ(Engine::Utf32ToUtf8(U"中a\U0001F600"), "中a\xF0\x9F\x98\x80");
    // A lone surrogate has no UTF-8 form, so it is written as EF BF BD, the encoding of U+FFFD. It
    // is built from a number because a string literal may not name a surrogate.
    EXPECT_EQ(Engine::Utf32ToUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace

namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened yields an empty string, not
// an error.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FontAssetTest, AFontAssetFromFileBytesIsTheDynamicFont) {
    auto font = std::make_shared<Font>(ReadFile(kDejaVu));
    EXPECT_EQ(font->TypeName(), "Engine.Font");
    // The addresses are compared: both accessors must return the same type object, not merely
    // equal ones.
    EXPECT_EQ(&Font::StaticType(), &Engine::AssetTypes::Font());
    EXPECT_EQ(font->FamilyName(), "DejaVu Sans");
    font->RequestCharactersInTexture(std::u32string_view(U"A"), 20);
    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(U'A', info, 20));
    EXPECT_GT(info.advance, 0);
}

TEST(FontAssetTest, BytesWithoutAFaceGiveAFontWithoutGlyphs) {
    LogCapture log;
    auto font = std::make_shared<Font>(std::string("not a font"));
    EXPECT_FALSE(log.lines.empty());
    // Without a service the font still answers calls: requested characters are found with zero
    // advance, and the line height is 0.
    EXPECT_EQ(font->service(), nullptr);
    font->RequestCharactersInTexture(std::u32string_view(U"A\t"), 20);
    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(U'A', info, 20));
    EXPECT_EQ(info.advance, 0);
    EXPECT_FALSE(font->HasCharacter(U'A'));
    EXPECT_EQ(font->GetLineMetrics(20).lineHeight, 0);
}

}  // namespace
