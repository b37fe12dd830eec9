// The partner SDK bridge: default answers, the partner's host calls, the answers' way back to
// the callbacks (and what of them is logged), sharing, and the end of the component.
#include <nlohmann/json.hpp>

#include "PlatformFixture.h"
#include "platform/DruManager.h"
#include "platform/KSDKManager.h"
#include "support/LuaScript.h"

namespace {

using Kiv::KSDKManager;
using KivSDK::EPartnerCorp;
using KivTest::FakeHost;

// A partner SDK of another build: records what reaches it.
struct RecordingSdk : KivSDK::KSDKBase {
    // Every text that gets as far as the implementation lands here, so its size also shows that a
    // refused Share stopped earlier.
    std::vector<std::string> shared;
    std::vector<bool> verify;
    int destroyed = 0;
    void InitWithVerify(bool isVerify) override { verify.push_back(isVerify); }
    void Share(const std::string& json) override { shared.push_back(json); }
    // The base version still runs after the count, so recording the call does not replace what the
    // base does at the end.
    void Destroy() override {
        ++destroyed;
        KSDKBase::Destroy();
    }
    // Differs from the default of -1, so the answer tells whether this implementation or the
    // default replied.
    int GetPlatformChannelId() override { return 42; }
};

struct KSDKManagerTest : KivTest::PlatformFixture {
    // The bound implementation and isVerifyAppVersion are static and would outlive the test.
    // Without the reset, a later test that expects no implementation, or the partner of this
    // build, would meet a RecordingSdk instead.
    void TearDown() override {
        KSDKManager::BindImplementation(nullptr);
        KSDKManager::isVerifyAppVersion = nullptr;
        PlatformFixture::TearDown();
    }
    // As the start-up makes it, then one frame so that it starts.
    KSDKManager& Started() {
        // The local handle ends with this method while the returned reference goes on, so the
        // reference is good only as long as the component itself exists. A test that destroys the
        // component must not use it afterwards.
        auto sdk = Create<KSDKManager>("KSDKManager");
        // Set before the frame, so that the name is already in place when the component starts and
        // announces itself to the host.
        KSDKManager::SetObjectName("KSDKManager");
        engine.Step(0.02);
        return *sdk;
    }
};

TEST_F(KSDKManagerTest, WithoutAnImplementationTheDefaultsAnswer) {
    // An ASSERT, because with an implementation bound none of the defaults below would be what is
    // tested.
    ASSERT_EQ(KSDKManager::implementation(), nullptr);
    EXPECT_TRUE(KSDKManager::IsInitFinish());
    EXPECT_EQ(KSDKManager::GetPlatformChannelId(), -1);
    EXPECT_EQ(KSDKManager::GetAuthType(), -1);
    EXPECT_EQ(KSDKManager::GetTESKChannelId(), "-1");
    // The braced list needs one common type, so the text questions and the yes/no questions go in
    // separate loops. IsInitFinish is in neither, as its default is true.
    for (auto text : {KSDKManager::GetAccessToken, KSDKManager::GetOpenId, KSDKManager::GetPf,
                      KSDKManager::GetPfKey, KSDKManager::GetExtraInfo})
        EXPECT_EQ(text(), "");
    for (auto question :
         {KSDKManager::IsGuestMode, KSDKManager::HasCheckRealName, KSDKManager::IsSupportLogout,
          KSDKManager::IsSupportAccountCenter, KSDKManager::IsSupportForum})
        EXPECT_FALSE(question());
    EXPECT_FALSE(KSDKManager::SwitchUser(true));

    struct Case {
        // std::function lets a row hold either a static method directly or a lambda that supplies
        // the argument a method needs.
        std::function<void()> call;
        const char* logged;
    };
    const Case logins[] = {
        {KSDKManager::DoLogin, "Login failed because sdk did not init"},
        {KSDKManager::ReLogin, "ReLogin failed because sdk did not init"},
        {KSDKManager::GuestLogin, "GuestLogin failed because sdk did not init"},
        {[] { KSDKManager::BindResult(true); }, "BindResult failed because sdk did not init"},
        {[] { KSDKManager::Login(7); }, "Login failed because sdk did not init. flag is: 7"},
    };
    for (const Case& c : logins) {
        // Count matches part of a line, and the first row's text is also contained in what
        // ReLogin, GuestLogin and Login(7) log. Clearing before each call keeps the rows
        // independent of their order.
        log->Clear();
        c.call();
        EXPECT_EQ(log->Count(c.logged), 1) << c.logged;
    }
    // Nothing reaches the host for the forwarded operations ...
    KSDKManager::Logout();
    KSDKManager::LogEvent(1);
    KSDKManager::Share("{}");
    KSDKManager::ShowForum();
    EXPECT_TRUE(host.calls.empty());
    // ... but these three are host calls of their own.
    host.answers["checkRecordPermission"] = true;
    // No component exists in this test; the name is static state. The permission request must
    // carry this name, which shows that it is read from there.
    KSDKManager::SetObjectName("Bridge");
    KSDKManager::RequestPermission("0");
    KSDKManager::LocalShare("/tmp/a.jpg", 2);
    EXPECT_TRUE(KSDKManager::CheckRecordPermission());
    // Exactly three also means that SetObjectName made no host call here. The calls are kept in
    // the order they were made, which the indexes below rely on.
    ASSERT_EQ(host.calls.size(), 3u);
    const auto& permission = host.calls[0];
    EXPECT_EQ(permission.method, "requestPermission");
    EXPECT_EQ(permission.args,
              (std::vector<Engine::HostValue>{std::string("0"), std::string("Bridge"),
                                              std::string("OnKOtherCallback")}));
    // The int argument travels as a 64-bit value, so the expected one has to be an int64_t to
    // compare equal.
    EXPECT_EQ(host.calls[1].args.at(1), Engine::HostValue(int64_t{2}));
    EXPECT_EQ(log->Count("localShare in B3MainActivity"), 1);
}

TEST_F(KSDKManagerTest, ThePartnerOfThisBuildCallsTheHostForWhatItSupports) {
    KSDKManager& sdk = Started();
    // Nothing was bound beforehand, so the component chose this partner itself when it started.
    EXPECT_EQ(KSDKManager::implementation(), DruSDK::DruManager::Instance());
    EXPECT_EQ(sdk.PartnerCorp(), EPartnerCorp::ZemAndroid);
    // Looked at before anything clears the list: the first call of the start gives the host the
    // object name and the method its answers should be sent to.
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls[0].cls, FakeHost::kSdkCallback);
    EXPECT_EQ(host.calls[0].method, "SetObjectName");
    EXPECT_EQ(host.calls[0].Text(0), "KSDKManager");
    EXPECT_EQ(host.calls[0].Text(1), "OnKSDKCallbackFromPlatform");

