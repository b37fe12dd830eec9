// Asset-relative paths, searches by name and wildcard, and saving through FileUtility.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "support/TempDir.h"
#include "util/FileUtility.h"

namespace {

using Kiv::FileUtility;

// Points the three application roots at separate folders of one temporary directory, so each path
// in a result shows which root it came from. The platform starts as Android, where resources are
// looked up in the persistent data folder.
struct FileUtilityTest : ::testing::Test {
    KivTest::TempDir dir;
    std::string root;  // the persistent data path
    void SetUp() override {
        Engine::Application::Roots roots;
        roots.persistentData = (dir.path() / "persist").string();
        roots.streamingAssets = (dir.path() / "streaming").string();
        roots.data = (dir.path() / "data").string();
        Engine::Application::SetRoots(roots);
        Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
        // The resources root is kept after its first use, so it has to be forgotten whenever the
        // roots or the platform change.
        FileUtility::ResetResourcesRootPath();
        root = roots.persistentData;
    }
    void TearDown() override {
        // Without this, the next user of FileUtility would still get a root inside the deleted
        // temporary directory.
        FileUtility::ResetResourcesRootPath();
        Engine::Application::Reset();
    }
};

TEST_F(FileUtilityTest, RootsPerPlatform) {
    EXPECT_EQ(FileUtility::GetResourcesRootPath(), root + "/");
    // Without the reset the Android root would still be returned after the switch to the editor.
    FileUtility::ResetResourcesRootPath();
    Engine::Application::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    EXPECT_EQ(FileUtility::GetResourcesRootPath(), (dir.path() / "streaming").string() + "/");
    FileUtility::ResetResourcesRootPath();
    Engine::Application::SetPlatform(Engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(FileUtility::GetResourcesRootPath(), "") << "other platforms have no root";
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    // No reset comes before this call: an empty root is not kept, so the next request works it out
    // anew.
    EXPECT_EQ(FileUtility::GetResourcesRootPath(), root + "/") << "and it is computed again";
}

TEST_F(FileUtilityTest, PathConversions) {
    // The root ends in a slash and the part after "Assets" begins with one, which gives the double
    // slash. The tests expect it as it is.
    EXPECT_EQ(FileUtility::PathToFullPath("Assets/UI/a.txt"), root + "//UI/a.txt");
    // Whatever stands ahead of "Assets" is dropped, and backslashes become slashes.
    EXPECT_EQ(FileUtility::PathToFullPath("x\\Assets\\UI\\a.txt"), root + "//UI/a.txt");
    // A path that already starts with the root keeps it, and only its separators are changed.
    EXPECT_EQ(FileUtility::PathToFullPath(root + "/UI\\a.txt"), root + "/UI/a.txt");
    EXPECT_EQ(FileUtility::PathToAssetsPath("/abs/Assets/UI/a.txt"), "Assets/UI/a.txt");
    // With no "Assets" in it, the path comes back unchanged.
    EXPECT_EQ(FileUtility::PathToAssetsPath("no/root.txt"), "no/root.txt");
}

TEST_F(FileUtilityTest, LoadSaveAndFolders) {
    // A missing file gives an empty text rather than an exception, so a caller cannot tell it from
    // an empty file by the text alone.
    EXPECT_EQ(FileUtility::LoadFileText("Assets/Effects/none.json"), "");
    EXPECT_FALSE(FileUtility::FileExists("Assets/Effects/none.json"));
    EXPECT_EQ(FileUtility::GetDirPath("Assets/Effects/none.json"), "");
    std::string full = FileUtility::PathToFullPath("Assets/Effects/e.json");
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    EXPECT_TRUE(FileUtility::SaveFile(full, "{\"a\":1}", false));
    // With false as the last argument the text is appended, and each save ends with a newline. The
    // two saves therefore read back as two lines.
    EXPECT_TRUE(FileUtility::SaveFile(full, "more", false));
    EXPECT_EQ(FileUtility::LoadFileText("Assets/Effects/e.json"), "{\"a\":1}\nmore\n");
    // With true the old content is replaced, so neither earlier line is left.
    EXPECT_TRUE(FileUtility::SaveFile(full, "{\"a\":2}", true));
    EXPECT_EQ(FileUtility::LoadFileText("Assets/Effects/e.json"), "{\"a\":2}\n");
    EXPECT_EQ(FileUtility::GetDirPath("Assets/Effects/e.json"), "Assets/Effects");

    auto obj = FileUtility::LoadObjects<nlohmann::json>("Assets/Effects/e.json");
    ASSERT_TRUE(obj);
    EXPECT_EQ((*obj)["a"], 2);
    // An empty path and a missing file both give an empty result, which callers must check before
    // dereferencing.
    EXPECT_FALSE(FileUtility::LoadObjects<nlohmann::json>(""));
    EXPECT_FALSE(FileUtility::LoadObjects<nlohmann::json>("Assets/Effects/none.json"));
}

TEST_F(FileUtilityTest, SearchesFollowTheFilterOrder) {
    KivTest::TempDir& d = dir;
    for (const char* f : {"persist/Prefabs/a/hero_red_big.prefab",
                          "persist/Prefabs/b/big_red_hero.prefab", "persist/Prefabs/hero_red.txt",
                          "persist/Prefabs/c/hero.prefab", "persist/Prefabs/c/d/boss.fx.json"})
        d.Write(f, "x");
    // The file name must contain filter first and then the entries of further in the given order.
    // An empty expected value means that nothing is found.
    struct Case {
        std::string filter;
        std::vector<std::string> further;
        std::string expected;
    };
    // On a phone the resources root holds no "Assets", so found files come back as full paths,
    // which the loaders accept as they are.
    auto found = [this](const std::string& rel) { return rel.empty() ? rel : root + "//" + rel; };
    // For "red" then "hero", hero_red_big fails because its hero comes before red, while
    // big_red_hero fits. For "red", "big", "hero" neither name has all three in that order. "boss"
    // finds nothing because this search takes only .prefab files, which also rules out
    // hero_red.txt.
    const Case cases[] = {
        {"hero", {"red", "big"}, "Prefabs/a/hero_red_big.prefab"},
        {"big", {"red", "hero"}, "Prefabs/b/big_red_hero.prefab"},
        {"red", {"hero"}, "Prefabs/b/big_red_hero.prefab"},
        {"red", {"big", "hero"}, ""},
        {"hero", {}, "Prefabs/a/hero_red_big.prefab"},
        {"boss", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUtility::SearchDirFilePath("Assets/Prefabs", c.filter, c.further),
                  found(c.expected))
            << c.filter;
    EXPECT_EQ(FileUtility::SearchDirFilePath("Assets/Missing", "hero"), "");

    // The last argument turns off the descent into subfolders. Prefabs itself holds only
    // hero_red.txt, so there is no match until the search starts in c.
    EXPECT_EQ(FileUtility::GetFileInDir("Assets/Prefabs", "hero", false), "");
    EXPECT_EQ(FileUtility::GetFileInDir("Assets/Prefabs/c", "hero", false),
              found("Prefabs/c/hero.prefab"));
    // The last argument asks for the exact name: "boss.fx" plus ".json" fits the file, whereas
    // "oss" fits only as a part of the name, with false. Both searches go down into subfolders.
    EXPECT_EQ(FileUtility::FindAssetsPath("Assets/Prefabs", "boss.fx", ".json", true),
              found("Prefabs/c/d/boss.fx.json"));
    EXPECT_EQ(FileUtility::FindAssetsPath("Assets/Prefabs", "oss", ".json", false),
              found("Prefabs/c/d/boss.fx.json"));
    EXPECT_TRUE(FileUtility::FileExists(found("Prefabs/c/hero.prefab")));
    EXPECT_EQ(FileUtility::FindAssetsPath("Assets/Prefabs", "oss", ".json", true), "");
    EXPECT_EQ(FileUtility::FindAssetsPath("Assets/None", "boss", ".json", false), "");

    d.Write("data/cfg/x.lua", "1");
    d.Write("data/cfg/sub/y.lua", "2");
    d.Write("data/cfg/z.txt", "3");
    auto lua = FileUtility::FindFilesByExtName("cfg", ".lua");
    // The folder is taken relative to the data root, and z.txt is left out by its extension. The
    // file directly in cfg comes before the one in its subfolder.
    ASSERT_EQ(lua.size(), 2u);
    EXPECT_EQ(lua[0], (dir.path() / "data/cfg/x.lua").string());
    EXPECT_EQ(lua[1], (dir.path() / "data/cfg/sub/y.lua").string());
    EXPECT_TRUE(FileUtility::FindFilesByExtName("nothing", ".lua").empty());
}

// A pattern has to cover the whole name, which is why "**.prefab" rejects "a.prefab.meta". A star
// may stand for nothing, two stars act like one, and a question mark takes exactly one character.
TEST(FilePatternTest, Wildcards) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The last row has many stars and a long name that lacks the final b. A matcher that tried
    // every way of splitting the name among the stars would take far too long to reach its false.
    const Case cases[] = {
        {"**.prefab", "a.prefab", true},
        {"**.prefab", "a.prefab.meta", false},
        {"*a*b*", "xaybz", true},
        {"*a*b*", "xbya", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"*", "", true},
        {"", "a", false},
        {"**x**y**z**.prefab", "0x1y2z3.prefab", true},
        {"*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUtility::MatchPattern(c.pattern, c.name), c.match)
            << c.pattern << " " << c.name;
}

}  // namespace
