// The bundle prefix, the catalogue codec and the bundle list.
#include <gtest/gtest.h>

#include "resources/ABList.h"
#include "resources/AssetList.h"
#include "resources/EncryRes.h"
#include "util/Debugger.h"

using namespace Kiv;

namespace {

// Checks three formats without a running engine. A bundle's prefix length is worked out from its
// name alone, so writer and reader agree on it without storing it. The asset catalogue goes from
// JSON through gzip to Base64 and back, and the tests feed bad input to each of those stages. The
// bundle list is plain JSON. Both lists report a wrong JSON shape as an empty result, while a
// catalogue that cannot be unpacked throws.
TEST(EncryResTest, OffsetFollowsTheNameLengthModFour) {
    struct Case {
        const char* name;
        int offset;
    } cases[] = {
        {"assets/code/shaders_assetbundle", 13},  // 31 bytes
        {"asset_bundle", 10},                     // 12 bytes
        {"assets\\code\\shaders_assetbundle", 13},
        {"a", 11},
        {"ab", 12},
        {"abc", 13},
        {"abcd", 10},
        {"assets/i18n/text_assetbundle.english", 10 + 36 % 4},
        {"assets/ui/界面_assetbundle",
         10 + int(std::string("assets/ui/界面_assetbundle").size()) % 4},
    };
    for (const auto& c : cases) {
        // The length is 10 plus the name's byte count modulo 4: 31 bytes give 10 + 3 = 13, and 12
        // bytes give 10 + 0 = 10.
        EXPECT_EQ(EncryRes::GetEncryLength(c.name), c.offset) << c.name;
        std::string prefix = EncryRes::GenEncryBytes(c.name);
        ASSERT_EQ(int(prefix.size()), c.offset) << c.name;
        // The marker is the last ten bytes of the prefix. Padding of zero to three characters
        // comes before it, so "a" has one padding character and then the marker.
        EXPECT_TRUE(EncryRes::IsFileEncryed(prefix.substr(prefix.size() - 10))) << c.name;
        for (char ch : prefix.substr(0, prefix.size() - 10))
            EXPECT_NE(EncryRes::chars.find(ch), std::string::npos);
    }
    EXPECT_EQ(EncryRes::chars.size(), 91u);
    // A remainder by 0 is undefined in C++, so a zero second argument needs a result of its own:
    // the whole name length, 6.
    EXPECT_EQ(EncryRes::PaddingLength("abcdef", 0), 6);
    EXPECT_EQ(EncryRes::PaddingLength("abcdef", -1), 0);
    // The same second argument must give the same bytes, otherwise packing could not be
    // repeatable.
    EXPECT_EQ(EncryRes::GenEncryBytes("abc", 7), EncryRes::GenEncryBytes("abc", 7));
    // This text is ten bytes long like the marker, so it has to be refused for its content and not
    // for its length.
    EXPECT_FALSE(EncryRes::IsFileEncryed("KIV.B3.rex"));
}

TEST(AssetListTest, RoundTripKeepsMemberOrder) {
    AssetList list;
    list.platform = "android";
    // The entries are deliberately unsorted, z before a, so a container that sorts its keys would
    // fail the comparison at the end.
    list.files = {{"assets/z.prefab", "assets/z_assetbundle"},
                  {"assets/a.prefab", "assets/a_assetbundle"},
                  {"assets/code/shaders/x.shader", "assets/code/shaders_assetbundle"},
                  {"assets/中文/名.bytes", "assets/中文_assetbundle"}};
    std::string text = list.Encode();
    EXPECT_EQ(text, list.Encode());  // deterministic
    auto gz = AssetList::FromBase64(text);
    ASSERT_TRUE(gz);
    // 1f 8b is the gzip signature, which shows that the Base64 layer wraps a gzip stream and not
    // bare JSON.
    EXPECT_EQ(uint8_t((*gz)[0]), 0x1f);
    EXPECT_EQ(uint8_t((*gz)[1]), 0x8b);
    // The added newline checks that a catalogue ending in a line break still decodes.
    auto back = AssetList::Decode(text + "\n");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->platform, "android");
    EXPECT_EQ(back->files, list.files);
}

