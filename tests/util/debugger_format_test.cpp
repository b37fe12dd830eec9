/*
 * Checks how a log call becomes an event and reaches the registered sinks, and how placeholders in
 * its text are filled in. An event has to pass the shared level and switch first, and then the
 * level and switch of each sink. The fixture registers two recording sinks, so a test can close
 * one and watch the other. The shared settings and the sink list outlive a test, so teardown
 * restores them. The last test turns a recorded event into a log line and follows two more to the
 * engine console.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Debug.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"
#include "util/Format.h"

namespace {

using Kiv::Debugger;
using Kiv::LogLevel;

struct Recorder : Kiv::IDebugger {
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
};

struct DebuggerTest : ::testing::Test {
    std::shared_ptr<Recorder> a = std::make_shared<Recorder>(), b = std::make_shared<Recorder>();
    void SetUp() override {
        Debugger::AddDebugger(a);
        Debugger::AddDebugger(b);
    }
    void TearDown() override {
        Debugger::RemoveDebugger(a);
        Debugger::RemoveDebugger(b);
        Debugger::level = LogLevel::All;
        Debugger::useLog = true;
    }
};

TEST(FormatTest, CompositeFormatting) {
    struct Case {
        std::string format;
        std::string expected;
    };
    const Case cases[] = {
        {"{0} of {1}", "3 of x"}, {"{{0}}", "{0}"}, {"{2}", "{2}"}, {"{1}{0}", "x3"}, {"{0", "{0"},
        {"a}b", "a}b"},           {"{x}", "{x}"},   {"{0,5}", "3"},
    };
    // The arguments are 3 and "x". An index without an argument ("{2}"), a name in place of an
    // index ("{x}") and an unclosed brace all come back unchanged instead of throwing. Doubled
    // braces become single ones, and the width in "{0,5}" is accepted but adds no padding.
    for (const auto& c : cases) EXPECT_EQ(Kiv::Format(c.format, 3, "x"), c.expected) << c.format;
    // A bool prints with a capital letter, unlike C++ streams.
    EXPECT_EQ(Kiv::Format("{0} {1} {2}", true, 2.5, -7LL), "True 2.5 -7");
}

TEST_F(DebuggerTest, MasksAndSwitches) {
    Debugger::level = LogLevel::AllOfError;
    Debugger::Log("hidden");
    Debugger::LogError("shown");
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_EQ(a->events[0].Message, "shown");
    EXPECT_EQ(a->events[0].Level, LogLevel::Error);

    Debugger::level = LogLevel::All;
    // This closes one sink only. It keeps its single event from before while the other goes on to
    // two.
    b->useLog = false;
    Debugger::LogWarning("only a");
    EXPECT_EQ(a->events.size(), 2u);
    EXPECT_EQ(b->events.size(), 1u);

    // The shared level lets Info through here, so it is the sink's own mask that stops it.
    a->level = LogLevel::Warning;
    Debugger::LogInfo("masked by sink");
    EXPECT_EQ(a->events.size(), 2u);

    Debugger::useLog = false;
    Debugger::LogWarning("nothing");
    EXPECT_EQ(a->events.size(), 2u);
}

TEST_F(DebuggerTest, FormatOnlyWithArgumentsAndAssert) {
    // Without arguments the text is not treated as a format, so braces in plain messages survive.
    // The passing Assert adds no event, which is why four calls leave three.
    Debugger::Log("keep {0} as is");
    Debugger::Log("value {0}", 42);
    Debugger::Assert(true, "never");
    Debugger::Assert(false, "failed {0}", "check");
    ASSERT_EQ(a->events.size(), 3u);
    EXPECT_EQ(a->events[0].Message, "keep {0} as is");
    EXPECT_EQ(a->events[1].Message, "value 42");
    EXPECT_EQ(a->events[2].Level, LogLevel::Assert);
    EXPECT_EQ(a->events[2].Message, "failed check");
}

TEST_F(DebuggerTest, LogLineAndConsoleSink) {
    Debugger::LogWarning("careful");
    std::string line = Debugger::FormatLogLine(a->events.at(0));
    EXPECT_TRUE(
        std::regex_match(line, std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d \[Warning\]: careful)")))
        << line;

    std::vector<std::pair<Engine::LogType, std::string>> console;
    Engine::Debug::SetConsoleEcho(false);
    // The console sink writes to the engine log, so its output is read back through a handler
    // there, with echo off to keep the test output quiet.
    int id = Engine::Debug::AddHandler([&](Engine::LogType t, const std::string& m,
                                           const std::string&) { console.emplace_back(t, m); });
    auto sink = std::make_shared<Kiv::EngineDebugger>();
    Debugger::AddDebugger(sink);
    Debugger::LogInfo("i");
    Debugger::LogError("e");
    Debugger::RemoveDebugger(sink);
    Engine::Debug::RemoveHandler(id);
    Engine::Debug::SetConsoleEcho(true);
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[0].first, Engine::LogType::Log);
    // The sink wraps the whole stamped line in a color tag, so the time comes after the opening
    // tag and only both ends can be compared.
    EXPECT_TRUE(console[0].second.starts_with("<color=#ff0000>"));
    EXPECT_TRUE(console[0].second.ends_with("[Info]: i</color>"));
    EXPECT_EQ(console[1].first, Engine::LogType::Error);
}

}  // namespace
