/*
 * Checks how Util builds paths, asset names and URLs. The results depend on three static sources:
 * the roots and the platform held by Application, and the hooks in Util::host(). The fixture sets
 * the roots to a temporary folder and restores the rest afterwards; tests change the platform or a
 * hook and call again, which shows that the values are read at call time and not stored.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/app/Application.h"
#include "support/TempDir.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace {

using Engine::Application;
using Engine::RuntimePlatform;
using Kiv::Util;

// Keeps the whole event and not just its text, because a test below also checks the level.
struct Recorder : Kiv::IDebugger {
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
};

// The recorder is shared with Debugger, so TearDown has to unregister it; otherwise it would go on
// receiving messages from later tests. The hooks are copied at construction and put back at the
// end.
struct UtilPathsTest : ::testing::Test {
    KivTest::TempDir dir;
    std::shared_ptr<Recorder> log = std::make_shared<Recorder>();
    void SetUp() override {
        Application::Reset();
        Application::SetRoots({(dir / "persist").string(), (dir / "package").string(),
                               (dir / "cache").string(), (dir / "app").string()});
        Kiv::Debugger::AddDebugger(log);
    }
    // Hooks that other layers install at start-up stay for the next test.
    Kiv::UtilHost savedHost = Kiv::Util::host();
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Util::host() = savedHost;
        Application::Reset();
    }
};

TEST_F(UtilPathsTest, CombinePathJoinsWithOneSlash) {
    struct Case {
        std::vector<std::string> parts;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"a\\b\\c"}, "a/b/c"},
        {{"a", "b"}, "a/b"},
        {{"a/", "/b"}, "a/b"},
        {{"a/", "b/", "c"}, "a/b/c"},
        {{"C:\\x", "y"}, "C:/x/y"},
        {{"http://h:8888/", "release", "/android"}, "http://h:8888/release/android"},
        {{"a//", "b"}, "a//b"},
    };
    // Each row is copied because the table is const and CombinePath rewrites backslashes in the
    // vector it is given. The inner loop checks that side effect, which callers can observe.
    for (auto c : cases) {
        EXPECT_EQ(Util::CombinePath(c.parts), c.expected);
        for (const auto& p : c.parts) EXPECT_EQ(p.find('\\'), std::string::npos);  // in place
    }
    EXPECT_TRUE(log->events.empty());
    // An empty part is reported (and adds a lone "/"), without stopping the join.
    EXPECT_EQ(Util::CombinePath({"a", "", "b"}), "a//b");
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].Level, Kiv::LogLevel::Assert);
    // The index counts from zero, so the middle one of three parts is reported as 1.
    EXPECT_EQ(log->events[0].Message, "Index: 1 is null");
}

TEST_F(UtilPathsTest, NamesAndExtensions) {
    EXPECT_EQ(Util::GetTypePath("assets/ui/a.prefab", "Engine.GameObject"),
              "assets/ui/a.prefab_Engine.GameObject");
    // The dot is looked for in the last path component, so the one in "b.c" does not count. A
    // final dot with nothing after it gives no extension, while a leading dot counts as the start
    // of one.
    EXPECT_EQ(Util::GetFileExtName("a/b.c/file.txt"), ".txt");
    EXPECT_EQ(Util::GetFileExtName("a/b.c/file"), "");
    EXPECT_EQ(Util::GetFileExtName("file."), "");
    EXPECT_EQ(Util::GetFileExtName(".hidden"), ".hidden");
    EXPECT_TRUE(Util::IsI18nAssetBundle("assets/i18n/en/ui.english"));
    EXPECT_FALSE(Util::IsI18nAssetBundle("assets/ui/i18n"));

    EXPECT_FALSE(Util::IsI18nUsedAssetBundle("assets/i18n/ui.english"));  // no language known
    // The language name is matched against the extension without regard to case: "English" accepts
    // ".english". A file merely named "english", without the dot, does not qualify.
    Util::host().appLanguageName = [] { return std::string("English"); };
    EXPECT_TRUE(Util::IsI18nUsedAssetBundle("assets/i18n/ui.english"));
    EXPECT_FALSE(Util::IsI18nUsedAssetBundle("assets/i18n/ui.french"));
    EXPECT_FALSE(Util::IsI18nUsedAssetBundle("assets/i18n/english"));
}

TEST_F(UtilPathsTest, RootsOfTheClient) {
    const std::string persist = (dir / "persist").string();
    EXPECT_EQ(Util::resourcesPath(), persist + "/resources");
    EXPECT_EQ(Util::updateLuaPath(), persist + "/resources/lua");
    EXPECT_EQ(Util::tempTestLuaPath(), persist + "/tempTestLua");
    EXPECT_EQ(Util::resourcesLuaAbsPath(), (dir / "app").string() + "/Resources/lua");
    // Both occurrences of "Assets/" disappear, not just the leading one: Assets/Code/Assets/x.lua
    // ends up as Code/x.lua below the app root.
    EXPECT_EQ(Util::GetAbstractPath("Assets/Code/Assets/x.lua"),
              (dir / "app").string() + "/Code/x.lua");
    EXPECT_EQ(Util::GetRelativePath((dir / "app" / "Code" / "x.lua").string()),
              "Assets/Code/x.lua");
}

TEST_F(UtilPathsTest, StreamingAssetUrlsPerPlatform) {
    struct Case {
        RuntimePlatform platform;
        std::string url, folder;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, "/pkg/a.txt", "/android"},
        {RuntimePlatform::IPhonePlayer, "file:///pkg/a.txt", "/ios"},
        {RuntimePlatform::WindowsPlayer, "file:////pkg/a.txt", "/win64"},
        {RuntimePlatform::WindowsEditor, "file:////pkg/a.txt", "/win64"},
        {RuntimePlatform::OSXEditor, "file:////pkg/a.txt", "/win64"},
    };
    for (const auto& c : cases) {
        Application::SetPlatform(c.platform);
        EXPECT_EQ(Util::GetStreamAssetWWWPath("/pkg/a.txt"), c.url);
        EXPECT_EQ(Util::PlatformFolder(), c.folder);
    }
    for (RuntimePlatform p : {RuntimePlatform::LinuxPlayer, RuntimePlatform::OSXPlayer}) {
        Application::SetPlatform(p);
        // A try block is used because the message matters as well as the type: it must name the
        // platform. ADD_FAILURE covers the case where nothing is thrown.
        try {
            Util::GetStreamAssetWWWPath("x");
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("不支持的平台:") + Engine::RuntimePlatformName(p));
        }
        EXPECT_THROW(Util::GetRemoteRootUrl(), std::runtime_error);
    }
}

TEST_F(UtilPathsTest, RemoteRootUrl) {
    Util::host().webUrl = [] { return std::string("http://10.0.0.2:8888/"); };
    EXPECT_EQ(Util::GetRemoteRootUrl(), "http://10.0.0.2:8888/release/android");
    // The hook is consulted on the next call, so the folder switches from release to debug without
    // any further set-up.
    Util::host().debugMode = [] { return true; };
    EXPECT_EQ(Util::GetRemoteRootUrl(), "http://10.0.0.2:8888/debug/android");
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Util::GetRemoteRootUrl(), "http://10.0.0.2:8888/debug/ios");
    // A root from the update information wins, even in debug mode; an empty one does not.
    Util::host().remoteRootUrl = [] { return std::optional<std::string>(""); };
    EXPECT_EQ(Util::GetRemoteRootUrl(), "http://10.0.0.2:8888/debug/ios");
    // This root is returned as it is: no debug or release part and no platform folder is added.
    Util::host().remoteRootUrl = [] { return std::optional<std::string>("https://cdn/root/"); };
    EXPECT_EQ(Util::GetRemoteRootUrl(), "https://cdn/root/");
}

}  // namespace
