// The error-report agent: the report JSON and its context block, the de-duplicated queue fed by
// the logging front end, the three-second tick on a stepped engine, quit, and the post, which
// refuses a plain-http endpoint (a real server on 127.0.0.1 sees nothing) and, while a post to
// a silent peer is in flight, keeps the queue.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "util/Debugger.h"
#include "util/LAsetting.h"
#include "util/LoggerAgent.h"
#include "util/Util.h"

namespace {

using Kiv::LAsetting;
using Kiv::LoggerAgent;
using Kiv::LogLevel;
using namespace std::chrono_literals;

// FormatContext puts this rule of 77 dashes on a line of its own between the message and the Uid
// line, so the expected text must match its length exactly.
const std::string kDashes(77, '-');

// The report settings, the context and the host hooks are shared by the whole process. The fixture
// therefore swaps them in SetUp and puts them back in TearDown, so that no test sees the values of
// the one before.
struct ErrorReport : ::testing::Test {
    // Copied while the fixture is constructed, which is before SetUp replaces the now hook, so it
    // holds the hook to be restored.
    Kiv::UtilHost savedHost = Kiv::Util::host();
    // Reports take their time from here. It stands still until a test advances it, which makes
    // "within the same second" independent of how fast the test runs.
    std::chrono::system_clock::time_point clock = std::chrono::system_clock::now();

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        // One second for every report unless a test moves the clock.
        Kiv::Util::host().now = [this] { return clock; };
        LAsetting::SetContext({});
    }
    void TearDown() override {
        // The replaced now hook captures this fixture by its this pointer, so it must be gone
        // before the fixture is destroyed.
        Kiv::Util::host() = savedHost;
        LAsetting::SetErrReportConfig("", "");
        LAsetting::SetContext({});
        Engine::Debug::SetConsoleEcho(true);
    }
    static nlohmann::json Parse(const std::string& report) { return nlohmann::json::parse(report); }
};

TEST_F(ErrorReport, ReportIsCompactJsonWithTheContextBlock) {
    LAsetting::Context c;
    c.userName = "ann";
    c.uid = "42";
    c.sceneName = "login";
    c.sceneLoaded = true;
    c.deviceModel = "Pixel";
    c.deviceType = "Handheld";
    c.operatingSystem = "Android 12";
    c.platform = "Android";
    c.systemLanguage = "Chinese";
    c.reachability = "ReachableViaLocalAreaNetwork";
    LAsetting::SetContext(c);
    // The block begins with its own newline, which lets it follow directly after the stack text.
    // Booleans are written as True and False, and background and splash show the defaults of a
    // context that never set them.
    const std::string block = "\n" + kDashes +
                              "\nUid:    ann (42)\nScene:  login (loaded True, background False, "
                              "splash True)\nDevice: Pixel (Handheld Android 12)\nEnv:    "
                              "Android, Chinese, ReachableViaLocalAreaNetwork";
    EXPECT_EQ(LAsetting::FormatContext(c), block);

    const std::string report = LAsetting::CheckDuplication("boom", "A:B()", LogLevel::Exception);
    // A dot in this regex does not match a line break. The pattern therefore also fails if the
    // newlines of the message reach the JSON unescaped.
    static const std::regex shape(
        R"re(^\{"level":"exception","culprit":"General Log Callback \(1215\)",)re"
        R"re("timestamp":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d","message":".*"\}$)re");
    EXPECT_TRUE(std::regex_match(report, shape)) << report;
    // After parsing, the text is the message, a newline, the stack and then the context block:
    // "boom", "A:B()", dashes and so on.
    EXPECT_EQ(Parse(report)["message"], "boom\nA:B()" + block);
    EXPECT_EQ(Parse(report)["timestamp"], LAsetting::FormatTime(clock));
    EXPECT_EQ(LAsetting::FormatLogLevel(LogLevel::Error), "\"error\"");
    EXPECT_EQ(LAsetting::FormatLogLevel(LogLevel::Assert), "\"assert\"");
}

