/*
 * Checks the file, folder, asset bundle and disk space helpers of Util on real files. The fixture
 * points the application's roots into a temporary folder, so code that looks for downloads,
 * packaged files or its cache finds what the test has written there. Tests create files through
 * dir, call Util with full paths from P, and then look at the disk or at the returned values. The
 * host hooks and the disk space probe are shared by the process and are put back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Debug.h"
#include "support/TempDir.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace {

using Engine::Application;
using Kiv::Util;
namespace fs = std::filesystem;

struct UtilFilesTest : ::testing::Test {
    KivTest::TempDir dir;
    // The bundle test relies on these names: downloads are read below persist/resources, built-in
    // files below package/asset_bundle, and copies go to cache/Temp.
    void SetUp() override {
        Application::Reset();
        Application::SetRoots({(dir / "persist").string(), (dir / "package").string(),
                               (dir / "cache").string(), (dir / "app").string()});
    }
    // Hooks that other layers install at start-up stay for the next test.
    Kiv::UtilHost savedHost = Kiv::Util::host();
    void TearDown() override {
        Util::host() = savedHost;
        // A null probe makes GetFreeDiskSpace ask the file system again.
        Util::SetFreeDiskSpaceProbe(nullptr);
        Application::Reset();
    }
    std::string P(const std::string& rel) const { return (dir / rel).string(); }
};

TEST_F(UtilFilesTest, ReadAndWriteWholeFiles) {
    Util::WriteAllTextToFile(P("a.txt"), "中文 text");
    EXPECT_EQ(Util::ReadAllTextFromFile(P("a.txt")), "中文 text");
    // The file already holds a longer text, so reading back exactly three bytes shows that writing
    // replaces the content and does not leave an old tail.
    Util::WriteAllBytesFromFile(P("a.txt"), std::string("\0\1\2", 3));
    EXPECT_EQ(dir.Read("a.txt"), std::string("\0\1\2", 3));
    // Byte-order marks are read, not returned.
    dir.Write("bom8.txt", "\xEF\xBB\xBFhi");
    // FF FE marks UTF-16 with the low byte first. The length is given because the zero bytes would
    // otherwise end the string early.
    dir.Write("bom16.txt", std::string("\xFF\xFEh\0i\0", 6));
    EXPECT_EQ(Util::ReadAllTextFromFile(P("bom8.txt")), "hi");
    EXPECT_EQ(Util::ReadAllTextFromFile(P("bom16.txt")), "hi");

    EXPECT_THROW(Util::ReadAllTextFromFile(P("missing.txt")), std::runtime_error);
    // Writing does not create missing parent folders.
    EXPECT_THROW(Util::WriteAllTextToFile(P("no/such/folder/a.txt"), "x"), std::runtime_error);
    EXPECT_TRUE(Util::IsFileExist(P("a.txt")));
    // The two existence checks exclude each other: a folder is not a file, and a file is not a
    // folder.
    EXPECT_FALSE(Util::IsFileExist(dir.path().string()));
    EXPECT_TRUE(Util::IsDirectoryExist(dir.path().string()));
    EXPECT_FALSE(Util::IsDirectoryExist(P("a.txt")));
}

TEST_F(UtilFilesTest, FolderHelpers) {
    Util::CreateDirectory(P("x/y/z"));
    EXPECT_TRUE(fs::is_directory(P("x/y/z")));
    Util::CreateDirectory(P("x/y/z"));  // again: nothing
    dir.Write("x/y/z/f.txt", "f");
    Util::RemoveDirectory(P("x"));
    EXPECT_FALSE(fs::exists(P("x")));
    Util::RemoveDirectory(P("x"));  // missing: nothing

    dir.Write("d/a.lua", "");
    dir.Write("d/b.txt", "");
    dir.Write("d/sub/c.lua", "");
    dir.Write("d/sub/deeper/d.lua.bak", "");
    // The pattern applies to the whole file name and in subfolders too, so sub/c.lua goes while
    // d.lua.bak, which merely contains .lua, stays.
    Util::DeleteFilesInDirectory(P("d"), "*.lua");
    EXPECT_FALSE(fs::exists(P("d/a.lua")));
    EXPECT_FALSE(fs::exists(P("d/sub/c.lua")));
    EXPECT_TRUE(fs::exists(P("d/b.txt")));
    EXPECT_TRUE(fs::exists(P("d/sub/deeper/d.lua.bak")));
    // Unlike RemoveDirectory, this one treats a missing folder as an error.
    EXPECT_THROW(Util::DeleteFilesInDirectory(P("nothing"), "*"), std::exception);
}

TEST_F(UtilFilesTest, GetFolderFilesListsSubfoldersFirst) {
    for (const char* f : {"r/z.lua", "r/a.lua", "r/b/x.lua", "r/b/x.lua.meta", "r/a/y.lua",
                          "r/a/q/w.lua", "r/notes.txt"})
        dir.Write(f, "");
    // Results are absolute paths with forward slashes, so the expected paths are built from a root
    // in the same form.
    const std::string root = fs::absolute(dir.path() / "r").lexically_normal().generic_string();
    std::vector<std::string> expected;
    // In each folder the subfolders come first in name order, followed by the folder's own files
    // in name order. That is why a/q/w.lua comes before a/y.lua, and the files directly in r come
    // last.
    for (const char* f : {"/a/q/w.lua", "/a/y.lua", "/b/x.lua", "/a.lua", "/z.lua"})
        expected.push_back(root + f);
    EXPECT_EQ(Util::GetFolderFiles(P("r"), ".lua", std::string(".meta")), expected);
    // No ignored part (or an empty one) ignores nothing.
    EXPECT_EQ(Util::GetFolderFiles(P("r"), ".meta", std::nullopt).size(), 1u);
    EXPECT_EQ(Util::GetFolderFiles(P("r"), ".meta", std::string()).size(), 1u);
}

TEST_F(UtilFilesTest, CopyDirectoryNeverOverwrites) {
    dir.Write("src/a.txt", "a");
    dir.Write("src/deep/er/b.txt", "b");
    Util::CopyDirectory(P("src"), P("dst"));
    EXPECT_EQ(dir.Read("dst/a.txt"), "a");
    EXPECT_EQ(dir.Read("dst/deep/er/b.txt"), "b");
    // The target exists from the first copy, so the second must fail even though the files are the
    // same.
    try {
        Util::CopyDirectory(P("src"), P("dst"));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "target " + P("dst") + "is exist");
    }
    // Backslashes in the source name are the same folder.
    Util::CopyDirectory(P("src").append("\\"), P("dst2"));
    EXPECT_EQ(dir.Read("dst2/deep/er/b.txt"), "b");
}

// Builds a bundle with a single text asset; its text tells the test which file was opened.
std::string Bundle(const std::string& text) {
    Engine::BundleWriter w;
    w.Add("Assets/UI/res/config/which.txt", "Engine.TextAsset", text);
    return w.Serialize();
}

// Gives readable text for a missing bundle or asset, so a failed comparison prints something
// instead of crashing. The asset is asked for in lowercase although it was added with capitals, so
// the lookup must bridge that difference.
std::string Which(const std::shared_ptr<Engine::AssetBundle>& bundle) {
    if (!bundle) return "(none)";
    auto text = bundle->LoadAsset<Engine::TextAsset>("assets/ui/res/config/which.txt");
    return text ? text->text() : "(no asset)";
}

TEST_F(UtilFilesTest, LoadSingleAssetBundlePrefersAFreshCopyOfTheDownload) {
    const std::string name = "assets/font_assetbundle";
    const std::string prefix = "KIVPREFIX";
    // The hook tells the loader how many bytes to skip. Here that is 9, the length of KIVPREFIX,
    // so the bundle data begins at offset 9.
    Util::host().bundlePrefixLength = [&](const std::string&) { return uint64_t(prefix.size()); };
    dir.Write("package/asset_bundle/" + name, prefix + Bundle("built-in"));

    auto builtIn = Util::LoadSingleAssetBundle(name);
    EXPECT_EQ(Which(builtIn), "built-in");
    EXPECT_EQ(builtIn->path(), P("package/asset_bundle/" + name));

    // From here both places hold the file and the download wins. It is opened through a copy in
    // the cache, as the path below shows.
    dir.Write("persist/resources/" + name, prefix + Bundle("download 1"));
    auto first = Util::LoadSingleAssetBundle(name);
    EXPECT_EQ(first->path(), P("cache/Temp/" + name));
    // The first bundle is still open while the download changes, which tests that refreshing the
    // copy leaves it alone.
    dir.Write("persist/resources/" + name, prefix + Bundle("download 2, longer"));
    auto second = Util::LoadSingleAssetBundle(name);
    EXPECT_EQ(Which(second), "download 2, longer");  // refreshed on every call
    EXPECT_EQ(Which(first), "download 1");           // an open bundle keeps its own bytes
    first->Unload(true);
    second->Unload(true);
    builtIn->Unload(true);

    // Without the prefix setting the file opens at 0, where this one is no bundle.
    Util::host().assetBundleEncry = [] { return false; };
    // The failures below are expected, so console output is turned off until they are done.
    Engine::Debug::SetConsoleEcho(false);
    EXPECT_EQ(Util::LoadSingleAssetBundle(name), nullptr);
    EXPECT_EQ(Util::LoadSingleAssetBundle("assets/missing"), nullptr);
    // Names that would leave the client's folders are refused before any file is touched.
    for (const char* bad : {"../escape", "/etc/passwd", "a/../../b", "a\\b", "", "C:x"})
        EXPECT_EQ(Util::LoadSingleAssetBundle(bad), nullptr) << bad;
    Engine::Debug::SetConsoleEcho(true);
    // Joined to the cache/Temp folder, "../escape" would have ended up here.
    EXPECT_FALSE(fs::exists(P("cache/escape")));
}

TEST_F(UtilFilesTest, FreeDiskSpaceFromTheFileSystemOrAProbe) {
    EXPECT_GT(Util::GetFreeDiskSpace(dir.path().string()), 0);
    // A folder that does not exist yet is answered for its nearest existing parent.
    EXPECT_GT(Util::GetFreeDiskSpace(P("not/yet/made")), 0);
    // The probe replaces the file system query completely, so even a path that need not exist gets
    // its number.
    Util::SetFreeDiskSpaceProbe([](const std::string&) { return int64_t(1234); });
    EXPECT_EQ(Util::GetFreeDiskSpace("/anything"), 1234);
}

}  // namespace