    struct Case {
        std::function<void()> call;
        const char* method;
    };
    // Several operations share one host method: SwitchUser ends as logout for either argument and
    // reports true, where the default reports false, and BindUser opens the account center.
    const Case calls[] = {
        {KSDKManager::DoLogin, "doLogin"},
        {KSDKManager::Logout, "logout"},
        {[] { EXPECT_TRUE(KSDKManager::SwitchUser(false)); }, "logout"},
        {[] { EXPECT_TRUE(KSDKManager::SwitchUser(true)); }, "logout"},
        {KSDKManager::ShowAccountCenter, "showAccountCenter"},
        {KSDKManager::BindUser, "showAccountCenter"},
        {KSDKManager::ExitGame, "exit"},
        {KSDKManager::MarketScore, "goToAppMarket"},
        {KSDKManager::ShowForum, "showForum"},
    };
    for (const Case& c : calls) {
        // Cleared for each row, so the size of one below proves that an operation makes a single
        // host call and no extra ones.
        host.calls.clear();
        c.call();
        ASSERT_EQ(host.calls.size(), 1u) << c.method;
        EXPECT_EQ(host.calls[0].cls, Engine::HostBridge::kCurrentActivity);
        EXPECT_EQ(host.calls[0].method, c.method);
    }

    host.calls.clear();
    KSDKManager::LogDruCustomEvent("level_up", R"({"lv":3})");
    ASSERT_EQ(host.CallsTo("logDruCustomEvent").size(), 1u);
    EXPECT_EQ(host.calls[0].Text(0), "level_up");
    EXPECT_EQ(host.calls[0].Text(1), R"({"lv":3})");
    // Name and JSON are joined with nothing between them, so "level_up" and {"lv":3} are logged as
    // level_up{"lv":3}.
    EXPECT_EQ(
        log->Count(R"(DruManager LogDruCustomEvent level_up{"lv":3})", Kiv::LogLevel::Warning), 1);

    // The questions answer what the host says, false when it says nothing.
    EXPECT_FALSE(KSDKManager::IsSupportLogout());
    host.answers["isSupportLogout"] = true;
    host.answers["isSupportAccountCenter"] = true;
    // This host method starts with a capital letter, unlike the two above. The key has to match
    // the name the bridge calls, or the answer stays false.
    host.answers["IsSupportForum"] = true;
    EXPECT_TRUE(KSDKManager::IsSupportLogout());
    EXPECT_TRUE(KSDKManager::IsSupportAccountCenter());
    EXPECT_TRUE(KSDKManager::IsSupportForum());

