// The start-up requests one by one against a resource server on 127.0.0.1: how finished
// requests are classified, the server-state answers, and the maintenance white list.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kivserve/ResourceServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "frame/fsm/Machine.h"
#include "platform/KSDKManager.h"
#include "frame/startup/HttpExtensions.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/StartupResults.h"
#include "frame/startup/StateCheckServerStateNew.h"
#include "frame/startup/StateShowMaintainAnnounce.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "frame/StartupLogCapture.h"
#include "util/Settings.h"

namespace {

using Kiv::HttpError;
using Kiv::HttpExtensions;

// Covers both overloads, by number and by text. They need not agree: the number 404 gives
// FileNotFound, while a text containing 404 gives UnknownError.
TEST(HttpExtensionsTest, CodesAndTexts) {
    // Not every 2xx status counts as success: 200 and 206 do, 204 does not. Zero means no error,
    // the listed negative codes are transport failures, and an unlisted one such as -7 falls
    // through to UnknownError.
    const std::pair<int64_t, HttpError> codes[] = {
        {200, HttpError::Success},
        {206, HttpError::Success},
        {204, HttpError::UnknownError},
        {404, HttpError::FileNotFound},
        {416, HttpError::RangeNotSatisfiable},
        {0, HttpError::Success},
        {-1001, HttpError::Timeout},
        {-1004, HttpError::ConnectFailure},
        {-1005, HttpError::KeepAliveFailure},
        {-1009, HttpError::KeepAliveFailure},
        {-7, HttpError::UnknownError},
    };
    for (auto [code, expected] : codes)
        EXPECT_EQ(HttpExtensions::GetHttpError(code), expected) << code;
    // A null text and an empty one both mean that no error occurred. The other texts are matched
    // as whole strings, so a change of case or an HTTP status line ends in UnknownError.
    const std::pair<const char*, HttpError> texts[] = {
        {nullptr, HttpError::Success},
        {"", HttpError::Success},
        {"Request timeout", HttpError::Timeout},
        {"request timeout", HttpError::UnknownError},  // compared exactly
        {"Failed to receive data", HttpError::ConnectFailure},
        {"Cannot connect to destination host", HttpError::ConnectFailure},
        {"HTTP/1.1 404 Not Found", HttpError::UnknownError},
    };
    for (auto [text, expected] : texts)
        EXPECT_EQ(HttpExtensions::GetHttpError(text), expected) << (text ? text : "none");
}

// Gives each test its own running server and takes back the process-wide bindings and settings
// afterwards, so that the tests can run in any order.
class StartupRequestsTest : public ::testing::Test {
protected:
    void SetUp() override { server.Start(); }
    void TearDown() override {
        Kiv::RemoteConfig::Reset();
        Kiv::UpdateInfoConfig::Reset();
        Kiv::KSDKManager::BindImplementation(nullptr);
        // Tests bind lambdas here that hold references to their local variables, so the callback
        // must not outlive the test body.
        Kiv::StartupResults::setServerMaintain = nullptr;
        Kiv::Settings::Set("ip_lookup_url", "");
        // Stalled connections are let go while the server still exists; the members are destroyed
        // only after TearDown.
        server.ReleaseStalls();
    }
    // A finished request to the server, each frame polled; bounded.
    std::shared_ptr<Engine::WebRequest> Finish(const std::string& path) {
        auto req = Engine::WebRequest::Get(server.BaseUrl() + path);
        // The short limit lets a stalled request end as a timeout well inside the polling below,
        // which sleeps for at least five seconds in total before it gives up.
        req->timeout = 1;
        req->Send();
        for (int i = 0; i < 5000 && !req->isDone(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Returned even if the polling ran out, so a caller that needs a finished request has to
        // judge it by its result.
        return req;
    }
    // Runs one request state on a bare machine until it raises "NextState".
    template <class S>
    std::shared_ptr<Creator::FSM::Machine> Run() {
        // The machine gets a single state and no transitions. Nothing can leave the state, so
        // "NextState" stays raised for the check after the loop and CurState still names the state
        // under test.
        auto m = std::make_shared<Creator::FSM::Machine>();
        m->SetEntryPoint(m->AddState<S>());
        for (int i = 0; i < 5000 && !m->GetTrigger("NextState"); ++i) {
            m->Update(m.get());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(m->GetTrigger("NextState"));
        return m;
    }
    KivServe::ResourceServer server;
    // Declared after the server and therefore destroyed before it.
    Engine::Runtime runtime;
};

TEST_F(StartupRequestsTest, FinishedRequestsAgainstARealServer) {
    server.Put("/ok", "fine");
    server.Put("/cut", std::string(4000, 'x'));
    // The body has 4000 bytes but the connection closes after 10, so the client sees a transfer
    // that broke off and not a short success.
    server.AddFault("/cut", KivServe::Fault::CloseAfter(10));
    server.AddFault("/e404", KivServe::Fault::WithStatus(404, "missing"));
    server.AddFault("/e500", KivServe::Fault::WithStatus(500, "broken"));
    server.Put("/stall", "late");
    server.AddFault("/stall", KivServe::Fault::StallAfter(0));
    EXPECT_EQ(HttpExtensions::GetHttpError(*Finish("/ok")), HttpError::Success);
    EXPECT_EQ(HttpExtensions::GetHttpError(*Finish("/cut")), HttpError::ConnectFailure);
    // Error statuses are classified by their text: a missing file is an unknown error too.
    EXPECT_EQ(HttpExtensions::GetHttpError(*Finish("/e404")), HttpError::UnknownError);
    EXPECT_EQ(HttpExtensions::GetHttpError(*Finish("/e500")), HttpError::UnknownError);
    EXPECT_EQ(HttpExtensions::GetHttpError(*Finish("/stall")), HttpError::Timeout);
    // Comes last because it affects the whole server. It asks for "/ok" again, which succeeded
    // above, so the refusal alone explains the different result.
    server.SetRefuseConnections(true);
    EXPECT_EQ(HttpExtensions::GetHttpError(*Finish("/ok")), HttpError::ConnectFailure);
}

// Stands in for a partner SDK. The channel id is the answer these tests vary; the other methods
// are there so that the class can be instantiated.
class FakeSdk : public KivSDK::KSDKBase {
public:
    // In the initializer the outer name is the member and the inner one the parameter.
    explicit FakeSdk(int channel) : channel(channel) {}
    int GetPlatformChannelId() override { return channel; }
    std::string GetTESKChannelId() override { return "0"; }
    void LogEvent(int) override {}
    int channel;
};

TEST_F(StartupRequestsTest, ServerStateAnswers) {
    // The address and path combine into the server's "/res/serverstate", which is where each case
    // stores its answer.
    Kiv::RemoteConfig::LoadFromText(R"({"resource_ip":")" + server.BaseUrl() +
                                    R"(","resource_path":"res"})");
    struct Case {
        const char* body;
        int channel;  // 0: no partner SDK (-1)
        bool maintain;
    };
    // "1" means open and "0" closed, each with at most one line break: "1\n\n" already counts as
    // closed, as does an empty body. "3#7" is open for channel 7 and closed for channel 5.
    const Case cases[] = {
        {"1\n", 0, false}, {"1", 0, false},  {"0", 0, true}, {"0\n", 0, true},
        {"3#7", 7, false}, {"3#7", 5, true}, {"", 0, true},  {"1\n\n", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("body '") + c.body + "' channel " + std::to_string(c.channel));
        server.Put("/res/serverstate", c.body);
        // Bound before the state runs. Channel 0 clears the binding left by the previous case.
        Kiv::KSDKManager::BindImplementation(c.channel ? std::make_shared<FakeSdk>(c.channel)
                                                       : nullptr);
        auto m = Run<Kiv::StateCheckServerStateNew>();
        // The default is the opposite of the expected value, so a parameter that was never set
        // fails the check.
        EXPECT_EQ(m->GetBool("ServerMaintain", !c.maintain), c.maintain);
        EXPECT_EQ(m->GetString("Error", "?"), "");
        // The state under test must have stored its own key, which the error states later rely on
        // to find their way back.
        EXPECT_EQ(m->GetInteger("curState", 0), m->CurState()->GetHashCode());
    }
}

TEST_F(StartupRequestsTest, WhiteListEntriesMatchWhole) {
    struct Case {
        const char* list;
        const char* ip;
        bool listed;
    };
    const Case cases[] = {
        {"1.2.3.4", "1.2.3.4", true},
        {"5.6.7.8;1.2.3.4", "1.2.3.4", true},
        {"11.2.3.45", "1.2.3.4", false},
        {"1.2.3.40,1.2.3.4x", "1.2.3.4", false},
        {"[\"1.2.3.4\", \"9.9.9.9\"]", "9.9.9.9", true},
        {"", "1.2.3.4", false},
        {"all", "1.2.3.4", true},
        {"1.2.3.4", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kiv::StateShowMaintainAnnounce::IsListed(c.list, c.ip), c.listed)
            << c.list << " / " << c.ip;
}

TEST_F(StartupRequestsTest, WhiteListCheckThroughTheLookupService) {
    Kiv::Settings::Set("ip_lookup_url", server.BaseUrl());
    // A null answer means that the check must finish without asking the lookup service; a null log
    // text means that the log is not examined.
    struct Case {
        const char* whiteList;
        const char* answer;  // of /cityjson
        bool inList;
        const char* logged;
    };
    // The failing answers break at different points: 1.2.3 is not a valid JSON number, the next
    // answer parses but has no "cip", and the last has no object to cut out. Each of them leaves
    // the client outside the list.
    const Case cases[] = {
        {"all", nullptr, true, nullptr},
        {"8.8.4.4;1.2.3.4", R"(var returnCitySN = {"cip": "1.2.3.4", "cname": "x"};)", true,
         "ip: 1.2.3.4"},
        {"11.2.3.45", R"(var returnCitySN = {"cip": "1.2.3.4"};)", false, nullptr},
        {"1.2.3.4", R"(var x = {"cip": 1.2.3};)", false, "CheckWhiteList JsonException happens"},
        {"1.2.3.4", R"({"ip": "1.2.3.4"})", false, "CheckWhiteList KeyNotFoundException happens"},
        {"1.2.3.4", "no braces here", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whiteList + std::string(" / ") + (c.answer ? c.answer : "(no request)"));
        // The list is pasted between quotes into JSON text, so the values in the table must not
        // contain quotes themselves.
        Kiv::UpdateInfoConfig::LoadUpdateInfoConfig(std::string(R"({"white_list":")") +
                                                    c.whiteList + "\"}");
        // Forgets the requests of earlier cases, so that the emptiness check below speaks for this
        // case alone.
        server.ClearRequests();
        if (c.answer) server.Put("/cityjson", c.answer);
        bool maintainSet = false;
        Kiv::StartupResults::setServerMaintain = [&] { maintainSet = true; };
        // Created anew for each case and before the run, so that a count of 1 covers just the
        // lines this run logged.
        KivTest::StartupLogCapture log;
        auto m = Run<Kiv::StateShowMaintainAnnounce>();
        EXPECT_EQ(m->GetBool("InWhiteList", !c.inList), c.inList);
        // The maintenance callback is the counterpart of the flag: it must run for clients outside
        // the list and stay silent for those on it.
        EXPECT_EQ(maintainSet, !c.inList);
        if (!c.answer) {
            EXPECT_TRUE(server.Requests().empty());
        }
        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1);
        }
    }
}

TEST_F(StartupRequestsTest, LookupServiceDownEndsTheWindowOutsideTheList) {
    Kiv::Settings::Set("ip_lookup_url", server.BaseUrl());
    Kiv::UpdateInfoConfig::LoadUpdateInfoConfig(std::string(R"({"white_list":"1.2.3.4"})"));
    server.SetRefuseConnections(true);
    double clock = 0;
    // Every look at the clock adds half a second, so the lookup window runs out after a number of
    // readings instead of in real time.
    Engine::Time::SetRealtimeClock([&] { return clock += 0.5; });  // each reading moves on
    auto m = Run<Kiv::StateShowMaintainAnnounce>();
    // Must happen before the local clock variable goes out of scope, because the lambda refers to
    // it.
    Engine::Time::SetRealtimeClock(nullptr);
    EXPECT_FALSE(m->GetBool("InWhiteList", true));
    EXPECT_EQ(m->GetString("Error", "none"), "none");  // the lookup stores no failure
}

}  // namespace