// Quotes, backslashes, carriage returns, control characters and UTF-8 text must survive the
// escaping. A trailing backslash is the awkward case, since left unescaped it would swallow the
// closing quote of the value.
TEST_F(ErrorReport, AnyMessageGivesAValueThatParsesBackToItself) {
    for (std::string message : {std::string("say \"hi\"\nnext\tcol"), std::string("C:\\dir\\"),
                                std::string("cr\r\nlf"), std::string("bell\x07 nul\x01 中文")}) {
        SCOPED_TRACE(message);
        const auto value = Parse(LAsetting::CheckDuplication(message, "st", LogLevel::Error));
        const std::string text = value["message"];
        // The 3 extra characters are the newline and the stack "st"; what follows them is the
        // context block and is not compared. For "cr\r\nlf", which has 6 characters, the first 9
        // are checked.
        EXPECT_EQ(text.substr(0, message.size() + 3), message + "\nst");
    }
}

// The prefix is cut only if it is complete: three numbers with colons, a fraction, a dash with a
// number, a colon and a blank. One-digit fields such as 1:2:3.4 count too, but a missing fraction
// or blank leaves the message whole.
TEST_F(ErrorReport, TimeStampPrefixIsCutOnlyAtTheStart) {
    struct Case {
        const char* message;
        const char* valueStart;
    };
    const Case cases[] = {
        {"12:07:09.123-5: lost connection", "lost connection"},
        {"1:2:3.4-56789: x", "x"},
        {"see 12:07:09.123-5: later", "see 12:07:09.123-5: later"},
        {"12:07:09.123-5:no blank", "12:07:09.123-5:no blank"},
        {"12:07:09-5: no fraction", "12:07:09-5: no fraction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string text =
            Parse(LAsetting::CheckDuplication(c.message, "", LogLevel::Error))["message"];
        // The stack is empty, so a newline comes right after the message. Comparing one character
        // more than valueStart shows that the message ends there: for "x" the first two characters
        // must be "x" and a newline.
        EXPECT_EQ(text.substr(0, std::strlen(c.valueStart) + 1), std::string(c.valueStart) + "\n");
    }
}

// The key given to SetErrReportConfig arrives unchanged as the value of X-Report-Auth, next to the
// two fixed headers.
TEST_F(ErrorReport, HeadersInOrderWithTheAuthenticationOnceConfigured) {
    LAsetting::SetErrReportConfig("https://reports.example/api/1/store/", "key=abc");
    EXPECT_EQ(LAsetting::errReportUrl(), "https://reports.example/api/1/store/");
    const LAsetting::Headers expected{{"Connection", "Keep-Alive"},
                                      {"Content-Type", "application/json"},
                                      {"X-Report-Auth", "key=abc"}};
    EXPECT_EQ(LAsetting::headers(), expected);
    Kiv::Util::EnableLog(true);
    EXPECT_TRUE(LAsetting::IsEnableLog());
    Kiv::Util::EnableLog(false);
    EXPECT_FALSE(LAsetting::IsEnableLog());
}

// The agent on a stepped engine, fed through Debugger.
struct AgentTest : ErrorReport {
    // Declared ahead of the object and the agent, so it is constructed before them and destroyed
    // after them.
    Engine::Runtime engine;
    std::shared_ptr<Engine::GameObject> object;
    std::shared_ptr<LoggerAgent> agent;

    void SetUp() override {
        // The base set-up runs first so that the fixed clock and the empty context are in place
        // before the agent exists.
        ErrorReport::SetUp();
        object = Engine::GameObject::Create("LoggerAgent");
        agent = object->AddComponent<LoggerAgent>();
    }
    void TearDown() override {
        // Some tests destroy the object themselves. The shared pointer stays set after that, so
        // the destroyed flag has to be asked as well.
        if (object && !object->IsDestroyed()) Engine::DestroyImmediate(object.get());
        ErrorReport::TearDown();
    }
    // With the default step of half a second, six frames make up the three seconds of the agent's
    // tick.
    void Frame(int frames = 1, double dt = 0.5) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    // Other sinks may be registered with Debugger too, so only those of the agent's own type are
    // counted.
    static int Sinks() {
        int n = 0;
        for (const auto& s : Kiv::Debugger::debuggers())
            n += dynamic_cast<LoggerAgent::ErrReportDebugger*>(s.get()) != nullptr;
        return n;
    }
};

TEST_F(AgentTest, ErrorsQueueOnceWithinASecondAndWarningsNever) {
    ASSERT_EQ(LoggerAgent::instance(), agent.get());
    Engine::SystemInfo::SetDeviceModel("Pixel");
    Frame();  // the context is read on the main thread
    Kiv::Debugger::LogError("lost {0}", "socket");
    Kiv::Debugger::LogError("lost {0}", "socket");
    Kiv::Debugger::LogWarning("only a warning");
    Kiv::Debugger::Log("only a line");
    // Both errors have the same text and fall in the same second of the fixed clock, so the second
    // is dropped. The warning and the plain line are not queued at all.
    ASSERT_EQ(agent->logs().size(), 1u);
    const std::string text = Parse(agent->logs()[0])["message"];
    // "lost socket" has 11 characters, and the twelfth is the newline ahead of the stack.
    EXPECT_EQ(text.substr(0, 12), "lost socket\n");
    EXPECT_NE(text.find("Device: Pixel ("), std::string::npos);
    // The next second gives another report; so does an assertion.
    clock += 1s;
    Kiv::Debugger::LogError("lost {0}", "socket");
    Kiv::Debugger::Assert(false, "bad state");
    // One report from the first second, the same error again in the next second, and the assertion
    // make 3.
    EXPECT_EQ(agent->logs().size(), 3u);
    // The fixture does not restore the device model, so the test does it itself.
    Engine::SystemInfo::Reset();
}

// No frame runs between an error and the check after it, so the queue is seen before the agent can
// take it. Five frames give 2.5 s, the sixth reaches 3 s, and by the seventh the queue has been
// emptied and timeGone is back at 0.
TEST_F(AgentTest, TickTakesTheQueueAfterThreeSecondsAndThenAtOnce) {
    Kiv::Debugger::LogError("first");
    Frame(5);  // 2.5 s
    EXPECT_EQ(agent->logs().size(), 1u);
    Frame(2);  // 3 s reached, then the tick
    EXPECT_TRUE(agent->logs().empty());
    EXPECT_EQ(agent->timeGone, 0);
    Frame(7);
    // With nothing queued, the expired timer is not reset: seven frames leave it at or above
    // kTickSeconds.
    EXPECT_GE(agent->timeGone, LoggerAgent::kTickSeconds);
    // The timer stays expired while the queue is empty: a new report goes in the next frame.
    Kiv::Debugger::LogError("second");
    EXPECT_EQ(agent->logs().size(), 1u);
    Frame();
    EXPECT_TRUE(agent->logs().empty());
}

TEST_F(AgentTest, OneAgentRegistersAndItsSinkGoesAtQuitOrWithIt) {
    auto second = Engine::GameObject::Create("LoggerAgent")->AddComponent<LoggerAgent>();
    EXPECT_EQ(LoggerAgent::instance(), agent.get());
    EXPECT_EQ(Sinks(), 1);
    Kiv::Debugger::LogError("once");
    // The second agent neither replaces the first nor adds a sink, so the error reaches only the
    // first agent's queue.
    EXPECT_TRUE(second->logs().empty());

    engine.SendApplicationQuit();
    EXPECT_TRUE(agent->isApplicationQuit);
    EXPECT_EQ(Sinks(), 0);
    Kiv::Debugger::LogError("after quit");
    // The one report left is "once" from before the quit. No frame has been stepped, so no tick
    // could have taken it.
    EXPECT_EQ(agent->logs().size(), 1u) << "nothing more is queued";

    // A destroyed agent leaves no sink behind, and the next agent takes over.
    Engine::DestroyImmediate(object.get());
    Engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(LoggerAgent::instance(), nullptr);
    auto third = Engine::GameObject::Create("LoggerAgent")->AddComponent<LoggerAgent>();
    EXPECT_EQ(LoggerAgent::instance(), third.get());
    EXPECT_EQ(Sinks(), 1);
    Engine::DestroyImmediate(third->gameObject());
    EXPECT_EQ(Sinks(), 0);
}

// The endpoint is a working server, so a count without agent posts shows that the agent refused,
// not that the connection failed.
TEST_F(AgentTest, PlainHttpEndpointIsRefusedAndNothingIsSent) {
    httplib::Server server;
    // Atomic because the handler counts on a server thread while the test reads here.
    std::atomic<int> posts{0};
    server.Post("/api/1/store/", [&](const httplib::Request&, httplib::Response& res) {
        ++posts;
        res.set_content("{}", "application/json");
    });
    // Binding happens on this thread and returns the port the system picked, so the port is known
    // before the server thread starts to listen.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // The wait is bounded at about one second, so a server that fails to start cannot hang the
    // test.
    for (int i = 0; i < 1000 && !server.is_running(); ++i) std::this_thread::sleep_for(1ms);

    LAsetting::SetErrReportConfig("http://127.0.0.1:" + std::to_string(port) + "/api/1/store/",
                                  "key=SECRET");
    auto routine = agent->StartCoroutine(agent->ErrReport("{\"level\":\"error\"}"));
    // StartCoroutine runs the routine up to its first wait. A refusal ends it before that, so no
    // post is counted as in flight.
    EXPECT_EQ(agent->errReportWorker(), 0) << "ended at once";
    Frame(2);
    // A plain request to the same server works, so the server did listen.
    httplib::Client probe("127.0.0.1", port);
    EXPECT_TRUE(probe.Post("/api/1/store/", "{}", "application/json"));
    // A post from the agent would have raised this to 2.
    EXPECT_EQ(posts.load(), 1) << "only the probe";
    bool refusalLogged = false;
    // The refusal is itself logged as an error and so lands in the agent's own queue. Only one
    // second of frames has passed, so the tick has not emptied it yet. The key must not appear in
    // any of these reports.
    for (const auto& report : agent->logs()) {
        refusalLogged |= report.find("not https") != std::string::npos;
        EXPECT_EQ(report.find("SECRET"), std::string::npos);
    }
    EXPECT_TRUE(refusalLogged);
    // The server thread returns from listening only after the stop, so joining first would block
    // for good.
    server.stop();
    thread.join();
}

TEST_F(AgentTest, QueueWaitsWhileAPostIsInFlight) {
    // A peer that takes the connection and never answers keeps the post in flight.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The zeroed port asks the system for a free one, and getsockname reads back which it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Nothing here ever calls accept. The system completes the TCP connection from the backlog on
    // its own, so the client connects and then waits for a TLS answer that does not come.
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The https scheme is needed to get past the check that ends a plain-http post at once.
    LAsetting::SetErrReportConfig(
        "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/api/1/store/", "key=abc");

    agent->StartCoroutine(agent->ErrReport("{}"));
    EXPECT_EQ(agent->errReportWorker(), 1);
    Kiv::Debugger::LogError("waiting");
    // Five seconds are well past the three-second tick, so only the post in flight can be what
    // holds the report back.
    Frame(10);  // 5 s
    EXPECT_EQ(agent->logs().size(), 1u) << "not emptied while a post is in flight";

    // The peer goes away: the post fails, its error is ignored and not retried.
    ::close(fd);
    // The failure takes real time and the routine needs frames to notice it, so each round does
    // both: a small engine step and a short sleep. The limit of 400 rounds, about two seconds of
    // sleep, keeps a stuck post from hanging the test.
    for (int i = 0; i < 400 && agent->errReportWorker() != 0; ++i) {
        Frame(1, 0.01);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(agent->errReportWorker(), 0);
    // Once the count is back at 0, one more frame is enough for the held report to be taken.
    Frame();
    EXPECT_TRUE(agent->logs().empty());
}

}  // namespace