TEST(AssetListTest, JsonShapes) {
    struct Case {
        const char* json;
        bool ok;
        size_t files;
    } cases[] = {
        {R"({"platform":"android","files":{"a":"x","b":"y"}})", true, 2},
        {R"({"files":{}})", true, 0},
        {R"({})", true, 0},
        {R"({"files":null,"platform":null})", true, 0},
        {R"({"other":{"deep":[1,{"x":2}]},"files":{"a":"x"}})", true, 1},
        {R"({"files":{"a":"x","a":"z"}})", true, 2},
        {R"(null)", false, 0},
        {R"([])", false, 0},
        {R"("text")", false, 0},
        {R"({"files":[]})", false, 0},
        {R"({"files":{"a":1}})", false, 0},
        {R"({"files":{"a":{"b":"c"}}})", false, 0},
        {R"({"files":"x"})", false, 0},
        {R"({"files":{"a":"x"})", false, 0},
    };
    for (const auto& c : cases) {
        auto list = AssetList::FromJson(c.json);
        // Absent or null members count as empty and unknown ones are skipped, but a files member
        // of another type, a non-string value or a missing closing brace rejects the whole text.
        EXPECT_EQ(bool(list), c.ok) << c.json;
        if (list) {
            EXPECT_EQ(list->files.size(), c.files) << c.json;
        }
    }
    // A repeated key keeps both entries in their order, so the second one still holds "z".
    EXPECT_EQ(AssetList::FromJson(R"({"files":{"a":"x","a":"z"}})")->files[1].second, "z");
}

TEST(AssetListTest, UndecodableTextIsLoggedAndThrows) {
    struct Sink : IDebugger {
        std::vector<std::string> lines;
        void Message(const LogEventArgs& e) override { lines.push_back(e.Message); }
    };
    auto sink = std::make_shared<Sink>();
    Debugger::AddDebugger(sink);
    EXPECT_THROW(AssetList::Decode("not base64!"), std::exception);
    ASSERT_FALSE(sink->lines.empty());
    // The log line carries the undecodable input itself after the fixed lead.
    EXPECT_EQ(sink->lines.back(), "Decompress---->>>>not base64!");
    // Base64 of something that is not gzip, and a truncated stream.
    EXPECT_THROW(AssetList::Decode(AssetList::ToBase64("plain")), std::exception);
    std::string gz = AssetList::Gzip(R"({"files":{}})");
    EXPECT_THROW(AssetList::Decode(AssetList::ToBase64(gz.substr(0, gz.size() / 2))),
                 std::exception);
    // Valid gzip of the wrong JSON shape is not an exception: the caller asserts.
    EXPECT_FALSE(AssetList::Decode(AssetList::ToBase64(AssetList::Gzip("[1]"))));
    // The debugger list outlives this test, so the sink is taken out again.
    Debugger::RemoveDebugger(sink);
}

TEST(AssetListTest, GunzipStopsAtItsLimit) {
    std::string big(1 << 20, 'a');
    // The limit applies to the unpacked size: 1,048,576 bytes against 1000. The default limit
    // below has to let the same data through.
    EXPECT_THROW(AssetList::Gunzip(AssetList::Gzip(big), 1000), std::exception);
    EXPECT_EQ(AssetList::Gunzip(AssetList::Gzip(big)), big);
}

TEST(ABListTest, RoundTripAndBadShapes) {
    ABList list;
    list.platform = "android";
    // 5000000000 does not fit in 32 bits, so a size narrowed on the way through JSON would break
    // the round trip.
    list.files["assets/a_assetbundle"] = {"0123456789abcdef0123456789abcdef", 5000000000, "art"};
    list.files["assets/b_assetbundle"] = {"ffffffffffffffffffffffffffffffff", 3, ""};
    auto back = ABList::FromJson(list.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->files, list.files);
    // The first quote in the output must open this key, which makes it the first member of the
    // object.
    EXPECT_EQ(list.ToJson().find("\"kABListFileName\""), list.ToJson().find('"'));
    // A null entry is dropped and the list stays valid, whereas a number in the same place rejects
    // the list below.
    EXPECT_TRUE(ABList::FromJson(R"({"files":{"a":null}})")->files.empty());
    for (const char* bad :
         {"", "[]", R"({"files":[]})", R"({"files":{"a":1}})", R"({"files":{"a":{"size":"big"}}})"})
        EXPECT_FALSE(ABList::FromJson(bad)) << bad;
}

}  // namespace
