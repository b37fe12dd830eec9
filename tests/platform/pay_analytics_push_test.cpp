// The payment bridge (purchases, the answer codes, what is logged of them), analytics events on
// the host's wrapper class, local notifications, and the bridges' debug messages.
#include <nlohmann/json.hpp>

#include "PlatformFixture.h"
#include "platform/AnalyticsManager.h"
#include "platform/DruPayManager.h"
#include "platform/KSDKManager.h"
#include "platform/PaySDKManager.h"
#include "platform/PushManager.h"
#include "platform/SdkDebugMsg.h"
#include "support/LuaScript.h"

namespace {

using Kiv::AnalyticsManager;
using Kiv::PaySDKManager;
using Kiv::PushManager;
using KivTest::FakeHost;

struct PaySDKManagerTest : KivTest::PlatformFixture {
    // Member initializers run in the fixture's constructor, so the component already exists when
    // SetUp begins and can be given its callback there.
    std::shared_ptr<PaySDKManager> pay = Create<PaySDKManager>("PaySDKManager");
    std::vector<std::string> seen;
    void SetUp() override {
        PlatformFixture::SetUp();
        pay->_PaySdkCallback = [this](const std::string& text) { seen.push_back(text); };
    }
};

TEST_F(PaySDKManagerTest, PurchasesNeedInit) {
    pay->SetObjectName("PaySDKManager");
    pay->Purchase("gem_1", "{}");
    pay->RestorePurchases();
    pay->ConfirmPendingPurchase("gem_1", "T-1");
    // One line for each of the three operations: without Init there is no implementation to pass
    // them to, and they stop before the host.
    EXPECT_EQ(log->Count("sdk is null"), 3);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(PaySDKManager::objectName(), "PaySDKManager");

    pay->Init("init text");
    // Init is what connects the manager to the payment implementation of this build.
    EXPECT_EQ(pay->paySdk(), DruSDK::DruPayManager::Instance());
    pay->Purchase("gem_1", R"({"order":"o-9"})");
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].cls, Engine::HostBridge::kCurrentActivity);
    EXPECT_EQ(host.calls[0].method, "purchase");
    EXPECT_EQ(host.calls[0].Text(0), "gem_1");
    EXPECT_EQ(host.calls[0].Text(1), R"({"order":"o-9"})");
    // The manager remembers the product of the last purchase, since its messages about failed and
    // consumed purchases take the name from here.
    EXPECT_EQ(pay->productID, "gem_1");
    // Nothing behind these on this build.
    pay->RestorePurchases();
    pay->ConfirmPendingPurchase("gem_1", "T-1");
    EXPECT_EQ(host.calls.size(), 1u);
    // Still the three lines from before Init. With an implementation present, restoring and
    // confirming do nothing and log no "sdk is null".
    EXPECT_EQ(log->Count("sdk is null"), 3);
}

