/*
 * Checks how a rich text is broken into lines and where its glyphs, underlines, links and inline
 * assets land. Once a font is set, a setter lays the text out at once, so the tests read lines()
 * straight after it and step frames only for start and for font texture rebuilds. The fixture
 * supplies a font with fixed metrics and a loader answered from a map, which lets the expected
 * coordinates be worked out by hand. Assets must be in that map before set_text, since parsing
 * loads them. Coordinates are relative to the pivot and y grows upwards, so later lines have
 * smaller y.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontUtf8.h"
#include "engine/ui/GlyphServiceFixed.h"
#include "engine/ui/RectTransform.h"
#include "ui/KivRichText.h"
#include "ui/UIResources.h"

namespace {

using Kiv::KivRichText;
using RT = KivRichText;

// Every glyph of the fixed service: advance 10, x 0..10, y -2..8; a space advances 10.
struct RichTextLayout : ::testing::Test {
    // Declared before the objects below, so it is constructed before them and destroyed after
    // them.
    Engine::Runtime engine;
    // Borrowed: the font owns the service, so this pointer is good only while the font lives.
    Engine::GlyphServiceFixed* glyphs = nullptr;
    std::shared_ptr<Engine::Font> font;
    std::shared_ptr<Engine::GameObject> go = Engine::GameObject::Create("text");
    std::shared_ptr<RT> rt = go->AddComponent<RT>();

    // Copied before SetUp replaces the functions. TearDown must put it back, because the
    // replacements capture this fixture and would outlive it.
    Kiv::UIResources::Loader savedLoader = Kiv::UIResources::loader();
    std::map<std::string, std::shared_ptr<Engine::Object>> assets;

    // The resource manager's answer for path: a sprite of w x h pixels, or for a template path
    // an object of that size.
    void Serve(const std::string& path, float w, float h) {
        if (path.ends_with(".prefab")) {
            auto t = Engine::RectTransform::CreateGameObject("emote");
            Engine::RectTransform::Of(t.get())->set_sizeDelta({w, h});
            t->SetActive(false);
            assets[path] = t;
        } else {
            auto sprite = std::make_shared<Engine::Sprite>();
            sprite->rect = {0, 0, w, h};
            assets[path] = sprite;
        }
    }
    void TearDown() override { Kiv::UIResources::loader() = savedLoader; }

    void SetUp() override {
        // A path that was not served gives null, which makes the text draw the tag as plain
        // characters.
        Kiv::UIResources::loader().raw = [this](const std::string& path, const Engine::AssetType&) {
            auto it = assets.find(path);
            return it == assets.end() ? nullptr : it->second;
        };
        // Hands out a fresh instance each time, so whatever the text does to its copy leaves the
        // template in the map as it was.
        Kiv::UIResources::loader().spawn = [this](const std::string& path) {
            auto it = assets.find(path);
            return it == assets.end()
                       ? nullptr
                       : Engine::Instantiate(
                             *std::static_pointer_cast<Engine::GameObject>(it->second));
        };
        auto service = std::make_unique<Engine::GlyphServiceFixed>();
        // Taken before the move below, after which `service` is empty. Tests use it to change the
        // metrics of single glyphs.
        glyphs = service.get();
        glyphs->Set(U'_', {10, 0, 10, -2, -1});  // underline runs are 1 high
        font = std::make_shared<Engine::Font>("Fixed", std::move(service));
        rt->SetPivot(0, 1);  // the rectangle's top-left corner is the origin
        rt->SetRectSize(100, 100);
        // Set after the pivot and size: without a font the text has no lines, so this is the first
        // setting that can produce a layout.
        rt->set_font(font);
    }

    // Refers into the current layout, so call it again after a setter has laid the text out anew.
    // A line that does not exist throws instead of being read out of bounds.
    const RT::LineData& Line(size_t i) const { return *rt->lines().at(i); }
    size_t LineCount() const { return rt->lines().size(); }
};

// Compared exactly, without a tolerance, which works because the fixed font's metrics are whole
// numbers.
struct Quad {
    float x0, x1, yTop, yBottom;
    bool operator==(const Quad& o) const {
        return std::tie(x0, x1, yTop, yBottom) == std::tie(o.x0, o.x1, o.yTop, o.yBottom);
    }
};
// Lets gtest print the four numbers when a comparison fails, instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const Quad& q) {
    return os << "{" << q.x0 << ", " << q.x1 << ", " << q.yTop << ", " << q.yBottom << "}";
}

// The quads of one kind on a line, as left, right, top and bottom.
std::vector<Quad> Quads(const RT::LineData& line, RT::CharType type = RT::CharType::Normal) {
    std::vector<Quad> quads;
    // Underlines sit in charDatas beside the glyphs, hence the filter by type. The vertices run
    // top-left, top-right, bottom-right, bottom-left; the four checks prove the shape is an
    // upright rectangle before it is reduced to its edges.
    for (const auto& cd : line.charDatas) {
        if (cd.cType != type) continue;
        const auto& v = cd.vertices;
        EXPECT_EQ(v[0].position.y, v[1].position.y);
        EXPECT_EQ(v[2].position.y, v[3].position.y);
        EXPECT_EQ(v[0].position.x, v[3].position.x);
        EXPECT_EQ(v[1].position.x, v[2].position.x);
        quads.push_back({v[0].position.x, v[1].position.x, v[0].position.y, v[3].position.y});
    }
    return quads;
}

// Left edges of the glyphs only, without underlines. A space has no quad, so it shows up as a gap
// in the numbers.
std::vector<float> Lefts(const RT::LineData& line) {
    std::vector<float> xs;
    for (const Quad& q : Quads(line)) xs.push_back(q.x0);
    return xs;
}

TEST_F(RichTextLayout, OneLineTakesTheGlyphExtentAndTheFinalLineBreakEndsIt) {
    rt->set_text("abc");
    ASSERT_EQ(LineCount(), 1u);
    const auto& l = Line(0);
    EXPECT_EQ(l.width, 30);
    EXPECT_EQ(l.height, 10);
    EXPECT_EQ(l.charMinY, -2);
    EXPECT_EQ(l.charMaxY, 8);
    EXPECT_EQ(l.charMaxHeight, 10);
    EXPECT_EQ(std::make_tuple(l.x, l.y), std::make_tuple(0.0f, 0.0f));
    // The baseline lies 2 (the deepest descent) above the line's bottom at -10.
    EXPECT_EQ(Quads(l), (std::vector<Quad>{{0, 10, 0, -10}, {10, 20, 0, -10}, {20, 30, 0, -10}}));
    EXPECT_EQ(rt->preferredWidth(), 30);
    EXPECT_EQ(rt->preferredHeight(), 10);
    EXPECT_TRUE(rt->isDirty());

    // Spacing after every glyph counts between glyphs, not after the last one.
    rt->set_offCharX(2);
    // With a spacing of 2 the glyphs start at 0, 10 + 2 = 12 and 24. The width is 3 * 10 + 2 * 2 =
    // 34, without a third spacing.
    EXPECT_EQ(Lefts(Line(0)), (std::vector<float>{0, 12, 24}));
    EXPECT_EQ(rt->preferredWidth(), 34);
}

TEST_F(RichTextLayout, VerticesCarryTheGlyphTextureCoordinates) {
    rt->set_text("a");
    Engine::CharacterInfo ci;
    // Asked at the text's own font size, since glyph data is kept per size and another size would
    // give other coordinates.
    ASSERT_TRUE(font->GetCharacterInfo(U'a', ci, rt->fontSize()));
    const auto& v = Line(0).charDatas.at(0).vertices;
    EXPECT_EQ(v[0].uv0, ci.uvTopLeft);
    EXPECT_EQ(v[1].uv0, ci.uvTopRight);
    EXPECT_EQ(v[2].uv0, ci.uvBottomRight);
    EXPECT_EQ(v[3].uv0, ci.uvBottomLeft);
    EXPECT_EQ(v[0].color, (RT::Color32{0, 0, 0, 255}));  // the text colour, opaque black
}

TEST_F(RichTextLayout, WordBreakAtASpace) {
    rt->SetRectSize(60, 100);
    // At the space the next word is measured ahead: 30 + 10 + 40 = 80 does not fit 60, so the line
    // ends there and the space is dropped.
    rt->set_text("aaa bbbb");
    ASSERT_EQ(LineCount(), 2u);
    EXPECT_EQ(Line(0).width, 30);  // the space takes no room on either line
    EXPECT_EQ(Lefts(Line(0)), (std::vector<float>{0, 10, 20}));
    EXPECT_EQ(Line(1).width, 40);
    EXPECT_EQ(Lefts(Line(1)), (std::vector<float>{0, 10, 20, 30}));
    EXPECT_EQ(Line(1).y, -10);
    EXPECT_EQ(Quads(Line(1))[0], (Quad{0, 10, -10, -20}));
    EXPECT_EQ(rt->preferredHeight(), 20);
    EXPECT_EQ(rt->preferredWidth(), 40);
}

TEST_F(RichTextLayout, WithoutWordBreakTheGlyphThatReachesTheWidthStartsTheNextLine) {
    rt->SetRectSize(60, 100);
    rt->set_WordBreak(false);
    // After "aaa b" the line is 50 wide. The next "b" would end at exactly 60, and reaching the
    // width is already enough to break. The space stays on the first line and explains the gap
    // between 20 and 40.
    rt->set_text("aaa bbbb");
    ASSERT_EQ(LineCount(), 2u);
    EXPECT_EQ(Line(0).width, 50);
    EXPECT_EQ(Lefts(Line(0)), (std::vector<float>{0, 10, 20, 40}));
    EXPECT_EQ(Lefts(Line(1)), (std::vector<float>{0, 10, 20}));
}

TEST_F(RichTextLayout, ALongWordBreaksInside) {
    rt->SetRectSize(35, 100);
    // Three glyphs take 30 and a fourth would need 40, more than 35. With no space to break at,
    // the ten letters split into 3, 3, 3 and 1.
    rt->set_text("abcdefghij");
    ASSERT_EQ(LineCount(), 4u);
    std::vector<float> widths;
    for (const auto& l : rt->lines()) widths.push_back(l->width);
    EXPECT_EQ(widths, (std::vector<float>{30, 30, 30, 10}));
    EXPECT_EQ(Lefts(Line(1)), (std::vector<float>{0, 10, 20}));
}

TEST_F(RichTextLayout, LookAheadSkipsATagButCountsItsClosingBracket) {
    // "aaa bb" is 60 wide and would fit 65, but the ")" of the colour tag is measured too.
    rt->SetRectSize(65, 100);
    // The look-ahead adds 30 for "aaa", 10 for the space, 10 for the bracket and 20 for "bb". That
    // is 70, over 65, so "bb" moves down and takes the tag's colour with it.
    rt->set_text("aaa #C(FF0000FF)bb");
    ASSERT_EQ(LineCount(), 2u);
    EXPECT_EQ(Line(0).width, 30);
    ASSERT_EQ(Quads(Line(1)).size(), 2u);
    EXPECT_EQ(Line(1).charDatas[0].vertices[0].color, (RT::Color32{255, 0, 0, 255}));
    // Resizing lays the text out again by itself. The measured 70 now equals the width and still
    // fits: the look-ahead breaks only beyond the width, unlike the glyph check, which breaks on
    // reaching it.
    rt->SetRectSize(70, 100);
    EXPECT_EQ(LineCount(), 1u);
}

TEST_F(RichTextLayout, LookAheadEndsAtALineBreak) {
    // "aaa bb" fits 65; the word after the line break belongs to the next line and is not
    // measured with "bb".
    rt->SetRectSize(65, 100);
    // Eight "c" follow the line break. Six of them take 60 of the 65, a seventh would reach 70, so
    // the last two go to a third line.
    rt->set_text("aaa bb#rcccccccc");
    ASSERT_EQ(LineCount(), 3u);
    EXPECT_EQ(Line(0).width, 60);
    EXPECT_EQ(Quads(Line(0)).size(), 5u);
    EXPECT_EQ(Quads(Line(1)).size(), 6u);
    EXPECT_EQ(Quads(Line(2)).size(), 2u);
}

TEST_F(RichTextLayout, HorizontalOverflowBreaksOnlyAtLineBreaks) {
    rt->SetRectSize(30, 100);
    rt->set_horizontalOverflow(RT::HorizontalWrapMode::Overflow);
    // The fourteen characters before "#r", spaces included, give 140, far beyond the rectangle's
    // 30. The preferred width is that of the widest line.
    rt->set_text("aaaa bbbb cccc#rdd");
    ASSERT_EQ(LineCount(), 2u);
    EXPECT_EQ(Line(0).width, 140);
    EXPECT_EQ(Line(1).width, 20);
    EXPECT_EQ(rt->preferredWidth(), 140);
}

TEST_F(RichTextLayout, TruncateDropsLinesButCountsTheFirstDroppedOne) {
    rt->SetRectSize(100, 70);
    rt->set_lineHeght(30);
    // The lines end at 30, 60 and 90 in a height of 70, so the third is dropped. Its height is
    // still counted, which gives 90 both here and with overflow.
    rt->set_text("a#rb#rc");
    EXPECT_EQ(LineCount(), 2u);
    EXPECT_EQ(rt->preferredHeight(), 90);
    rt->set_verticalOverflow(RT::VerticalWrapMode::Overflow);
    EXPECT_EQ(LineCount(), 3u);
    EXPECT_EQ(rt->preferredHeight(), 90);
    // A line is as tall as lineHeght; the glyph's baseline stays 2 above the line's bottom.
    EXPECT_EQ(Line(1).y, -30);
    // The second line covers -30 to -60. Its baseline is at -58, so a glyph from -2 to 8 spans -60
    // to -50.
    EXPECT_EQ(Quads(Line(1))[0], (Quad{0, 10, -50, -60}));
}

TEST_F(RichTextLayout, LineSpacingSeparatesLinesButNotTheEnd) {
    rt->set_lineSpacing(5);
    // Two lines of 10 with one gap of 5: the second starts at -15 and the total is 25, not 30.
    rt->set_text("a#rb");
    ASSERT_EQ(LineCount(), 2u);
    EXPECT_EQ(Line(1).y, -15);
    EXPECT_EQ(rt->preferredHeight(), 25);
}

TEST_F(RichTextLayout, EveryAlignment) {
    rt->set_text("abc");  // 30 wide, 10 high, in 100 x 100 with the pivot at the top-left
    struct Case {
        RT::TextAnchor anchor;
        float x, y;
    };
    // The free room is 100 - 30 = 70 across and 100 - 10 = 90 down. Centring takes half of it, 35
    // and 45, and right or lower alignment takes the whole.
    const Case cases[] = {
        {RT::TextAnchor::UpperLeft, 0, 0},       {RT::TextAnchor::UpperCenter, 35, 0},
        {RT::TextAnchor::UpperRight, 70, 0},     {RT::TextAnchor::MiddleLeft, 0, -45},
        {RT::TextAnchor::MiddleCenter, 35, -45}, {RT::TextAnchor::MiddleRight, 70, -45},
        {RT::TextAnchor::LowerLeft, 0, -90},     {RT::TextAnchor::LowerCenter, 35, -90},
        {RT::TextAnchor::LowerRight, 70, -90},
    };
    for (const Case& c : cases) {
        rt->set_alignment(c.anchor);
        // Adds the anchor's number to a failure message, since the nine cases share the same
        // checks.
        SCOPED_TRACE(int(c.anchor));
        ASSERT_EQ(LineCount(), 1u);
        EXPECT_EQ(Line(0).x, c.x);
        EXPECT_EQ(Line(0).y, c.y);
        EXPECT_EQ(Quads(Line(0))[0], (Quad{c.x, c.x + 10, c.y, c.y - 10}));
    }
    // A centred pivot moves the origin to the middle of the rectangle.
    rt->SetPivot(0.5f, 0.5f);
    // The rectangle now runs from -50 to 50 both ways: x is -50 + 35 = -15 and y is 50 - 45 = 5.
    rt->set_alignment(RT::TextAnchor::MiddleCenter);
    EXPECT_EQ(Line(0).x, -15);
    EXPECT_EQ(Line(0).y, 5);
    // Right alignment uses the rectangle's width even with a custom wrap width.
    rt->SetPivot(0, 1);
    rt->set_isCustomWidthToNewLine(true);
    // One glyph ends at 10 and a second would reach 20, so each line holds one glyph. Each starts
    // at 100 - 10 = 90, whereas aligning to the wrap width would give 10.
    rt->set_customWidthToNewLine(20);
    rt->set_alignment(RT::TextAnchor::UpperRight);
    ASSERT_EQ(LineCount(), 3u);  // "a", "b", "c": each reaches the wrap width of 20
    for (const auto& l : rt->lines()) EXPECT_EQ(l->x, 90);
}

TEST_F(RichTextLayout, MiddleAlignmentNeverStartsAboveTheTopEdge) {
    rt->SetPivot(0.5f, 0.5f);
    rt->SetRectSize(100, 70);
    rt->set_lineHeght(30);
    rt->set_verticalOverflow(RT::VerticalWrapMode::Overflow);
    rt->set_alignment(RT::TextAnchor::MiddleCenter);
    // The text is 90 high in a rectangle of 70 whose top edge is at 35. Plain centring would start
    // at 45, so the start is held at 35 and the excess runs out at the bottom.
    rt->set_text("a#rb#rc");
    ASSERT_EQ(LineCount(), 3u);
    EXPECT_EQ(rt->preferredHeight(), 90);
    EXPECT_EQ(Line(0).y, 35);
    EXPECT_EQ(Line(1).y, 5);
    EXPECT_EQ(Line(2).y, -25);
    EXPECT_EQ(Line(0).x, -5);
}

TEST_F(RichTextLayout, UnderlineSplitsAtALineBreakInItsColour) {
    // Neither tag is repeated after "#r": the colour and the underline carry over the line break,
    // and each line gets its own quad. The quad is 1 high, like the underscore set up in the
    // fixture, and lies on the line's bottom.
    rt->set_text("#R#u()ab#rcd#n");
    ASSERT_EQ(LineCount(), 2u);
    EXPECT_EQ(Quads(Line(0), RT::CharType::UnderWire), (std::vector<Quad>{{0, 20, -9, -10}}));
    EXPECT_EQ(Quads(Line(1), RT::CharType::UnderWire), (std::vector<Quad>{{0, 20, -19, -20}}));
    for (size_t i = 0; i < 2; ++i)
        for (const auto& cd : Line(i).charDatas)
            if (cd.cType == RT::CharType::UnderWire) {
                for (const auto& v : cd.vertices) EXPECT_EQ(v.color, (RT::Color32{255, 0, 0, 255}));
            }
}

TEST_F(RichTextLayout, ColourChangeSplitsAnUnderline) {
    rt->set_offCharX(2);
    rt->set_text("#u()ab#Gcd#n");
    ASSERT_EQ(LineCount(), 1u);
    std::vector<std::pair<Quad, RT::Color32>> runs;
    for (const auto& cd : Line(0).charDatas)
        if (cd.cType == RT::CharType::UnderWire)
            runs.push_back({Quad{cd.vertices[0].position.x, cd.vertices[1].position.x,
                                 cd.vertices[0].position.y, cd.vertices[3].position.y},
                            cd.vertices[0].color});
    ASSERT_EQ(runs.size(), 2u);
    // With a spacing of 2, "b" ends at 22 and "c" starts at 24. The second run begins where the
    // first ended, so the gap belongs to the new colour and the underline has no hole.
    EXPECT_EQ(runs[0].first, (Quad{0, 22, -9, -10}));
    EXPECT_EQ(runs[0].second, (RT::Color32{0, 0, 0, 255}));
    EXPECT_EQ(runs[1].first, (Quad{22, 46, -9, -10}));
    EXPECT_EQ(runs[1].second, (RT::Color32{0x81, 0xd3, 0x71, 255}));
}

TEST_F(RichTextLayout, UnderlineQuadSamplesTheMiddleOfTheBlockGlyph) {
    rt->set_text("#u()ab#n");
    Engine::CharacterInfo block;
    // The underline's texture comes from this block glyph, while its thickness comes from the
    // underscore.
    ASSERT_TRUE(font->GetCharacterInfo(U'▇', block, rt->fontSize()));
    const RT::CharData* wire = nullptr;
    for (const auto& cd : Line(0).charDatas)
        if (cd.cType == RT::CharType::UnderWire) wire = &cd;
    ASSERT_NE(wire, nullptr);
    float w = block.uvTopRight.x - block.uvTopLeft.x, h = block.uvTopLeft.y - block.uvBottomLeft.y;
    // Each edge is moved inwards by a quarter of the glyph's width or height, so the quad covers
    // only the middle half of the block in both directions.
    EXPECT_FLOAT_EQ(wire->vertices[0].uv0.x, block.uvTopLeft.x + w / 4);
    EXPECT_FLOAT_EQ(wire->vertices[0].uv0.y, block.uvTopLeft.y - h / 4);
    EXPECT_FLOAT_EQ(wire->vertices[2].uv0.x, block.uvTopRight.x - w / 4);
    EXPECT_FLOAT_EQ(wire->vertices[2].uv0.y, block.uvBottomLeft.y + h / 4);
}

TEST_F(RichTextLayout, LinkSplitsAtALineBreakWithTheSameArgument) {
    rt->set_text("#c(shop:1)ab#rcd#c()e");
    ASSERT_EQ(LineCount(), 2u);
    ASSERT_EQ(Line(0).linkDatas.size(), 1u);
    ASSERT_EQ(Line(1).linkDatas.size(), 1u);
    EXPECT_EQ(Line(0).linkDatas[0].arg, "shop:1");
    EXPECT_EQ(Line(1).linkDatas[0].arg, "shop:1");
    // The values are left, bottom, right and top, not a position and a size. A link over two lines
    // needs two rectangles, because each line has its own extent; both keep the argument so either
    // can be clicked.
    EXPECT_EQ(Line(0).linkDatas[0].rect, (RT::Rect{0, -10, 20, 0}));
    EXPECT_EQ(Line(1).linkDatas[0].rect, (RT::Rect{0, -20, 20, -10}));
    EXPECT_TRUE(Line(1).linkDatas[0].rect.Contains({5, -15}));
    EXPECT_EQ(Quads(Line(1)).size(), 3u);  // c, d, e: the link end is not drawn
}

TEST_F(RichTextLayout, LinkEndWithoutALinkIsDrawnAsText) {
    rt->set_text("ab#c()");
    // Six quads: "a", "b" and the four characters of "#c()".
    EXPECT_EQ(Quads(Line(0)).size(), 6u);
    EXPECT_TRUE(Line(0).linkDatas.empty());
}

TEST_F(RichTextLayout, TwoLinksOnALine) {
    rt->set_offCharX(1);
    // With a spacing of 1, "x" covers 0 to 10 and "y" 11 to 21. The space starts at 22 and moves
    // on by 11, so "z" covers 33 to 43. Neither rectangle takes in the spacing after its last
    // glyph.
    rt->set_text("#c(a)xy#c() #c(b)z#c()");
    ASSERT_EQ(Line(0).linkDatas.size(), 2u);
    EXPECT_EQ(Line(0).linkDatas[0].rect, (RT::Rect{0, -10, 21, 0}));
    EXPECT_EQ(Line(0).linkDatas[1].rect, (RT::Rect{33, -10, 43, 0}));
    EXPECT_EQ(Line(0).linkDatas[1].arg, "b");
}

TEST_F(RichTextLayout, LinksDecideWhetherTheTextTakesPointerEvents) {
    // Switches on the check that sets raycastTarget from the links found, so the flag follows each
    // of the two texts below.
    rt->CheckLinkDataExist(true);
    rt->set_text("plain");
    EXPECT_FALSE(rt->raycastTarget());
    rt->set_text("#c(x)link#c()");
    EXPECT_TRUE(rt->raycastTarget());
}

TEST_F(RichTextLayout, GradientColoursTopAndBottomVertices) {
    // The tag holds two colours of eight digits each, the top one first, with alpha in the last
    // two digits: 80 is 128.
    rt->set_text("#C(FF000080FFFF0080)a#u()b#n");
    const auto& a = Line(0).charDatas.at(0).vertices;
    RT::Color32 topColour{255, 0, 0, 128}, bottomColour{255, 255, 0, 128};
    EXPECT_EQ(a[0].color, topColour);
    EXPECT_EQ(a[1].color, topColour);
    EXPECT_EQ(a[2].color, bottomColour);
    EXPECT_EQ(a[3].color, bottomColour);
    for (const auto& cd : Line(0).charDatas)
        if (cd.cType == RT::CharType::UnderWire) {
            // Vertex 3 is a bottom corner, yet it has the top colour: an underline takes one
            // colour and is not graded like the glyphs.
            EXPECT_EQ(cd.vertices[3].color, topColour);
        }
    // Tag alpha is scaled by the text's alpha.
    rt->set_color(Engine::Color{0, 0, 1, 128.0f / 255.0f});
    EXPECT_EQ(rt->color32(), (RT::Color32{0, 0, 255, 128}));
    // 128 * 128 / 255 is about 64. Only the alpha is combined; the tag's red replaces the text's
    // blue.
    EXPECT_EQ(Line(0).charDatas.at(0).vertices[0].color, (RT::Color32{255, 0, 0, 64}));
}

TEST_F(RichTextLayout, ALineOfOnlyAnEmote) {
    // Served before set_text, as the parse asks the loader. The single digit in "#5" is padded to
    // i005 in the path.
    Serve("Assets/Common/Emote/Prefabs/i005.prefab", 30, 40);
    rt->set_text("#5");
    ASSERT_EQ(LineCount(), 1u);
    const auto& l = Line(0);
    EXPECT_TRUE(l.charDatas.empty());
    ASSERT_EQ(l.assetDatas.size(), 1u);
    const auto& a = l.assetDatas[0];
    EXPECT_EQ(a.aType, 10100);
    EXPECT_EQ(a.assetPath, "Assets/Common/Emote/Prefabs/i005.prefab");
    // Centred on its place, standing on the line's bottom.
    EXPECT_EQ(std::make_tuple(a.x, a.y, a.width, a.height),
              std::make_tuple(15.f, -20.f, 30.f, 40.f));
    EXPECT_EQ(l.height, 40);
    EXPECT_EQ(rt->preferredWidth(), 30);
    EXPECT_EQ(rt->preferredHeight(), 40);
}

TEST_F(RichTextLayout, AnAssetThatDidNotLoadIsDrawnAsText) {
    // Wide enough to keep the 25 characters on one line, so every quad can be counted there.
    rt->SetRectSize(1000, 100);
    rt->set_text("#5 #1001 #o(res:ui/x.png)");
    EXPECT_TRUE(Line(0).assetDatas.empty());
    // The three tags have 2, 5 and 16 characters. The two spaces between them add no quads.
    EXPECT_EQ(Quads(Line(0)).size(), 2u + 5u + 16u);
}

TEST_F(RichTextLayout, IconsAndImagesTakeTheirWidth) {
    Serve("trunk/Assets/UI/common/icon/item/1001.png", 24, 24);
    Serve("ui/x.png", 50, 12);
    rt->SetRectSize(200, 100);
    rt->set_offCharX(1);
    // "a" ends at 10 and the icon starts at 11, so its centre is 23. "b" starts at 11 + 25 = 36,
    // the image at 47 with its centre at 72, and "c" at 98, ending at 108.
    rt->set_text("a#1001b#o(res:ui/x.png)c");
    const auto& l = Line(0);
    ASSERT_EQ(l.assetDatas.size(), 2u);
    EXPECT_EQ(l.assetDatas[0].aType, 20700);
    EXPECT_EQ(l.assetDatas[0].x, 11 + 12);
    EXPECT_EQ(l.assetDatas[1].aType, 10200);
    EXPECT_EQ(l.assetDatas[1].x, 11 + 25 + 11 + 25);
    EXPECT_EQ(Lefts(l), (std::vector<float>{0, 36, 98}));
    // The taller asset, 24, sets the line's height over the image's 12 and the glyphs' 10.
    EXPECT_EQ(l.height, 24);
    EXPECT_EQ(l.width, 108);
}

TEST_F(RichTextLayout, AnAssetPushedByAWordBreakKeepsItsRoom) {
    Serve("ui/x.png", 40, 10);
    rt->SetRectSize(95, 100);
    // The image would cover 50 to 90 and fit, but "b" after it would end at 100, past 95, so both
    // move down together. The space stays on the first line and counts in its width: 40 + 10 = 50.
    rt->set_text("aaaa #o(res:ui/x.png)b");
    ASSERT_EQ(LineCount(), 2u);
    EXPECT_EQ(Line(0).width, 50);
    ASSERT_EQ(Line(1).assetDatas.size(), 1u);
    EXPECT_EQ(Line(1).assetDatas[0].x, 20);  // centre of 0..40
    EXPECT_EQ(Lefts(Line(1)), (std::vector<float>{40}));
    // An image that fits stays after the space: its tag text is not measured.
    rt->set_text("aaaa #o(res:ui/x.png)");
    EXPECT_EQ(LineCount(), 1u);
}

TEST_F(RichTextLayout, CjkAndEmojiAreOneGlyphEach) {
    // Advance 20 and a height from -3 to 17, set before the text is laid out. The other two
    // characters keep the default advance of 10.
    glyphs->Set(U'中', {20, 0, 20, -3, 17});
    rt->SetRectSize(50, 100);
    rt->set_text("中文😀中");
    // The first three characters take 20 + 10 + 10 = 40, and the last would end at 60 in a width
    // of 50. A character counted as several bytes or code units would add glyphs here.
    ASSERT_EQ(LineCount(), 2u);
    EXPECT_EQ(Lefts(Line(0)), (std::vector<float>{0, 20, 30}));
    EXPECT_EQ(Line(0).height, 20);
    EXPECT_EQ(Line(1).height, 20);
    EXPECT_EQ(Quads(Line(1))[0], (Quad{0, 20, -20, -40}));
}

TEST_F(RichTextLayout, EmptyTextAndMissingFont) {
    rt->set_lineSpacing(5);
    rt->set_text("");
    EXPECT_EQ(LineCount(), 0u);
    // The spacing of 5 matters here: with no lines there is no last gap to take off, so the height
    // must be 0 and not -5.
    EXPECT_EQ(rt->preferredHeight(), 0);
    EXPECT_TRUE(rt->parsedText().empty());
    rt->set_text("abc");
    // Removing the font clears the lines already laid out for "abc" and resets both preferred
    // sizes.
    rt->set_font(nullptr);
    EXPECT_EQ(LineCount(), 0u);
    EXPECT_EQ(rt->preferredWidth(), 0);
    EXPECT_EQ(rt->preferredHeight(), 0);
}

TEST_F(RichTextLayout, MaxCharsCutsTheRawTextAndShowMoreMarksIt) {
    std::string longText(1200, 'x');
    rt->set_showMore(true);
    rt->set_text(longText);
    // The limit is 1000 until it is set. The dots come on top of it, and a line break is appended
    // to the parsed text in either case, hence 1001 characters without the dots.
    std::u32string expected = std::u32string(1000, U'x') + U"...\n";
    EXPECT_EQ(rt->parsedText(), expected);
    rt->set_showMore(false);
    EXPECT_EQ(rt->parsedText().size(), 1001u);
    // The cut counts tags and may go through one.
    rt->set_maxChars(5);
    rt->set_text("ab#C(FF0000FF)c");
    // Five characters end just after the bracket, so the tag is no longer complete and what
    // remains of it stays in the text.
    EXPECT_EQ(Engine::Utf32ToUtf8(rt->parsedText()), "ab#C(\n");
    // A negative limit becomes 0, which leaves only the appended line break.
    rt->set_maxChars(-3);
    EXPECT_EQ(rt->maxChars(), 0);
    EXPECT_EQ(Engine::Utf32ToUtf8(rt->parsedText()), "\n");
    // Characters, not bytes.
    rt->set_maxChars(2);
    // Each of these characters takes three bytes in UTF-8, so a limit counted in bytes would cut
    // inside the first one.
    rt->set_text("中文字");
    EXPECT_EQ(Engine::Utf32ToUtf8(rt->parsedText()), "中文\n");
}

TEST_F(RichTextLayout, SettingsAreNormalised) {
    rt->set_fontSize(1);
    EXPECT_EQ(rt->fontSize(), 1);
    rt->set_fontSize(-4);
    EXPECT_EQ(rt->fontSize(), 1);
    rt->set_fontSize(2);
    EXPECT_EQ(rt->fontSize(), 2);
    // Channels are clamped to 0..1 and then rounded: 1.5 gives 255, 0.5 * 255 = 127.5 gives 128,
    // and -1 gives 0.
    rt->set_color(Engine::Color{1.5f, 0.5f, -1, 1});
    EXPECT_EQ(rt->color32(), (RT::Color32{255, 128, 0, 255}));
}

// Stands apart from the fixture because it needs a real font, which must be installed at this
// path. The expected values are computed from the font's own metrics instead of being written
// down.
TEST(RichTextFreeType, LaysOutDejaVuSansByItsOwnMetrics) {
    Engine::Runtime engine;
    auto font = Engine::Font::CreateFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(font);
    auto rt = Engine::GameObject::Create("text")->AddComponent<RT>();
    rt->SetPivot(0, 1);
    rt->SetRectSize(1000, 200);
    rt->set_font(font);
    rt->set_text("Hgjy #u()Wq#n");
    ASSERT_EQ(rt->lines().size(), 1u);
    const auto& line = *rt->lines()[0];
    float advances = 0;
    int minY = 0, maxY = 0;
    // The same characters as the text without its tags. The space is included, because its advance
    // counts in the line's width; 28 is the size used when none is set.
    for (char32_t c : std::u32string(U"Hgjy Wq")) {
        Engine::CharacterInfo ci;
        ASSERT_TRUE(font->GetCharacterInfo(c, ci, 28));
        advances += float(ci.advance);
        minY = std::min(minY, ci.minY);
        maxY = std::max(maxY, ci.maxY);
    }
    EXPECT_EQ(line.width, advances - 0);  // the last glyph's advance counts, no spacing
    EXPECT_EQ(line.charMinY, float(minY));
    EXPECT_LT(line.charMinY, 0);  // g, j, y and q descend
    EXPECT_EQ(line.height, float(maxY - minY));
    // Every glyph sits on one baseline, |charMinY| above the line's bottom.
    float baseline = line.y - line.height - line.charMinY;
    size_t glyphIndex = 0;
    // The space is left out here because it has no quad. One quad too many makes at() throw, and
    // one too few is caught by the count after the loop.
    const std::u32string drawn = U"HgjyWq";
    for (const auto& cd : line.charDatas) {
        if (cd.cType != RT::CharType::Normal) continue;
        Engine::CharacterInfo ci;
        font->GetCharacterInfo(drawn.at(glyphIndex++), ci, 28);
        EXPECT_FLOAT_EQ(cd.vertices[3].position.y, baseline + float(ci.minY));
        EXPECT_FLOAT_EQ(cd.vertices[0].position.y, baseline + float(ci.maxY));
    }
    EXPECT_EQ(glyphIndex, drawn.size());
    // The underline is as thick as the underscore and lies on the line's bottom.
    Engine::CharacterInfo bar;
    ASSERT_TRUE(font->GetCharacterInfo(U'_', bar, 28));
    int wires = 0;
    for (const auto& cd : line.charDatas) {
        if (cd.cType != RT::CharType::UnderWire) continue;
        ++wires;
        EXPECT_FLOAT_EQ(cd.vertices[3].position.y, line.y - line.height);
        EXPECT_FLOAT_EQ(cd.vertices[0].position.y - cd.vertices[3].position.y,
                        float(bar.maxY - bar.minY));
    }
    EXPECT_EQ(wires, 1);
}

TEST_F(RichTextLayout, StartUsesTheBuiltinFontAndLaysOut) {
    auto other = Engine::GameObject::Create("other");
    auto text = other->AddComponent<RT>();
    text->SetPivot(0, 1);
    text->SetRectSize(500, 100);
    text->set_text("Hello");
    EXPECT_TRUE(text->lines().empty());  // no font before start
    // The first step runs the start, which fills in the builtin font and lays out the text stored
    // earlier.
    Engine::Step(0.02);
    ASSERT_TRUE(text->font());
    EXPECT_EQ(text->font()->FamilyName(), "DejaVu Sans");
    ASSERT_EQ(text->lines().size(), 1u);
    EXPECT_EQ(text->lines()[0]->charDatas.size(), 5u);
}

TEST_F(RichTextLayout, TemplateFieldsAreSetByName) {
    const Engine::TypeInfo* info = Engine::TypeRegistry::Get().Find("Kiv.KivRichText");
    ASSERT_NE(info, nullptr);
    auto other = Engine::GameObject::Create("other");
    auto text = other->AddComponent<RT>();
    EXPECT_EQ(text->TypeName(), "Kiv.KivRichText");
    ASSERT_NE(info->FindField("m_Text"), nullptr);
    EXPECT_TRUE(info->FindField("m_Text")->set(*text, Engine::Value(std::string("ab#rc"))));
    EXPECT_TRUE(info->FindField("m_Font")->set(
        *text, Engine::Value(std::shared_ptr<Engine::Object>(font))));
    // An enum field takes its number. 2 aligns to the upper right: "ab" is 20 wide and the
    // rectangle, whose size is not set here, is 100 wide, so the line starts at 80.
    EXPECT_TRUE(info->FindField("m_Alignment")->set(*text, Engine::Value(int64_t(2))));
    EXPECT_TRUE(info->FindField("m_TColor")->set(*text, Engine::Value(Engine::Color(1, 0, 0, 1))));
    text->SetPivot(0, 1);
    Engine::Step(0.02);  // start: parse and lay out what the template set
    ASSERT_EQ(text->lines().size(), 2u);
    EXPECT_EQ(text->lines()[0]->x, 80);
    EXPECT_EQ(text->lines()[0]->charDatas[0].vertices[0].color, (RT::Color32{255, 0, 0, 255}));
}

TEST_F(RichTextLayout, AFontTextureRebuildLaysOutAgainNextFrame) {
    font->SetMaxTextureSize(64);  // room for 25 glyphs of the fixed service
    rt->set_text("abc");
    Engine::Step(0.02);
    EXPECT_FALSE(rt->isFontTextureDirty());
    // Another user of the font fills its texture: the glyphs of the text may have moved.
    font->RequestCharactersInTexture(std::u32string_view(U"ABCDEFGHIJKLMNOPQRSTUVWX"), 28);
    EXPECT_TRUE(rt->isFontTextureDirty());
    // The layout requests its glyphs again, which may rebuild once more; it settles.
    for (int frame = 0; frame < 3 && rt->isFontTextureDirty(); ++frame) Engine::Step(0.02);
    EXPECT_FALSE(rt->isFontTextureDirty());
    for (size_t i = 0; i < 3; ++i) {
        Engine::CharacterInfo ci;
        ASSERT_TRUE(font->GetCharacterInfo(U"abc"[i], ci, 28));
        // Compared with coordinates asked for now: ones kept from before the rebuild could point
        // at another glyph's place.
        EXPECT_EQ(Line(0).charDatas.at(i).vertices[0].uv0, ci.uvTopLeft);
    }
    // A destroyed text no longer listens.
    Engine::DestroyImmediate(rt);
    // 25 glyphs fill the texture by themselves. Nothing is asserted afterwards; the request only
    // has to return without trouble from the destroyed text.
    font->RequestCharactersInTexture(std::u32string_view(U"ABCDEFGHIJKLMNOPQRSTUVWXY"), 28);
}

}  // namespace
