// The remote configuration's addresses, the update information's verify twins, and what Util
// reads from them.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "frame/Const.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "frame/StartupLogCapture.h"
#include "util/Util.h"

namespace {

using Kiv::RemoteConfig;
using Kiv::UpdateInfoConfig;
using Kiv::Util;

// Loads small JSON documents into RemoteConfig and UpdateInfoConfig and checks the addresses and
// values that come out of them, directly and through Util. Both configurations hold their loaded
// document in static state, so the fixture resets them before and after each test. RemoteConfig
// supplies the base address that the server list address is built on, which is why tests of that
// address load it too. The fixture also fixes the clock and restores the application version,
// since the addresses end in the time and verify mode depends on the version.
class StartupConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is installed while now is still 0, so moving now to 2.5 afterwards makes the
        // elapsed time 2.5, the suffix "?2.5" in the expected addresses. Swapping the two lines
        // would make the origin 2.5 as well.
        Engine::Time::SetRealtimeClock([this] { return now; });  // the origin is taken here
        now = 2.5;
        RemoteConfig::Reset();
        UpdateInfoConfig::Reset();
        savedVersion = Engine::Application::version();
    }
    void TearDown() override {
        // The clock lambda captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        Engine::Time::SetRealtimeClock(nullptr);
        RemoteConfig::Reset();
        UpdateInfoConfig::Reset();
        Engine::Application::SetVersion(savedVersion);
    }
    std::string savedVersion;
    double now = 0;
    Engine::Runtime runtime;
};

TEST_F(StartupConfigTest, AddressesWithAndWithoutVersionBase) {
    struct Case {
        const char* json;
        const char* serverState;
        const char* updateInfo;
        const char* serverList;
        const char* versionBase;
    };
    const Case cases[] = {
        {R"({"resource_ip":"http://h/","resource_path":"res","platform":"android"})",
         "http://h/res/serverstate?2.5", "http://h/res/android/updateinfo.json?2.5",
         "http://h/res/serverList/info_server_k1.json?2.5", "http://h/res/android"},
        // No trailing "/" on the root and a leading "/" on the path give the same addresses.
        {R"({"resource_ip":"http://h","resource_path":"/res","platform":"android"})",
         "http://h/res/serverstate?2.5", "http://h/res/android/updateinfo.json?2.5",
         "http://h/res/serverList/info_server_k1.json?2.5", "http://h/res/android"},
        {R"({"resource_ip":"http://h/","resource_path":"res","platform":"ios","version_base":"http://v/b/"})",
         "http://v/b/serverstate?2.5", "http://v/b/ios/updateinfo.json?2.5",
         "http://v/b/serverList/info_server_k1.json?2.5", "http://v/b/ios"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Nothing is reset between cases, so each load has to replace the document of the case
        // before it.
        RemoteConfig::LoadFromText(c.json);
        // The server list key becomes part of the file name: "k1" gives info_server_k1.json.
        UpdateInfoConfig::LoadUpdateInfoConfig(std::string(R"({"serverList_key":"k1"})"));
        EXPECT_EQ(RemoteConfig::GetServerStateUrl(), c.serverState);
        EXPECT_EQ(RemoteConfig::GetUpdateInfoUrl(), c.updateInfo);
        EXPECT_EQ(UpdateInfoConfig::GetServerListRootUrl(), c.serverList);
        EXPECT_EQ(RemoteConfig::GetVersionBaseUrl().value_or("none"), c.versionBase);
    }
}

// Runs on the state SetUp leaves, with neither document loaded. Addresses then come from Const and
// still carry the time suffix, versions read "0.0.0", and optional values are empty.
TEST_F(StartupConfigTest, WithoutDocumentsEverythingFallsBack) {
    EXPECT_EQ(RemoteConfig::GetServerStateUrl(), Kiv::Const::ServerStateUrl() + "?2.5");
    EXPECT_EQ(RemoteConfig::GetUpdateInfoUrl(), Kiv::Const::UpdateInfoUrl() + "?2.5");
    EXPECT_EQ(UpdateInfoConfig::GetServerListRootUrl(), Kiv::Const::ServerListUrl() + "?2.5");
    EXPECT_FALSE(RemoteConfig::GetVersionBaseUrl());
    EXPECT_FALSE(RemoteConfig::IsCn());
    EXPECT_EQ(RemoteConfig::GetWebUrl(), Kiv::Const::WebUrl());
    EXPECT_EQ(UpdateInfoConfig::GetAppUrl(), "app_url_const");
    EXPECT_EQ(UpdateInfoConfig::GetMinAppVersion(), "0.0.0");
    EXPECT_EQ(UpdateInfoConfig::GetPatchVersion(), "0.0.0");
    EXPECT_FALSE(UpdateInfoConfig::GetResourceUrl());
    EXPECT_EQ(UpdateInfoConfig::GetWhiteList(), "");
    // Only a non-empty result is required here, because GetResourceUrl has no value to pass on.
    EXPECT_NE(Util::GetRemoteRootUrl(), "");
    EXPECT_FALSE(Util::NeedUpdateApp());
    // A missing document keeps the previous one.
    UpdateInfoConfig::LoadUpdateInfoConfig(std::string(R"({"patch_version":"1.2.3"})"));
    UpdateInfoConfig::LoadUpdateInfoConfig(std::nullopt);
    EXPECT_EQ(UpdateInfoConfig::GetPatchVersion(), "1.2.3");
    // The array is never closed, so parsing throws. The next check shows that a failed load leaves
    // the earlier document in place.
    EXPECT_THROW(UpdateInfoConfig::LoadUpdateInfoConfig(std::string("[1")), std::runtime_error);
    EXPECT_EQ(UpdateInfoConfig::GetPatchVersion(), "1.2.3");
}

TEST_F(StartupConfigTest, VerifyModeChoosesTheTwins) {
    // Each normal key has a twin with the prefix verify_, except min_app_version and sdk. The
    // listed versions are separated by ";", and "1.0.1" counts as listed because it is the start
    // of "1.0.10", while "3.0.0" matches neither entry.
    const std::string doc = R"({"verify_app_version":"1.0.10;2.0.0","patch_version":"p",
        "verify_patch_version":"vp","resource_url":"r","verify_resource_url":"vr",
        "serverList_key":"k","verify_serverList_key":"","min_app_version":"1.0.5",
        "game_server":{"name":"正式"},"verify_game_server":{"name":"审核"},"sdk":{"noshowtag":1}})";
    RemoteConfig::LoadFromText(R"({"resource_ip":"http://h/","resource_path":"res"})");
    UpdateInfoConfig::LoadUpdateInfoConfig(doc);
    struct Case {
        const char* version;
        bool verify;
    };
    // A prefix of a listed version turns verify mode on as well.
    for (Case c : {Case{"2.0.0", true}, Case{"1.0.1", true}, Case{"3.0.0", false}}) {
        SCOPED_TRACE(c.version);
        Engine::Application::SetVersion(c.version);
        EXPECT_EQ(UpdateInfoConfig::IsVerifyAppVersion(), c.verify);
        EXPECT_EQ(UpdateInfoConfig::GetPatchVersion(), c.verify ? "vp" : "p");
        EXPECT_EQ(Util::GetRemotePatchVersion(), c.verify ? "vp" : "p");
        EXPECT_EQ(Util::GetRemoteRootUrl(), c.verify ? "vr" : "r");
        // A nested object is handed back as compact JSON text, not as a parsed value.
        EXPECT_EQ(UpdateInfoConfig::GetGameServer().value_or(""),
                  c.verify ? R"({"name":"审核"})" : R"({"name":"正式"})");
        // An empty verify key falls back to the normal one.
        EXPECT_EQ(UpdateInfoConfig::GetServerListRootUrl(),
                  "http://h/res/serverList/info_server_k.json?2.5");
    }
    // 1.0.1 is below the min_app_version of 1.0.5, so an update is needed, and being in verify
    // mode does not suppress that.
    Engine::Application::SetVersion("1.0.1");
    EXPECT_TRUE(Util::NeedUpdateApp());
    // Unlike an empty server list key, an absent verify_sdk does not fall back to the normal sdk.
    // The same document gives the sdk text once the version leaves verify mode.
    EXPECT_FALSE(UpdateInfoConfig::GetSDK());  // verify mode and no verify_sdk
    Engine::Application::SetVersion("3.0.0");
    EXPECT_EQ(UpdateInfoConfig::GetSDK().value_or(""), R"({"noshowtag":1})");
    EXPECT_FALSE(UpdateInfoConfig::GetPayServer());
}

