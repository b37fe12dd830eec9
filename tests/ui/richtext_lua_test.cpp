// KivRichText as Lua scripts reach it: settings, layout sizes, enums, static path formats.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphServiceFixed.h"
#include "ui/KivRichText.h"
#include "ui/KivRichTextParser.h"

// Declared at global scope, outside the unnamed namespace below; inside it, the name would mean a
// separate function local to this file and the call in SetUp would not link.
void KivLuaBindings_ui(Engine::LuaState& lua);

namespace {

using RT = Kiv::KivRichText;

// gtest builds a new fixture for each test, so settings a script changes on the text do not reach
// the next one. Members are built in the order written and destroyed in reverse: the runtime
// exists before the Lua state and the component, and outlives both.
struct RichTextLua : ::testing::Test {
    Engine::Runtime engine;
    Engine::LuaState lua;
    std::shared_ptr<RT> rt = Engine::GameObject::Create("text")->AddComponent<RT>();
    // Copied while the fixture is built, before a script can change it. The format is a static of
    // the parser and so outlives the fixture.
    std::string savedFormat = Kiv::KivRichTextParser::emotePngPathFormat;

    void SetUp() override {
        KivLuaBindings_ui(lua);
        rt->SetPivot(0, 1);
        // 200 is wide enough for the 11 visible glyphs of "hello world" (110), so text wraps in
        // these tests only once a narrower custom width is set.
        rt->SetRectSize(200, 100);
        // Every glyph 10 wide and 10 high.
        rt->set_font(
            std::make_shared<Engine::Font>("Fixed", std::make_unique<Engine::GlyphServiceFixed>()));
        // Scripts get the same component that rt points to, so the C++ checks after a script see
        // what it wrote.
        lua.SetGlobal("text", rt);
    }
    void TearDown() override { Kiv::KivRichTextParser::emotePngPathFormat = savedFormat; }
};

// Tags take no width: "#Rhello#n world" measures 11 glyphs, 110. At a custom width of 60 it breaks
// into "hello" and "world", each 50 wide, the space at the break not counted, and 20 high. With
// line height 12 and spacing 4 the height is 12 + 4 + 12 = 28.
TEST_F(RichTextLua, ScriptsSetTheTextAndReadTheLayout) {
    lua.DoString(R"lua(
        local rt = text
        assert(rt.fontSize == 28 and rt.maxChars == 1000 and rt.WordBreak == true)
        assert(rt.text == "")
        rt.text = "#Rhello#n world"
        assert(rt.text == "#Rhello#n world")
        assert(rt.preferredWidth == 110, rt.preferredWidth)
        assert(rt.preferredHeight == 10, rt.preferredHeight)

        -- wraps at the rectangle's width, or at a custom width
        rt.isCustomWidthToNewLine = true
        rt.customWidthToNewLine = 60
        assert(rt.preferredHeight == 20 and rt.preferredWidth == 50, rt.preferredWidth)
        rt.horizontalOverflow = KivRichText.HorizontalWrapMode.Overflow
        assert(rt.horizontalOverflow == 1 and rt.preferredHeight == 10)
        rt.horizontalOverflow = KivRichText.HorizontalWrapMode.Wrap

        rt.lineSpacing = 4
        rt.lineHeght = 12
        assert(rt.lineHeght == 12 and rt.preferredHeight == 28, rt.preferredHeight)
        rt.offCharX = 1
        assert(rt.offCharX == 1)

        rt.alignment = KivRichText.TextAnchor.MiddleCenter
        assert(rt.alignment == 4)
        rt.verticalOverflow = KivRichText.VerticalWrapMode.Overflow
        assert(rt.verticalOverflow == KivRichText.VerticalWrapMode.Overflow)

        -- values out of range are brought back
        rt.fontSize = 0
        assert(rt.fontSize == 1)
        rt.maxChars = -5
        assert(rt.maxChars == 0)

        rt.color = Color(1, 0, 0, 0.5)
        assert(rt.color.r == 1 and math.abs(rt.color.a - 128 / 255) < 1e-6)
        rt.isNeedOutLine = true
        rt.outLineColor = Color(0, 1, 0, 1)
        assert(rt.outLineColor.g == 1 and rt.isNeedOutLine)
        rt.showMore = true
        assert(rt.showMore)
        rt.isAutoAdaptiveHeight = true
        assert(rt.isAutoAdaptiveHeight)

        assert(rt.minWidth == 0 and rt.minHeight == 0)
        assert(rt.flexibleWidth == -1 and rt.flexibleHeight == -1 and rt.layoutPriority == 0)
        rt:CalculateLayoutInputHorizontal()
        rt:CalculateLayoutInputVertical()
        rt:CheckLinkDataExist(true)
    )lua",
                 "=richtext");
    // The script wrote 0; the component itself holds the corrected 1.
    EXPECT_EQ(rt->fontSize(), 1);
    // Channels are stored as bytes: alpha 0.5 * 255 = 127.5 is kept as 128, which is why the
    // script compares with 128 / 255 and a tolerance instead of 0.5.
    EXPECT_EQ(rt->color32(), (RT::Color32{255, 0, 0, 128}));
    EXPECT_EQ(rt->alignment(), RT::TextAnchor::MiddleCenter);
}