    // What the partner does not support keeps the defaults and never reaches the host.
    host.calls.clear();
    KSDKManager::GuestLogin();
    KSDKManager::LogEvent(1);
    KSDKManager::Share("{}");
    EXPECT_EQ(KSDKManager::GetPlatformChannelId(), -1);
    EXPECT_EQ(KSDKManager::GetTESKChannelId(), "-1");
    EXPECT_TRUE(host.calls.empty());
    // The log was not cleared in this test. GuestLogin has no effect here either, but with an
    // implementation bound it does not log the failure that an unbound bridge does.
    EXPECT_EQ(log->Count("failed because sdk did not init"), 0);
}

TEST_F(KSDKManagerTest, AHostThatFailsRaisesToTheCaller) {
    Started();
    // The reaction runs inside the host call, so the exception travels up through the partner and
    // the bridge. Neither may swallow it or turn it into another type.
    host.react = [](const FakeHost::Call& c) {
        if (c.method == "doLogin") throw std::runtime_error("no activity");
    };
    EXPECT_THROW(KSDKManager::DoLogin(), std::runtime_error);
}

TEST_F(KSDKManagerTest, AnswersReachTheCallbacksAndOnlyTheirCodesAreLogged) {
    KSDKManager& sdk = Started();
    const std::string login = R"({"event":1,"code":0,"token":"SECRET-TOKEN","openid":"OPEN-1"})";

    // No callback: only logged.
    ASSERT_TRUE(host.SdkAnswer(login));
    // The line is made of the event, the code and the length of the whole text, here "event=1
    // code=0 (61 bytes)". The token and openid stay out of it.
    EXPECT_EQ(log->Count("KSDKManager OnKSDKCallbackFromPlatform jsonstr: event=1 code=0 (" +
                         std::to_string(login.size()) + " bytes)"),
              1)
        << log->All();

    // A handler that clears itself, as the start-up's do.
    std::vector<std::string> got;
    // The push comes before the clearing, because assigning nullptr drops the stored function, and
    // its captures may go with it.
    sdk._KSdkCallback = [&](const std::string& text) {
        got.push_back(text);
        sdk._KSdkCallback = nullptr;
    };
    ASSERT_TRUE(host.SdkAnswer(login));
    ASSERT_TRUE(host.SdkAnswer(login));
    // The second answer found no callback any more, so the text was collected once only.
    EXPECT_EQ(got, std::vector<std::string>{login});

    // Answers the partner hands over itself take the same way.
    sdk._KSdkCallback = [&](const std::string& text) { got.push_back(text); };
    // The start has hooked the manager into this member of the partner, so calling it stands for
    // an answer that does not come through a host message. Text that cannot be parsed is still
    // passed on whole, while the log gives just its length.
    DruSDK::DruManager::Instance()->_KSdkCallback("not json");
    EXPECT_EQ(got.back(), "not json");
    EXPECT_EQ(log->Count("jsonstr: (8 bytes)"), 1);

    // Permission answers come back by the target passed with the request.
    std::vector<std::string> other;
    sdk._KOtherCallback = [&](const std::string& text) { other.push_back(text); };
    const std::string grant = R"({"code":1,"grant":"ACCOUNT-X"})";
    // Answers while the request is still running, using the object name and method name from the
    // request's second and third arguments. The answer has therefore arrived by the time
    // RequestPermission returns.
    host.react = [&](const FakeHost::Call& c) {
        if (c.method == "requestPermission") FakeHost::Send(c.Text(1), c.Text(2), grant);
    };
    KSDKManager::RequestPermission("0");
    EXPECT_EQ(other, std::vector<std::string>{grant});
    // This answer has no event, so the summary is just "code=1 (30 bytes)".
    EXPECT_EQ(log->Count("KSDKManager KOtherCallback jsonstr: code=1 (" +
                         std::to_string(grant.size()) + " bytes)"),
              1)
        << log->All();

    // The log is never cleared in this test, so the check covers all the answers above, with and
    // without a callback.
    for (const char* secret : {"SECRET-TOKEN", "OPEN-1", "ACCOUNT-X"})
        EXPECT_EQ(log->Count(secret), 0) << secret;
}