TEST_F(StartupConfigTest, LoadingLogsTheConfigWithoutItsSecret) {
    // The capture has to exist before the load, because the lines it counts are written during
    // loading.
    KivTest::StartupLogCapture log;
    RemoteConfig::LoadFromText(
        R"({"resource_ip":"http://h/","resource_path":"","err_report_auth":"key=SECRET42","cn":"true"})");
    EXPECT_EQ(log.Count("RemoteConfig加载成功:"), 1);
    EXPECT_EQ(log.Count("SECRET42"), 0);
    EXPECT_EQ(log.Count("resource_path format error!"), 1);  // asserted, loaded all the same
    ASSERT_NE(RemoteConfig::GetInstance(), nullptr);
    EXPECT_EQ(RemoteConfig::GetErrReportAuth(), "key=SECRET42");
    // The document gives cn as the string "true" rather than a JSON boolean, and it still reads as
    // true.
    EXPECT_TRUE(RemoteConfig::IsCn());
    EXPECT_FALSE(RemoteConfig::IsInternal());
    // A member missing altogether is read as empty rather than stopping the start-up.
    RemoteConfig::LoadFromText(R"({"platform":"android"})");
    // The missing resource_ip is read as empty and then gets the trailing slash every root is
    // given, which leaves "/".
    EXPECT_EQ(RemoteConfig::GetInstance()->resource_ip, "/");
    EXPECT_THROW(RemoteConfig::LoadFromText("not json"), std::runtime_error);
    EXPECT_EQ(RemoteConfig::GetInstance()->platform, "android");
}

}  // namespace
