/*
 * Checks the process-wide application state: platform and language, the root folders, the
 * lifecycle events and quitting. The state is static, so the fixture resets it around each test
 * and points the roots into a temporary folder before the test body runs. Tests then change a
 * value through a setter or raise an event, and read the outcome back through getters or handlers.
 * Quitting reaches further, since it also writes the preferences below the persistent root.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Debug.h"
#include "support/TempDir.h"

namespace {

using Engine::Application;
using Engine::NetworkReachability;
using Engine::RuntimePlatform;
using Engine::SystemLanguage;

struct ApplicationTest : ::testing::Test {
    KivTest::TempDir dir;
    void SetUp() override {
        Application::Reset();
        // The order is persistent data, streaming assets, cache, data. Swapping two entries would
        // still compile, because all four are strings.
        Application::SetRoots({(dir / "persist").string(), (dir / "package").string(),
                               (dir / "cache").string(), (dir / "data").string()});
    }
    void TearDown() override { Application::Reset(); }
};

TEST_F(ApplicationTest, ReportsAndroidPlayerAndGivenRoots) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_EQ(Application::persistentDataPath(), (dir / "persist").string());
    EXPECT_EQ(Application::streamingAssetsPath(), (dir / "package").string());
    EXPECT_EQ(Application::temporaryCachePath(), (dir / "cache").string());
    EXPECT_EQ(Application::dataPath(), (dir / "data").string());

    // Empty members leave a root as it was.
    Application::SetRoots({"", "", (dir / "cache2").string(), ""});
    EXPECT_EQ(Application::persistentDataPath(), (dir / "persist").string());
    EXPECT_EQ(Application::temporaryCachePath(), (dir / "cache2").string());

    Application::SetPlatform(RuntimePlatform::WindowsEditor);
    EXPECT_TRUE(Application::isEditor());
    EXPECT_FALSE(Application::isMobilePlatform());
    EXPECT_STREQ(Engine::RuntimePlatformName(Application::platform()), "WindowsEditor");
    EXPECT_EQ(Engine::ParseRuntimePlatform("IPhonePlayer"), RuntimePlatform::IPhonePlayer);
    EXPECT_FALSE(Engine::ParseRuntimePlatform("Amiga").has_value());
}

TEST_F(ApplicationTest, LanguageFromLocaleAndNames) {
    struct Case {
        const char* locale;
        SystemLanguage expected;
    };
    // The region decides between the two Chinese scripts, and plain zh falls to Simplified. An
    // encoding after the dot or a modifier after @ has no effect, so fr_FR@euro is French.
    const Case cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::ChineseSimplified},
        {"en_US.UTF-8", SystemLanguage::English},
        {"fr_FR@euro", SystemLanguage::French},
        {"nn_NO", SystemLanguage::Norwegian},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::SystemLanguageFromLocale(c.locale), c.expected) << c.locale;

    Application::SetSystemLanguage(SystemLanguage::ChineseSimplified);
    EXPECT_STREQ(Engine::SystemLanguageName(Application::systemLanguage()), "ChineseSimplified");
    EXPECT_EQ(Engine::ParseSystemLanguage("French"), SystemLanguage::French);

    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_STREQ(Engine::NetworkReachabilityName(Application::internetReachability()),
                 "NotReachable");
}

TEST_F(ApplicationTest, EventsRunInOrderSurviveThrowsAndRemovalDuringRaise) {
    Engine::Debug::SetConsoleEcho(false);
    std::vector<std::string> calls;
    int second = 0;
    Application::focusChanged().Add(
        [&](bool f) { calls.push_back(std::string("a") + (f ? "1" : "0")); });
    // The handler takes second by reference because that id exists only after the later Add
    // returns. It removes the later handler while the event is being raised and then throws, which
    // covers both cases in one call.
    Application::focusChanged().Add([&](bool) {
        calls.push_back("throws");
        Application::focusChanged().Remove(second);
        throw std::runtime_error("handler failed");
    });
    second = Application::focusChanged().Add([&](bool) { calls.push_back("removed"); });
    Application::RaiseFocus(false);
    EXPECT_FALSE(Application::isFocused());
    // The exception doesn't leave RaiseFocus, and the handler removed midway is skipped although
    // it was registered when the raise began.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "throws"}));
    Application::focusChanged().Clear();

    int pauses = 0, lows = 0;
    // A pause adds 1 and a resume adds 10, so 11 means one of each; a doubled or missing call
    // would give another sum.
    int id = Application::pauseChanged().Add([&](bool p) { pauses += p ? 1 : 10; });
    Application::lowMemory().Add([&] { ++lows; });
    Application::RaisePause(true);
    Application::RaisePause(false);
    Application::RaiseLowMemory();
    EXPECT_EQ(pauses, 11);
    EXPECT_EQ(lows, 1);
    Application::pauseChanged().Remove(id);
    Application::RaisePause(true);
    EXPECT_EQ(pauses, 11);
    // These handlers refer to local variables, so they must be gone from the static events before
    // the test returns.
    Application::pauseChanged().Clear();
    Application::lowMemory().Clear();
    Engine::Debug::SetConsoleEcho(true);
}

TEST_F(ApplicationTest, QuitRaisesOnceAndSavesPreferences) {
    int quits = 0;
    Application::quitting().Add([&] { ++quits; });
    Engine::PlayerPrefs::SetInt("HasPlayCgVideo", 1);
    EXPECT_FALSE(Application::isQuitRequested());
    Application::Quit();
    Application::Quit();
    EXPECT_TRUE(Application::isQuitRequested());
    EXPECT_EQ(quits, 1);
    Application::quitting().Clear();
    // Nothing here calls Save, so the file has to come from Quit. The Reload makes the next read
    // come from disk and not from memory.
    EXPECT_TRUE(std::filesystem::exists(dir / "persist" / Engine::PlayerPrefs::kFileName));
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("HasPlayCgVideo"), 1);
}

TEST_F(ApplicationTest, RootsReadFromWorkerThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                if (!Application::persistentDataPath().empty()) ++good;
        });
    // Writes from the main thread can overlap with the workers' reads, so the class has to
    // tolerate use from several threads. The counter is atomic because four workers add to it, 4 *
    // 200 = 800 in total.
    for (int i = 0; i < 50; ++i) Application::SetVersion("1.2." + std::to_string(i));
    for (auto& th : threads) th.join();
    EXPECT_EQ(good.load(), 800);
    EXPECT_EQ(Application::version(), "1.2.49");
}

}  // namespace