TEST_F(PaySDKManagerTest, AnswerCodesKeepTheTransactionOrLogTheProduct) {
    pay->Init("");
    // Sets the product that the lines for codes 4 and 5 name; an answer itself carries no product.
    pay->Purchase("gem_1", "{}");
    // The message is a string even when it contains JSON. Dumping escapes the inner quotes, so for
    // code 3 the manager has to parse twice: the answer first, then its message.
    auto answer = [](int code, const std::string& message) {
        return nlohmann::json{{"code", code}, {"message", message}}.dump();
    };
    struct Case {
        std::string text;
        const char* transaction;  // kept afterwards
        const char* logged;
        Kiv::LogLevel level;
    };
    // The order of the rows matters. The first stores GPA.1234, the next six must leave it
    // untouched whether they are failures, unknown codes or unreadable texts, and the last
    // replaces it with GPA.5678. A code 3 whose message cannot be parsed counts as unreadable too.
    const Case cases[] = {
        {answer(3, R"({"TransactionID":"GPA.1234","receipt":"RECEIPT-SECRET"})"), "GPA.1234",
         nullptr, Kiv::LogLevel::All},
        {answer(4, "declined RECEIPT-SECRET"), "GPA.1234",
         "the product 'gem_1' has been purchased failly!", Kiv::LogLevel::Log},
        {answer(5, ""), "GPA.1234", "the product 'gem_1' has been comsumed!", Kiv::LogLevel::Log},
        {answer(9, "whatever"), "GPA.1234", nullptr, Kiv::LogLevel::All},
        {"RECEIPT-SECRET not json", "GPA.1234", "OnPaySdkCallback: unreadable answer",
         Kiv::LogLevel::Error},
        {R"({"message":"no code"})", "GPA.1234", "OnPaySdkCallback: unreadable answer",
         Kiv::LogLevel::Error},
        {answer(3, "RECEIPT-SECRET {"), "GPA.1234", "OnPaySdkCallback: unreadable answer",
         Kiv::LogLevel::Error},
        {answer(3, R"({"TransactionID":"GPA.5678"})"), "GPA.5678", nullptr, Kiv::LogLevel::All},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        seen.clear();
        log->Clear();
        // The implementation hands its answer to the manager.
        DruSDK::DruPayManager::Instance()->_payCallback(c.text);
        EXPECT_EQ(seen, std::vector<std::string>{c.text});  // Lua sees it first, whole
        EXPECT_EQ(pay->transactionID, c.transaction);
        // Written for every answer, readable or not, on top of the line that belongs to a
        // particular code.
        EXPECT_EQ(log->Count("OnPaySdkCallback: jsonstr is (", Kiv::LogLevel::Warning), 1);
        // Rows with nullptr have no line of their own to look for, and their level is not used.
        if (c.logged) {
            EXPECT_EQ(log->Count(c.logged, c.level), 1) << log->All();
        }
        // Outside the condition, so it holds for all rows: even the error for an unreadable answer
        // must not quote the text.
        EXPECT_EQ(log->Count("RECEIPT-SECRET"), 0) << log->All();
    }
}

TEST_F(PaySDKManagerTest, HostAnswersReachLuaAndAreLoggedByCode) {
    const std::string text = R"({"code":3,"message":"{\"TransactionID\":\"GPA.1\"}"})";
    // Sent before Init has run: an answer from the host finds the component by its object name and
    // reaches the callback without an implementation.
    ASSERT_TRUE(FakeHost::Send("PaySDKManager", "OnPaySDKCallbackFromPlatform", text));
    EXPECT_EQ(seen, std::vector<std::string>{text});
    // The summary gives the code and the length, here "code=3 (52 bytes)", and leaves the
    // transaction out.
    EXPECT_EQ(log->Count("PaySDKManager OnPaySDKCallbackFromPlatform: jsonstr is (code=3 (" +
                             std::to_string(text.size()) + " bytes))",
                         Kiv::LogLevel::Warning),
              1)
        << log->All();
    EXPECT_EQ(log->Count("GPA.1"), 0);

    pay->Init("");
    // The implementation is shared and outlives the component, so destroying the component has to
    // take its callback out; a later answer would otherwise go to a component that is gone.
    Engine::DestroyImmediate(pay->gameObject());
    EXPECT_EQ(PaySDKManager::Instance(), nullptr);
    EXPECT_FALSE(DruSDK::DruPayManager::Instance()->_payCallback);
}

TEST_F(PaySDKManagerTest, DestroyingAComponentLeavesTheAnswersOfTheOneThatRanInitLast) {
    // The older component or the newer one (the Instance) runs Init last.
    for (const int last : {0, 1}) {
        SCOPED_TRACE(last);
        std::shared_ptr<PaySDKManager> managers[] = {Create<PaySDKManager>("PayOlder"),
                                                     Create<PaySDKManager>("PayNewer")};
        // Declared inside the loop, so each round starts empty. The callbacks refer to it and are
        // used within the same round only, while the index is copied because its loop ends first.
        std::vector<std::string> heard[2];
        for (int i : {0, 1})
            managers[i]->_PaySdkCallback = [&heard, i](const std::string& t) {
                heard[i].push_back(t);
            };
        // With last = 0 the newer component runs Init first and the older one second; with last =
        // 1 it is the other way round. The second Init takes over the implementation's single
        // callback.
        managers[1 - last]->Init("");
        managers[last]->Init("");
        // Destroys the component that no longer owns the callback. Clearing it without checking
        // the owner would cut off the other one.
        Engine::DestroyImmediate(managers[1 - last]->gameObject());
        const auto& answer = DruSDK::DruPayManager::Instance()->_payCallback;
        ASSERT_TRUE(answer);
        // Code 9 stores nothing and logs no line of its own, so all that is left to see is which
        // component heard the answer.
        answer(R"({"code":9,"message":""})");
        EXPECT_EQ(heard[last].size(), 1u);
        EXPECT_TRUE(heard[1 - last].empty());
        // Now the owner goes, and this time the callback must be emptied.
        Engine::DestroyImmediate(managers[last]->gameObject());
        EXPECT_FALSE(DruSDK::DruPayManager::Instance()->_payCallback);
    }
}