TEST_F(KSDKManagerTest, ShareNamesTheAnswerTargetAndRefusesWhatIsNoObject) {
    auto impl = std::make_shared<RecordingSdk>();
    // Has to come before Started: the component takes the partner of this build when it finds
    // nothing bound.
    KSDKManager::BindImplementation(impl);
    KSDKManager::isVerifyAppVersion = [] { return true; };
    KSDKManager& sdk = Started();
    EXPECT_EQ(sdk.PartnerCorp(), EPartnerCorp::None);  // a bound implementation is kept
    // The start asks isVerifyAppVersion and hands its result to InitWithVerify, once.
    EXPECT_EQ(impl->verify, std::vector<bool>{true});

    KSDKManager::Share("{}");
    KSDKManager::Share(R"({"title":"base","gameObject":"elsewhere"})");
    ASSERT_EQ(impl->shared.size(), 2u);
    // Compared as parsed JSON, so the order in which the keys are written does not matter.
    const auto empty = nlohmann::json::parse(impl->shared[0]);
    EXPECT_EQ(empty, nlohmann::json::parse(
                         R"({"gameObject":"KSDKManager","methodName":"OnKOtherCallback"})"));
    const auto titled = nlohmann::json::parse(impl->shared[1]);
    EXPECT_EQ(titled.at("title"), "base");
    // The caller's "elsewhere" is overwritten, since the answer has to come back to the bridge's
    // own object; other keys such as title are kept.
    EXPECT_EQ(titled.at("gameObject"), "KSDKManager");

    // The last two are valid JSON, but an array and a string have no keys to put the answer target
    // in.
    for (const char* bad : {"", "not json", "[1,2]", "\"text\""}) {
        log->Clear();
        KSDKManager::Share(bad);
        EXPECT_EQ(log->Count("KSDKManager Share: not a JSON object", Kiv::LogLevel::Error), 1)
            << bad;
    }
    EXPECT_EQ(impl->shared.size(), 2u);
}

TEST_F(KSDKManagerTest, DestroyingTheComponentEndsTheImplementation) {
    auto impl = std::make_shared<RecordingSdk>();
    KSDKManager::BindImplementation(impl);
    KSDKManager& sdk = Started();
    sdk._KOtherCallback = [](const std::string&) {};
    // Proves that the start hooked the callback, so that finding it empty after the destruction
    // means something.
    ASSERT_TRUE(impl->_KSdkCallback);
    EXPECT_EQ(KSDKManager::GetPlatformChannelId(), 42);

    // From here on sdk refers to a component that has been destroyed and must not be used; impl is
    // still held by the test and can be read.
    Engine::DestroyImmediate(sdk.gameObject());
    EXPECT_EQ(KSDKManager::Instance(), nullptr);
    EXPECT_EQ(impl->destroyed, 1);
    EXPECT_FALSE(impl->_KSdkCallback);
    // The default answers although impl is still alive, so a bound implementation is not asked
    // while no component exists.
    EXPECT_EQ(KSDKManager::GetPlatformChannelId(), -1);

    // The next component takes the bound implementation again.
    Started();
    // 42 rather than the -1 of this build's partner: the binding outlasts the component, and no
    // second BindImplementation was needed.
    EXPECT_EQ(KSDKManager::GetPlatformChannelId(), 42);
}

TEST_F(KSDKManagerTest, ScriptsUseTheBridgeAndReceiveItsAnswers) {
    Started();
    // The answers table in the script is global on purpose. Locals end with their chunk, so the
    // second script can read answers but has to fetch sdk again.
    auto lua = NewLua();
    KivTest::RunLua(*lua, R"(
        local sdk = KSDKManager.Instance
        assert(sdk ~= nil and sdk == KSDKManager.instance)
        assert(sdk.PartnerCorp == KivSDK.EPartnerCorp.ZemAndroid)
        assert(sdk:GetTESKChannelId() == "-1" and sdk:GetPlatformChannelId() == -1)
        assert(sdk:IsInitFinish())
        assert(sdk:SwitchUser(false) == true)
        answers = {}
        sdk._KSdkCallback = function(text) answers[#answers + 1] = text end
        sdk:LogDruCustomEvent("open", "{}")
        KSDKManager.LogEventAfterLaunchScreen()
    )");
    ASSERT_TRUE(host.SdkAnswer(R"({"event":5})"));
    KivTest::RunLua(*lua, R"(
        assert(#answers == 1 and answers[1] == '{"event":5}')
        local sdk = KSDKManager.Instance
        sdk._KSdkCallback = nil
        sdk:OnKSDKCallbackFromPlatform("{}")
        assert(#answers == 1)
    )");
    // The one logout comes from SwitchUser(false) in the first script.
    EXPECT_EQ(host.CallsTo("logout").size(), 1u);
    EXPECT_EQ(host.CallsTo("logDruCustomEvent").size(), 1u);
}

}  // namespace
