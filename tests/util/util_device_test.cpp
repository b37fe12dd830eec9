/*
 * Checks how Util answers questions about the app, screen, device and network, and how it passes
 * calls on to the host hooks and the host activity. The tests put values into the static state of
 * Application, Screen and SystemInfo, call Util and compare, with a recorder collecting the log
 * messages. As that state and the hooks outlive a test, the fixture resets them before and after
 * and restores the hooks as a whole. A test can therefore replace hooks freely and need not undo
 * it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/app/HostBridge.h"
#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace {

using Engine::Application;
using Engine::Screen;
using Engine::SystemInfo;
using Kiv::Util;

// Keeps copies of the log events, so tests can look at them after the call that logged them.
struct Recorder : Kiv::IDebugger {
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
};

struct UtilDeviceTest : ::testing::Test {
    std::shared_ptr<Recorder> log = std::make_shared<Recorder>();
    // The reset is done here as well as in TearDown, because other tests in the same process may
    // have left values behind.
    void SetUp() override {
        Application::Reset();
        Screen::Reset();
        SystemInfo::Reset();
        Kiv::Debugger::AddDebugger(log);
    }
    // Hooks that other layers install at start-up stay for the next test.
    Kiv::UtilHost savedHost = Kiv::Util::host();
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        // Hooks set by a test may capture its local variables by reference, and those are gone
        // once the test body has returned. Putting the whole saved struct back drops such hooks
        // before anything can call them; the activity handler is unregistered next for the same
        // reason.
        Util::host() = savedHost;
        Engine::HostBridge::Unregister(Engine::HostBridge::kCurrentActivity);
        Application::Reset();
        Screen::Reset();
        SystemInfo::Reset();
    }
};

TEST_F(UtilDeviceTest, NeedUpdateAppComparesCommonComponents) {
    struct Case {
        const char* app;
        const char* minimum;
        bool need;
    };
    // Components are compared as numbers from the left, up to the length of the shorter version.
    // So 1.10 is newer than 1.9, 1.5 satisfies 1.5.1 because the two shared parts are equal, and
    // 0.9.9 against 1 is decided by 0 < 1.
    const Case cases[] = {
        {"1.4.9", "1.5.0", true}, {"1.5.0", "1.5.0", false}, {"1.10", "1.9", false},
        {"1.9", "1.10", true},    {"1.5.2", "1.5", false},   {"2.0", "1.5", false},
        {"1.5", "1.5.1", false},  {"0.9.9", "1", true},      {"1.0.0", "0.0.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::NeedUpdateApp(c.app, c.minimum), c.need) << c.app << " vs " << c.minimum;
    EXPECT_THROW(Util::NeedUpdateApp("1.x", "1.0"), std::invalid_argument);
    EXPECT_THROW(Util::NeedUpdateApp("1..2", "1.0"), std::invalid_argument);

    // The form without arguments takes the app version from Application and the minimum from the
    // hook, and logs both.
    Application::SetVersion("1.4.9");
    Util::host().minAppVersion = [] { return std::string("1.5.0"); };
    EXPECT_TRUE(Util::NeedUpdateApp());
    // back() on an empty vector is undefined, so the test has to stop here if nothing was logged.
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.back().Message, "appVersion:1.4.9, 远端要求app的最低版本:1.5.0");
    Util::host().minAppVersion = nullptr;  // no update information: "0.0.0"
    EXPECT_FALSE(Util::NeedUpdateApp());
}

TEST_F(UtilDeviceTest, ScreenShapes) {
    struct Case {
        int w, h;
        bool fullWidth, wide;
    };
    // The sizes close in on two limits of width to height. 1920x1080 is about 1.78 and counts as
    // neither; 2160x1080 is exactly 2.0 and is full width but not wide; 2171x1080 is about 2.01
    // and is both.
    const Case cases[] = {{1920, 1080, false, false},
                          {2340, 1080, true, true},
                          {1280, 720, false, false},
                          {2160, 1080, true, false},
                          {2171, 1080, true, true}};
    for (const auto& c : cases) {
        Screen::SetResolution(c.w, c.h);
        EXPECT_EQ(Util::IsFixFullWidth(), c.fullWidth) << c.w << "x" << c.h;
        EXPECT_EQ(Util::IsWidthResolution(), c.wide) << c.w << "x" << c.h;
        EXPECT_EQ(Util::IsIphoneX(), c.wide);
    }
    // Back at 16:9 the shape alone would say no, so the next check passes on the device model.
    Screen::SetResolution(1920, 1080);
    SystemInfo::SetDeviceModel("iPhone10,6");
    EXPECT_TRUE(Util::IsIphoneX());
}

TEST_F(UtilDeviceTest, DeviceAndNetwork) {
    // After a reset the network counts as reachable over Wi-Fi, so the first two checks need no
    // set-up.
    EXPECT_TRUE(Util::NetAvailable());
    EXPECT_TRUE(Util::IsWifi());
    Application::SetInternetReachability(
        Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(Util::NetAvailable());
    EXPECT_FALSE(Util::IsWifi());
    Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(Util::NetAvailable());

    EXPECT_FALSE(Util::IsNotSupportStencil());
    SystemInfo::SetGraphicsDevice("Mali-400", Engine::GraphicsDeviceType::OpenGLES2,
                                  "OpenGL ES 2.0");
    EXPECT_TRUE(Util::IsNotSupportStencil());
    EXPECT_EQ(Util::GetGraphicsDeviceName(), "Mali-400");
    EXPECT_EQ(Util::GetDeviceModelKey(), "Android");
    EXPECT_TRUE(Util::Check64bBit());
    std::string ip = Util::GetLocalIPAddress();
    // A machine without a network may have no address, so an empty string is accepted next to a
    // dotted one.
    EXPECT_TRUE(ip.empty() || std::count(ip.begin(), ip.end(), '.') == 3) << ip;
}

TEST_F(UtilDeviceTest, SwitchesFromTheLayersAbove) {
    // These are the answers while the matching hooks are unset; the text comes back unchanged.
    EXPECT_EQ(Util::SdkName(), "debug");
    EXPECT_TRUE(Util::useAssetBundle());
    EXPECT_FALSE(Util::IsDebugMode());
    EXPECT_EQ(Util::GetRemotePatchVersion(), "0.0.0");
    EXPECT_FALSE(Util::GetGameServer().has_value());
    EXPECT_EQ(Util::TEXT("你好"), "你好");

    // The flags start with the opposite of what the calls below pass, so a hook that did not run
    // would be noticed.
    bool async = true, temp = false, reportLog = false;
    int gcs = 0;
    Util::host().sdkName = [] { return std::string("partner"); };
    Util::host().setLoadAssetsAsync = [&](bool v) { async = v; };
    Util::host().setTempDebug = [&](bool v) { temp = v; };
    Util::host().setErrorReportLogEnabled = [&](bool v) { reportLog = v; };
    Util::host().luaGC = [&] { ++gcs; };
    Util::host().textWithoutLua = [](const std::string& s) { return "[" + s + "]"; };
    EXPECT_EQ(Util::SdkName(), "partner");
    EXPECT_EQ(Util::TEXT("a"), "[a]");  // no Lua host yet
    bool hostAlive = true;
    // TEXT asks this hook first. When it returns nullopt the text goes to textWithoutLua, the same
    // path as with no hook. hostAlive is captured by reference, so changing it below switches the
    // answer without installing a new hook.
    Util::host().luaText = [&](const std::string& s) -> std::optional<std::string> {
        if (!hostAlive) return std::nullopt;
        return "lua:" + s;
    };
    EXPECT_EQ(Util::TEXT("a"), "lua:a");
    hostAlive = false;
    EXPECT_EQ(Util::TEXT("a"), "[a]");
    Util::SetLoadingAssetAsync(false);
    Util::TempDebug(true);
    Util::EnableLog(true);
    Util::LuaGC();
    EXPECT_FALSE(async);
    EXPECT_TRUE(temp);
    EXPECT_TRUE(reportLog);
    EXPECT_EQ(gcs, 1);
}

TEST_F(UtilDeviceTest, HostActivityCallsAndQuit) {
    // With no activity registered, the calls return an empty string and false instead of throwing.
    EXPECT_EQ(Util::GetOpenUDID(), "");
    EXPECT_FALSE(Util::IsAppInstalled(3));
    std::vector<std::string> calls;
    // Stands in for the activity and notes the method names in order. The number must arrive as an
    // int64_t and the clipboard text as a string, since std::get throws on another type.
    Engine::HostBridge::Register(
        Engine::HostBridge::kCurrentActivity,
        [&](const std::string& method,
            const std::vector<Engine::HostValue>& args) -> Engine::HostValue {
            calls.push_back(method);
            if (method == "getOpenUDID") return std::string("udid-1");
            if (method == "IsAppInstalled") return std::get<int64_t>(args.at(0)) == 3;
            // The text is noted right after its method name, which is why "copied" ends the
            // expected list.
            if (method == "CopyTextToClipboard") calls.push_back(std::get<std::string>(args.at(0)));
            return {};
        });
    EXPECT_EQ(Util::GetOpenUDID(), "udid-1");
    EXPECT_TRUE(Util::IsAppInstalled(3));
    EXPECT_FALSE(Util::IsAppInstalled(4));
    Util::CopyTextToClipboard("copied");
    EXPECT_EQ(calls, (std::vector<std::string>{"getOpenUDID", "IsAppInstalled", "IsAppInstalled",
                                               "CopyTextToClipboard", "copied"}));
    // GetOpenUDID wrote this message, and it is still the last one, so the install and clipboard
    // calls logged nothing after it.
    EXPECT_EQ(log->events.back().Message, "getOpenUDID in B3MainActivity");

    Util::ReloadGame("login");
    EXPECT_EQ(log->events.back().Level, Kiv::LogLevel::Error);
    EXPECT_EQ(log->events.back().Message, "todo: ReloadGame 需要重写");

    // Quitting sets a flag that can be read back, so the test process goes on; the reset in
    // TearDown clears it.
    EXPECT_FALSE(Application::isQuitRequested());
    Util::ApplicationQuit();
    EXPECT_TRUE(Application::isQuitRequested());
}

}  // namespace