// Width counts characters, not bytes: two Chinese characters, a space and three letters give 6 *
// 10 = 60, though the UTF-8 string has 10 bytes. With no font the width is 0, and giving the same
// font back restores it without setting the text again.
TEST_F(RichTextLua, FontCanBeTakenAwayAndGivenBack) {
    lua.DoString(R"lua(
        local rt = text
        rt.text = "中文 abc"
        assert(rt.preferredWidth == 60, rt.preferredWidth)
        local font = rt.font
        assert(font ~= nil)
        rt.font = nil
        assert(rt.font == nil and rt.preferredWidth == 0)
        rt.font = font
        assert(rt.font == font and rt.preferredWidth == 60)
    )lua",
                 "=font");
}

TEST_F(RichTextLua, PathFormatsAreSharedStatics) {
    lua.DoString(R"lua(
        assert(KivRichText.emotePngPathFormat == "Assets/Common/Emote/Statics/i{0}.png")
        assert(KivRichText.animEmotePrefabPathFormat == "Assets/Common/Emote/Prefabs/i{0}.prefab")
        assert(KivRichText.cIconPngPathFormat == "trunk/Assets/UI/common/icon/item/{0}.png")
        KivRichText.emotePngPathFormat = "emotes/{0}.png"
        assert(Kiv.KivRichText.emotePngPathFormat == "emotes/{0}.png")
    )lua",
                 "=formats");
    // The script's assignment must reach the parser's own static, not just a field of the Lua
    // table.
    EXPECT_EQ(Kiv::KivRichTextParser::emotePngPathFormat, "emotes/{0}.png");
    // The text is set after the format changed, so its preload entry must use the new path.
    rt->set_text("#200");
    EXPECT_EQ(rt->preLoadAssetDic().count("emotes/200.png"), 1u);
}

// pcall turns each raised error into a false result and a message. In the last pattern "%-" stands
// for a plain hyphen, which is otherwise a repetition sign in Lua patterns.
TEST_F(RichTextLua, BadValuesAreLuaErrors) {
    lua.DoString(R"lua(
        local ok, err = pcall(function() text.fontSize = "big" end)
        assert(not ok and tostring(err):find("number expected"), tostring(err))
        ok, err = pcall(function() text.noSuchSetting = 1 end)
        assert(not ok and tostring(err):find("noSuchSetting"), tostring(err))
        ok, err = pcall(function() text.preferredWidth = 3 end)
        assert(not ok and tostring(err):find("read%-only"), tostring(err))
    )lua",
                 "=errors");
    // rt and the Lua global still refer to the component after this, so the next script reaches a
    // destroyed object and must get an error.
    Engine::DestroyImmediate(rt);
    lua.DoString(R"lua(
        local ok, err = pcall(function() text.text = "x" end)
        assert(not ok, "a destroyed text raises")
    )lua",
                 "=destroyed");
}

}  // namespace