TEST_F(PaySDKManagerTest, ScriptsBuyAndReadTheTransaction) {
    auto lua = NewLua();
    // The quotes are escaped twice. Lua turns \\" into \", and the JSON parser turns that into a
    // plain quote, so the message read is {"TransactionID":"T-7"}. The script's callback replaces
    // the fixture's, and setting it to nil at the end lets go of the Lua function.
    KivTest::RunLua(*lua, R"(
        local pay = PaySDKManager.Instance
        got = {}
        pay._PaySdkCallback = function(text) got[#got + 1] = text end
        pay:Init("")
        pay:Purchase("gem_2", "{}")
        pay:OnPaySdkCallback('{"code":3,"message":"{\\"TransactionID\\":\\"T-7\\"}"}')
        assert(pay.transactionID == "T-7" and #got == 1)
        pay:SetObjectName("PaySDKManager")
        pay._PaySdkCallback = nil
    )");
    EXPECT_EQ(host.CallsTo("purchase").size(), 1u);
}

struct AnalyticsTest : KivTest::PlatformFixture {
    // One instance serves the whole process, so whether Init has run and the kept events would
    // carry over into the next test without the Reset in TearDown.
    AnalyticsManager& analytics = AnalyticsManager::Instance();
    void TearDown() override {
        analytics.Reset();
        PlatformFixture::TearDown();
    }
};

TEST_F(AnalyticsTest, CallsGoToTheWrapperClassOnlyAfterInit) {
    // Not sent, but not lost either: the event is kept, and the end of this test finds it first in
    // the list.
    analytics.LogEvent("preload", "0_before");
    analytics.Track("early", "{}");
    EXPECT_TRUE(host.calls.empty());

    analytics.Init("b3_internal");
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].cls, FakeHost::kAnalytics);
    EXPECT_EQ(host.calls[0].method, "init");
    // Only the activity is passed on; the text given to Init is not among the arguments.
    EXPECT_EQ(host.calls[0].args,
              std::vector<Engine::HostValue>{std::string(Engine::HostBridge::kCurrentActivity)});

    host.calls.clear();
    analytics.LogEvent("preload", "1_初始化游戏");
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].method, "track");
    EXPECT_EQ(host.calls[0].Text(0), "preload");
    // LogEvent wraps its second text as {"eventId": ...} and sends it as a track call, whereas
    // Track passes its JSON on as it is.
    EXPECT_EQ(nlohmann::json::parse(host.calls[0].Text(1)),
              nlohmann::json::parse(R"({"eventId":"1_初始化游戏"})"));

    struct Case {
        std::function<void()> call;
        const char* method;
        std::vector<Engine::HostValue> args;
    };
    // The arguments are compared as a whole, so type and number count as well: Login has to pass a
    // real bool, and the calls without parameters must send an empty list.
    const Case cases[] = {
        {[&] { analytics.Track("battle", R"({"n":1})"); },
         "track",
         {std::string("battle"), std::string(R"({"n":1})")}},
        {[&] { analytics.Login("u-1", true); }, "login", {std::string("u-1"), true}},
        {[&] { analytics.Logout(); }, "logout", {}},
        {[&] { analytics.SetSuperProperties("{}"); }, "setSuperProperties", {std::string("{}")}},
        {[&] { analytics.UnsetSuperProperty("k"); }, "unsetSuperProperty", {std::string("k")}},
        {[&] { analytics.ClearSuperProperties(); }, "clearSuperProperties", {}},
        {[&] { analytics.TimeEvent("load"); }, "timeEvent", {std::string("load")}},
        {[&] { analytics.UserSet("{}"); }, "userSet", {std::string("{}")}},
        {[&] { analytics.UserSetOnce("{}"); }, "userSetOnce", {std::string("{}")}},
        {[&] { analytics.UserAdd("{}"); }, "userAdd", {std::string("{}")}},
        {[&] { analytics.UserDelete(); }, "userDelete", {}},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        c.call();
        ASSERT_EQ(host.calls.size(), 1u) << c.method;
        EXPECT_EQ(host.calls[0].cls, FakeHost::kAnalytics);
        EXPECT_EQ(host.calls[0].method, c.method);
        EXPECT_EQ(host.calls[0].args, c.args) << c.method;
    }
    // The start-up's milestones stay readable, sent or not.
    ASSERT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.events()[0].second, "0_before");
}

