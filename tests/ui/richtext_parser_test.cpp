/*
 * Feeds markup to the rich text parser and checks what comes back: the rewritten text, a mask with
 * one entry per character, the tag parameters and the assets to preload. Most rules sit in a table
 * of cases, whose mask and parameters are folded into a list of tags that can be compared and
 * printed. Further tests cover refused asset paths, repeated parses, the path format and the small
 * classifying functions. The path format, the debugger list and the console echo are shared beyond
 * a single test, so the tests that change them also put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/ui/FontUtf8.h"
#include "ui/KivRichTextParser.h"
#include "util/Debugger.h"

namespace {

using Kiv::KivRichTextParser;
using P = KivRichTextParser;

// Keeps the messages in the order they arrive, so a test can count them and look into a particular
// one.
struct LogRecorder : Kiv::IDebugger {
    std::vector<std::string> messages;
    void Message(const Kiv::LogEventArgs& e) override { messages.push_back(e.Message); }
};

// One decoded tag. The index and length count characters of the rewritten text, not of the input:
// in "#Rred#n" the "#n" is at 15, because "#R" has grown to the 12 characters of "#C(FF0000FF)".
struct Tag {
    int index;
    int code;
    int length;
    std::string param;
    bool operator==(const Tag& o) const {
        return std::tie(index, code, length, param) == std::tie(o.index, o.code, o.length, o.param);
    }
};

// gtest finds this operator through the type's namespace and uses it to print both lists when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Tag& t) {
    return os << "{" << t.index << ", " << t.code << ", " << t.length << ", \"" << t.param << "\"}";
}

// The tags as the layout reads them: mask entries decoded, with their parameters.
std::vector<Tag> Tags(const P::Mask& mask, const P::Params& params) {
    std::vector<Tag> tags;
    for (size_t i = 0; i < mask.size(); ++i) {
        // Zero means that no tag starts at this character: it is plain text or lies further inside
        // a tag.
        if (mask[i] == 0) continue;
        auto it = params.find(int(i));
        // An entry is the tag's code plus its length, and the codes are multiples of 100. For a
        // colour, 20012 / 100 * 100 gives 20000 by integer division and 20012 % 100 gives 12.
        tags.push_back(Tag{int(i), mask[i] / P::RICHTEXT_MULL_BASE * P::RICHTEXT_MULL_BASE,
                           mask[i] % P::RICHTEXT_MULL_BASE,
                           it == params.end() ? "<none>" : it->second});
    }
    return tags;
}

struct Case {
    const char* name;
    std::string input;
    std::string parsed;
    std::vector<Tag> tags;
    // Maps each path to its kind, so an asset used several times in a text is listed once: 10000
    // for a static emote, 10100 for an emote prefab, 10200 for an image, 20700 for an item icon.
    P::PreloadAssets preload;
};

// Emote numbers are padded to three digits before they go into the path, so "#5", "#05" and "#005"
// share this prefab.
const std::string kPrefab5 = "Assets/Common/Emote/Prefabs/i005.prefab";

// Each expected text ends in a line break that the parser adds, even for empty input. Shorthands
// such as "#R" and "#r" are replaced before tags are located, so the expected indexes refer to the
// replaced text.
std::vector<Case> MarkupCases() {
    // "#c(" + 95 + ")" is 99 characters, the longest length that fits below the next code. With 96
    // the length would be 100, and 20100 + 100 would read as 20200, an underline of length 0; such
    // a link therefore stays text.
    const std::string long95(95, 'x'), long96(96, 'x');
    const std::string path87 = std::string(87, 'p');  // "#o(res:" + 87 + ".png" + ")" = 99
    // A shorthand takes at most one "()" with it and its result is not scanned again: "#n()()"
    // leaves "#n()". A colour needs 8 digits, or 16 for a gradient. An item icon takes four
    // digits, so the 5 of "#12345" remains as text.
    return {
        {"line breaks", "a#r()b#rc", "a\nb\nc\n", {}, {}},
        {"end shorthand", "#n()", "#n\n", {{0, 20600, 2, "#n"}}, {}},
        {"shorthands are replaced once",
         "#n()() #r()() ##r #R#G",
         "#n() \n() #\n #C(FF0000FF)#C(81d371FF)\n",
         {{0, 20600, 2, "#n"}, {12, 20000, 12, "FF0000FF"}, {24, 20000, 12, "81d371FF"}},
         {}},
        {"red and end",
         "#Rred#n",
         "#C(FF0000FF)red#n\n",
         {{0, 20000, 12, "FF0000FF"}, {15, 20600, 2, "#n"}},
         {}},
        {"gradient",
         "#C(FF000080FFFF0080)",
         "#C(FF000080FFFF0080)\n",
         {{0, 20000, 20, "FF000080FFFF0080"}},
         {}},
        {"colour of 4 digits is text", "#C(FF00)", "#C(FF00)\n", {}, {}},
        {"colour of 12 digits is text", "#C(FF00FF00FF00)", "#C(FF00FF00FF00)\n", {}, {}},
        {"colour end", "a#C()", "a#C()\n", {{1, 20400, 4, "#C()"}}, {}},
        {"link",
         "#c(shop:12)buy#c()",
         "#c(shop:12)buy#c()\n",
         {{0, 20100, 11, "shop:12"}, {14, 20300, 4, "#c()"}},
         {}},
        {"link over a line break", "#c(a#rb)x", "#c(a\nb)x\n", {{0, 20100, 7, "a\nb"}}, {}},
        {"underline", "#u()x#n", "#u()x#n\n", {{0, 20200, 4, "#u()"}, {5, 20600, 2, "#n"}}, {}},
        {"emote spellings preload once",
         "#5#05#005#o(emote:005)",
         "#5#05#005#o(emote:005)\n",
         {{0, 10000, 2, "005"}, {2, 10000, 3, "005"}, {5, 10000, 4, "005"}, {9, 10000, 13, "005"}},
         {{kPrefab5, 10100}}},
        {"static emote",
         "#120",
         "#120\n",
         {{0, 10000, 4, "120"}},
         {{"Assets/Common/Emote/Statics/i120.png", 10000}}},
        {"emote zero is static",
         "#0",
         "#0\n",
         {{0, 10000, 2, "000"}},
         {{"Assets/Common/Emote/Statics/i000.png", 10000}}},
        {"two digits padded",
         "#12",
         "#12\n",
         {{0, 10000, 3, "012"}},
         {{"Assets/Common/Emote/Prefabs/i012.prefab", 10100}}},
        {"four digits below 1000",
         "#0042#0123",
         "#0042#0123\n",
         {{0, 10000, 5, "042"}, {5, 10000, 5, "0123"}},
         {{"Assets/Common/Emote/Prefabs/i042.prefab", 10100},
          {"Assets/Common/Emote/Statics/i0123.png", 10000}}},
        {"item icon",
         "#1001",
         "#1001\n",
         {{0, 20700, 5, "1001"}},
         {{"trunk/Assets/UI/common/icon/item/1001.png", 20700}}},
        {"icon takes four digits",
         "#12345",
         "#12345\n",
         {{0, 20700, 5, "1234"}},
         {{"trunk/Assets/UI/common/icon/item/1234.png", 20700}}},
        {"emote by name of two digits is text", "#o(emote:12)", "#o(emote:12)\n", {}, {}},
        {"#red is a line break", "#red", "\ned\n", {}, {}},
        {"#Red is red", "#Red", "#C(FF0000FF)ed\n", {{0, 20000, 12, "FF0000FF"}}, {}},
        {"colour shorthands",
         "#G#B#Y#W#P#black#cyan",
         "#C(81d371FF)#C(5acad1FF)#C(FFFF00FF)#C(fbf7dcFF)#C(a796afFF)#C(000000FF)#C(00FFFFFF)\n",
         {{0, 20000, 12, "81d371FF"},
          {12, 20000, 12, "5acad1FF"},
          {24, 20000, 12, "FFFF00FF"},
          {36, 20000, 12, "fbf7dcFF"},
          {48, 20000, 12, "a796afFF"},
          {60, 20000, 12, "000000FF"},
          {72, 20000, 12, "00FFFFFF"}},
         {}},
        {"no escape for #", "#nice #x", "#nice #x\n", {{0, 20600, 2, "#n"}}, {}},
        {"two images on a line",
         "#o(res:A/a.png) and #o(res:B/b.png)",
         "#o(res:A/a.png) and #o(res:B/b.png)\n",
         {{0, 10200, 15, "A/a.png"}, {20, 10200, 15, "B/b.png"}},
         {{"A/a.png", 10200}, {"B/b.png", 10200}}},
        {"image path stops at a colon",
         "#o(res:ui:x.png)",
         "#o(res:ui:x.png)\n",
         {{0, 10200, 16, "ui"}},
         {{"ui", 10200}}},
        {"image path never spans a line break", "#o(res:a#rb.png)", "#o(res:a\nb.png)\n", {}, {}},
        {"tag inside a link argument",
         "#c(#5)",
         "#c(#5)\n",
         {{0, 20100, 6, "#5"}, {3, 10000, 2, "005"}},
         {{kPrefab5, 10100}}},
        {"link argument ends at the first )",
         "#c(#C(FF0000FF))",
         "#c(#C(FF0000FF))\n",
         {{0, 20100, 15, "#C(FF0000FF"}, {3, 20000, 12, "FF0000FF"}},
         {}},
        {"unterminated tags are text",
         "#c(abc #C(FF0000FF #u( #o(res:a.png #o(emote:005",
         "#c(abc #C(FF0000FF #u( #o(res:a.png #o(emote:005\n",
         {},
         {}},
        {"empty link argument is a link end", "#c()", "#c()\n", {{0, 20300, 4, "#c()"}}, {}},
        {"longest link fits the mask",
         "#c(" + long95 + ")",
         "#c(" + long95 + ")\n",
         {{0, 20100, 99, long95}},
         {}},
        {"link of 100 characters is text", "#c(" + long96 + ")", "#c(" + long96 + ")\n", {}, {}},
        {"too long link leaves its inner tags",
         "#c(#n" + std::string(94, 'y') + ")",
         "#c(#n" + std::string(94, 'y') + ")\n",
         {{3, 20600, 2, "#n"}},
         {}},
        {"longest image fits the mask",
         "#o(res:" + path87 + ".png)",
         "#o(res:" + path87 + ".png)\n",
         {{0, 10200, 99, path87 + ".png"}},
         {{path87 + ".png", 10200}}},
        {"too long image is text and not loaded",
         "#o(res:p" + path87 + ".png)",
         "#o(res:p" + path87 + ".png)\n",
         {},
         {}},
        {"CJK and emoji count as one character each",
         "中文#R红色#n😀#5",
         "中文#C(FF0000FF)红色#n😀#5\n",
         {{2, 20000, 12, "FF0000FF"}, {16, 20600, 2, "#n"}, {19, 10000, 2, "005"}},
         {{kPrefab5, 10100}}},
        {"CJK link argument",
         "#c(商店:中)买#c()",
         "#c(商店:中)买#c()\n",
         {{0, 20100, 8, "商店:中"}, {9, 20300, 4, "#c()"}},
         {}},
        {"only ASCII digits", "#１２ #٣", "#１２ #٣\n", {}, {}},
        {"empty text", "", "\n", {}, {}},
    };
}

TEST(RichTextParserTest, MarkupTable) {
    Engine::Debug::SetConsoleEcho(false);
    // One parser serves the whole table, so anything left over from an earlier case would show up
    // in a later one.
    KivRichTextParser parser;
    for (const Case& c : MarkupCases()) {
        // Adds the case name to a failure, which otherwise would point only to the shared loop.
        SCOPED_TRACE(c.name);
        P::Mask mask;
        P::Params params;
        P::PreloadAssets preload;
        // In UTF-32 each code point is one element, so mask indexes count Chinese characters and
        // emoji as one. In the mixed case the emoji sits at 18 and "#5" starts at 19.
        std::u32string parsed = parser.Parse(Engine::Utf8ToUtf32(c.input), mask, params, preload);
        EXPECT_EQ(Engine::Utf32ToUtf8(parsed), c.parsed);
        // The mask covers the added line break too. A mismatch ends the test here, since the tag
        // indexes would no longer match the text.
        ASSERT_EQ(mask.size(), parsed.size());
        EXPECT_EQ(Tags(mask, params), c.tags);
        EXPECT_EQ(params.size(), c.tags.size());  // parameters only at tag starts
        EXPECT_EQ(preload, c.preload);
        // The parser also keeps the results of its last parse, and they must equal what it handed
        // out.
        EXPECT_EQ(parser.mask(), mask);
        EXPECT_EQ(parser.preLoadAsset(), preload);
    }
    Engine::Debug::SetConsoleEcho(true);
}

// A refused image path must leave no preload entry and no tag, so the markup stays text, and must
// log exactly one message.
TEST(RichTextParserTest, AssetPathsFromTextStayInsideTheAssets) {
    auto recorder = std::make_shared<LogRecorder>();
    Kiv::Debugger::AddDebugger(recorder);
    auto& logged = recorder->messages;
    KivRichTextParser parser;
    // The entry with an embedded zero is built with an explicit length; from a plain character
    // pointer the string would end at that zero.
    const std::vector<std::string> refused = {
        "#o(res:../secret.png)", "#o(res:a/../../b.png)", "#o(res:/etc/x.png)",
        "#o(res:a\\b.png)",      "#o(res:..\\x.png)",     std::string("#o(res:a\0b.png)", 16),
        "#o(res::x.png)",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        P::Mask mask;
        P::Params params;
        P::PreloadAssets preload;
        parser.Parse(Engine::Utf8ToUtf32(text), mask, params, preload);
        EXPECT_TRUE(preload.empty());
        EXPECT_TRUE(Tags(mask, params).empty());
    }
    // The local pointer still owns the recorder, so the reference to its messages stays valid
    // after the removal.
    Kiv::Debugger::RemoveDebugger(recorder);
    // Must hold before logged[0] is read; with no messages that access would be out of range.
    ASSERT_EQ(logged.size(), refused.size());
    EXPECT_NE(logged[0].find("../secret.png"), std::string::npos);

    // Two dots count only as a whole path segment: "a..b/c.png" is accepted, while "a/.." below is
    // not. A leading "./" is accepted as well.
    for (const char* ok : {"a.png", "UI/icons/x.png", "a..b/c.png", "./x.png"})
        EXPECT_TRUE(P::IsSafeAssetPath(ok)) << ok;
    // Also rejected are an empty path, a leading slash, a drive letter with or without a slash,
    // and a backslash.
    for (const char* bad : {"", "/a.png", "C:/a.png", "c:a.png", "..", "a/..", "a\\b"})
        EXPECT_FALSE(P::IsSafeAssetPath(bad)) << bad;
}

TEST(RichTextParserTest, ResultsAreFreshOnEveryParse) {
    KivRichTextParser parser;
    P::Mask mask1, mask2;
    P::Params params1, params2;
    P::PreloadAssets preload1, preload2;
    parser.Parse(U"#5 #Rred", mask1, params1, preload1);
    parser.Parse(U"plain", mask2, params2, preload2);
    // "#5 " is 3 characters, the expanded colour 12, "red" 3 and the added line break 1: 19 in
    // all.
    EXPECT_EQ(mask1.size(), 19u);
    // Five letters and the line break, with no tag among them.
    EXPECT_EQ(mask2, P::Mask(6, 0));
    EXPECT_TRUE(params2.empty());
    EXPECT_TRUE(preload2.empty());
    EXPECT_EQ(params1.size(), 2u);  // the first results are untouched
}

TEST(RichTextParserTest, PathFormatsAreShared) {
    const std::string saved = P::emotePngPathFormat;
    // The placeholder may stand in the middle of a path, here as a folder name.
    P::emotePngPathFormat = "emotes/{0}/big.png";
    KivRichTextParser parser;
    P::Mask mask;
    P::Params params;
    P::PreloadAssets preload;
    parser.Parse(U"#200", mask, params, preload);
    // Put back right after the parse, which has already built its paths, so later tests see the
    // old format.
    P::emotePngPathFormat = saved;
    EXPECT_EQ(preload, (P::PreloadAssets{{"emotes/200/big.png", 10000}}));
}

TEST(RichTextParserTest, EmoteTypesAndPunctuation) {
    // The values sit on both sides of each limit: 1 to 99 gives a prefab emote, 100 to 999 a
    // static one, and 1000 or a negative number gives -9999.
    const std::vector<std::pair<int, int>> types = {
        {0, P::RICHTEXT_UNKNOWN},
        {1, 10100},
        {99, 10100},
        {100, 10000},
        {999, 10000},
        {1000, -9999},
        {-5, -9999},
    };
    for (auto [idx, type] : types) EXPECT_EQ(P::GetEmoteType(idx), type) << idx;
    // Both the ASCII marks and their full-width forms count, the latter being several bytes long
    // in UTF-8.
    for (const char* mark : {"[", "【", "】", "]", "~", "!", "！", "@", "#", ",", "，", ".", "。"})
        EXPECT_TRUE(P::IsPunctuation(std::string_view(mark))) << mark;
    // The argument must be exactly one listed mark: "!!" fails although "!" passes, and so does
    // the empty string.
    for (const char* other : {"a", "?", "、", "", "!!", " "})
        EXPECT_FALSE(P::IsPunctuation(std::string_view(other))) << other;
    KivRichTextParser parser;
    // A parser that has not parsed anything yet has an empty log.
    EXPECT_EQ(parser.GetLog(), "");
}

}  // namespace