TEST_F(AnalyticsTest, ScriptsSendEvents) {
    auto lua = NewLua();
    KivTest::RunLua(*lua, R"(
        local a = AnalyticsManager.Instance
        assert(a == AnalyticsManager.Instance)
        a:Init("channel")
        a:LogEvent("preload", "5_完成初始化")
        a:Login("u-2", false)
    )");
    // The one track call comes from the script's LogEvent.
    ASSERT_EQ(host.CallsTo("track").size(), 1u);
    EXPECT_EQ(host.CallsTo("login").at(0).args.at(1), Engine::HostValue(false));
}

struct PushManagerTest : KivTest::PlatformFixture {};

TEST_F(PushManagerTest, LocalNotificationsGoToTheHostClassAndTopicsAreIgnored) {
    auto push = Create<PushManager>("PushManager");
    EXPECT_EQ(PushManager::Instance(), push.get());
    // The component calls init on the host class as soon as it is created; no frame has run yet.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].cls, FakeHost::kNotification);
    EXPECT_EQ(host.calls[0].method, "init");

    host.calls.clear();
    push->PushLocalNotification("兵营升级完成", 3600, 1);
    push->CancelAllLocalNotifications();
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].method, "pushMessage");
    // Delay and repeat count arrive as 64-bit values, in the order of the method's parameters.
    EXPECT_EQ(host.calls[0].args, (std::vector<Engine::HostValue>{std::string("兵营升级完成"),
                                                                  int64_t{3600}, int64_t{1}}));
    EXPECT_EQ(host.calls[1].method, "removeNotification");
    EXPECT_EQ(log->Count("B3MainActivity Engine PushLocalNotification message: 兵营升级完成, "
                         "delay: 3600, repeats: 1"),
              1);
    EXPECT_EQ(log->Count("B3MainActivity Engine CancelAllLocalNotifications"), 1);

    host.calls.clear();
    auto lua = NewLua();
    // The first six operations must not reach the host. The notification at the end does, which
    // proves that the script was talking to a working bridge.
    KivTest::RunLua(*lua, R"(
        local p = PushManager.Instance
        p:CancelLocalNotification("1")
        p:Subscribe("news")
        p:Unsubscribe("news")
        p:SetTags("a,b")
        p:DelTags("a")
        p:GetTags()
        p:PushLocalNotification("m", 60, 0)
    )");
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].method, "pushMessage");
}

struct SdkDebugMsgTest : KivTest::PlatformFixture {};

TEST_F(SdkDebugMsgTest, DebugMessagesGoToTheConsoleWhenItListens) {
    auto push = Create<PushManager>("PushManager");
    auto pay = Create<PaySDKManager>("PaySDKManager");
    // Sent before a sink is set, so it is lost rather than queued: it does not turn up in the page
    // below.
    Kiv::KSDKManager::SetDebugMsg("dropped");  // no console
    std::vector<std::string> page;
    // The sink is static and refers to the local page, so it has to be removed before the test
    // ends.
    Kiv::SdkDebugMsg::SetSink([&](const std::string& m) { page.push_back(m); });
    Kiv::KSDKManager::SetDebugMsg("sdk");
    PaySDKManager::SetDebugMsg("pay");
    AnalyticsManager::SetDebugMsg("analytics");
    auto lua = NewLua();
    KivTest::RunLua(*lua, R"(
        PushManager.Instance:SetDebugMsg("push")
    )");
    Kiv::SdkDebugMsg::SetSink(nullptr);
    // Four bridges, one sink: the messages arrive unchanged and in the order they were sent.
    EXPECT_EQ(page, (std::vector<std::string>{"sdk", "pay", "analytics", "push"}));
}

}  // namespace
