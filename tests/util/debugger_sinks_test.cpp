// The logging front end's dispatch rules and its file sink, including logging from many threads.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "support/TempDir.h"
#include "util/DataIO.h"
#include "util/Debugger.h"
#include "util/FileDebugger.h"

// Outside the anonymous namespace: only symbols with external linkage can be named in a stack.
namespace KivStackTest {
// Two nested callers with known names for the stack test. Inlining would merge their frames into
// the caller's and remove the names the test looks for.
struct StackProbe {
    [[gnu::noinline]] static void Inner(const std::string& text) { Kiv::Debugger::LogError(text); }
    [[gnu::noinline]] static void Outer(int n) {
        Inner("from helper " + std::to_string(n));
        asm volatile("");  // keeps the call from becoming a tail call
    }
};
}  // namespace KivStackTest

namespace {

using Kiv::Debugger;
using Kiv::LogLevel;
using KivStackTest::StackProbe;

struct Capture : Kiv::IDebugger {
    // A sink may be called from several threads at once, so adding to the vector is locked. Tests
    // read the vector without the lock, which is fine only once the logging threads have been
    // joined.
    std::mutex m;
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override {
        std::lock_guard<std::mutex> lock(m);
        events.push_back(e);
    }
};

void SetPersistentRoot(const std::filesystem::path& p) {
    Engine::Application::Roots roots;
    roots.persistentData = p.string();
    Engine::Application::SetRoots(roots);
}

// Splits text at newlines. A final newline adds no empty entry, so "a\nb\n" gives two lines, while
// an empty line in the middle is kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Gives each test a temporary store and remembers every sink it registers, so that teardown can
// take them all out of the process-wide list.
struct SinkTest : ::testing::Test {
    KivTest::TempDir dir;
    std::vector<std::shared_ptr<Kiv::IDebugger>> added;
    void SetUp() override {
        SetPersistentRoot(dir.path());
        Engine::Debug::SetConsoleEcho(false);
    }
    void TearDown() override {
        // A test may already have removed a sink itself, as the restart test does, so this relies
        // on the removal of an absent sink doing nothing.
        for (auto& s : added) Debugger::RemoveDebugger(s);
        Debugger::level = LogLevel::All;
        Debugger::useLog = true;
        Engine::Debug::SetConsoleEcho(true);
        Engine::Application::Reset();
    }
    // Returns the sink with its concrete type, so a test can register it and still reach members
    // such as the recorded events.
    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> sink) {
        Debugger::AddDebugger(sink);
        added.push_back(sink);
        return sink;
    }
    // Load removes the byte-order mark, so the first line can be matched from its first character.
    // A missing file shows up as readable text in a failed check.
    std::string LogFile() { return Kiv::DataIO::Load("log_info.txt").value_or("<missing>"); }
};

TEST_F(SinkTest, MasksDecideWhichSinksSeeWhichLevels) {
    struct Case {
        LogLevel master, sinkMask;
        bool masterOn, sinkOn;
        LogLevel logged;
        bool delivered;
    };
    // An event must share a bit with the shared mask and with the sink's mask, and both switches
    // must be on. In the third row the shared mask AllOfError lets Assert through, but the sink
    // takes only Error, so nothing arrives. AllOfLog covers Info but not Warning.
    const Case cases[] = {
        {LogLevel::AllOfError, LogLevel::All, true, true, LogLevel::Log, false},
        {LogLevel::AllOfError, LogLevel::All, true, true, LogLevel::Error, true},
        {LogLevel::AllOfError, LogLevel::Error, true, true, LogLevel::Assert, false},
        {LogLevel::All, LogLevel::AllOfLog, true, true, LogLevel::Info, true},
        {LogLevel::All, LogLevel::AllOfLog, true, true, LogLevel::Warning, false},
        {LogLevel::All, LogLevel::All, false, true, LogLevel::Exception, false},
        {LogLevel::All, LogLevel::All, true, false, LogLevel::Exception, false},
        {LogLevel::Off, LogLevel::All, true, true, LogLevel::Error, false},
        {LogLevel::Trace, LogLevel::Trace, true, true, LogLevel::Trace, true},
    };
    // This sink keeps its default settings through all rows, so it shows what the shared mask
    // alone lets through.
    auto other = Add(std::make_shared<Capture>());
    for (const auto& c : cases) {
        // Sinks from earlier rows stay registered until teardown and may still receive events.
        // Each row therefore looks only at its own new sink and at the cleared common one.
        auto sink = Add(std::make_shared<Capture>());
        other->events.clear();
        Debugger::level = c.master;
        Debugger::useLog = c.masterOn;
        sink->level = c.sinkMask;
        sink->useLog = c.sinkOn;
        Debugger::Message(c.logged, "m", "stack");
        EXPECT_EQ(sink->events.size(), c.delivered ? 1u : 0u)
            << "master " << int(c.master) << " sink " << int(c.sinkMask) << " level "
            << int(c.logged);
        // A switched-off or masked sink never keeps the others from their event.
        bool masterPasses = c.masterOn && Kiv::HasCommonBits(c.master, c.logged);
        // The expected count uses the shared settings alone. In the row where the sink's switch is
        // off, the common sink must still get its event.
        EXPECT_EQ(other->events.size(), masterPasses ? 1u : 0u);
        if (c.delivered) {
            EXPECT_EQ(sink->events[0].Level, c.logged);
            EXPECT_EQ(sink->events[0].StackTrace, "stack");
        }
    }
}

TEST_F(SinkTest, ObjectsAndFormats) {
    auto sink = Add(std::make_shared<Capture>());
    // A null pointer with a type and the bare nullptr have different types and may be handled by
    // different code, so both are tried. Each must print "Null" and not be read as a string.
    const char* none = nullptr;
    Debugger::Log(none);
    Debugger::LogInfo(nullptr);
    Debugger::LogWarning(42);
    Debugger::LogError(2.5);
    // The empty vector has size 0, so the argument is 0 and the text becomes "0 stays". The next
    // call passes no argument and keeps its braces.
    Debugger::LogTrace("{0} stays", std::vector<int>{}.size() ? 1 : 0);
    Debugger::Log("{0} stays");
    ASSERT_EQ(sink->events.size(), 6u);
    EXPECT_EQ(sink->events[0].Message, "Null");
    EXPECT_EQ(sink->events[1].Message, "Null");
    EXPECT_EQ(sink->events[2].Message, "42");
    EXPECT_EQ(sink->events[3].Message, "2.5");
    EXPECT_EQ(sink->events[4].Message, "0 stays");
    EXPECT_EQ(sink->events[5].Message, "{0} stays");
}

TEST_F(SinkTest, ASinkAddedDuringDispatchGetsTheSameEvent) {
    auto late = std::make_shared<Capture>();
    struct Adder : Kiv::IDebugger {
        std::shared_ptr<Kiv::IDebugger> late;
        bool done = false;
        void Message(const Kiv::LogEventArgs&) override {
            // The list of sinks changes here while an event is being handed out. The flag limits
            // the addition to the first event, so the late sink is registered once.
            if (!done) Debugger::AddDebugger(late);
            done = true;
        }
    };
    auto adder = std::make_shared<Adder>();
    adder->late = late;
    Add(adder);
    // The late sink is noted for teardown without being registered, because the adder must do that
    // during the dispatch.
    added.push_back(late);
    Debugger::LogWarning("once");
    ASSERT_EQ(late->events.size(), 1u);
    EXPECT_EQ(late->events[0].Message, "once");
}

TEST_F(SinkTest, ExceptionEventsCarryTheThrownObject) {
    auto sink = Add(std::make_shared<Capture>());
    struct NullReference : std::logic_error {
        NullReference() : std::logic_error("Object reference not set") {}
    };
    try {
        throw NullReference();
    } catch (const std::exception& e) {
        // The call is made inside the handler, while the exception is still the current one. The
        // object is seen here only as std::exception, yet the event must keep its full type.
        Debugger::LogException(e);
    }
    Debugger::LogException(std::exception_ptr());  // ignored
    Debugger::LogException("text", "frames");
    ASSERT_EQ(sink->events.size(), 2u);
    EXPECT_EQ(sink->events[0].Level, LogLevel::Exception);
    EXPECT_EQ(sink->events[0].Message, "Object reference not set");
    // Rethrowing has to produce the derived type. A copy made through the std::exception reference
    // would have lost it and failed here.
    EXPECT_THROW(std::rethrow_exception(sink->events[0].Exception), NullReference);
    EXPECT_EQ(sink->events[1].StackTrace, "frames");
    // An exception logged as text has no object behind it, so the pointer in the event stays
    // empty. Sinks must test it before they rethrow.
    EXPECT_FALSE(sink->events[1].Exception);
}

TEST_F(SinkTest, StackTextNamesTheCallerAndNotTheFrontEnd) {
    auto sink = Add(std::make_shared<Capture>());
    StackProbe::Outer(7);
    ASSERT_EQ(sink->events.size(), 1u);
    const std::string& stack = sink->events[0].StackTrace;
    // Innermost first; frames with internal linkage have no symbol to show and are left out.
    size_t inner = stack.find("KivStackTest.StackProbe:Inner(std::string const&)");
    size_t outer = stack.find("KivStackTest.StackProbe:Outer(int)");
    EXPECT_NE(inner, std::string::npos) << stack;
    EXPECT_NE(outer, std::string::npos) << stack;
    // A smaller position in the text means a frame nearer to the log call, so Inner has to come
    // before Outer.
    EXPECT_LT(inner, outer) << stack;
    EXPECT_EQ(stack.find("Debugger:"), std::string::npos) << stack;
    EXPECT_FALSE(stack.ends_with("\n"));
    // The same holds when the trace is asked for directly: the front end's own frames are left out
    // there too.
    EXPECT_EQ(Debugger::GetStackTrace().find("Kiv.Debugger:"), std::string::npos);
}

TEST_F(SinkTest, FileSinkWritesLinesAndStacksAcrossARestart) {
    {
        auto file = Add(std::make_shared<Kiv::FileDebugger>("log_info.txt"));
        Debugger::LogInfo("first run");
        Debugger::Message(LogLevel::Error, "broken", "Ns.Type:Method()");
        // The fixture still holds a pointer to this sink, so the object lives on. Removing it from
        // the list is what keeps it from writing the later line a second time.
        Debugger::RemoveDebugger(file);
    }
    // A new sink on the same file (the next start of the program) appends.
    auto file = Add(std::make_shared<Kiv::FileDebugger>("log_info.txt"));
    Debugger::LogWarning("second run");
    auto raw = dir.Read("datastore/log_info.txt");
    EXPECT_TRUE(raw.starts_with("\xEF\xBB\xBF"))
        << "a new store file starts with the byte-order mark";
    // The mark is three bytes long, so searching from offset 3 skips the one at the start and
    // finds one only if a later append wrote it again.
    EXPECT_EQ(raw.find("\xEF\xBB\xBF", 3), std::string::npos) << "and only a new one";
    auto lines = Lines(LogFile());
    // The four lines are the info line, the error line, the error's stack text and the warning
    // line. The info and warning events leave no stack text in the file.
    ASSERT_EQ(lines.size(), 4u) << LogFile();
    // The first group captures the level name and the second the message. The stack line has no
    // stamp, so it is compared as plain text.
    std::regex stamp(R"(\d\d:\d\d:\d\d\.\d\d\d \[(\w+)\]: (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, stamp));
    EXPECT_EQ(m[1], "Info");
    EXPECT_EQ(m[2], "first run");
    ASSERT_TRUE(std::regex_match(lines[1], m, stamp));
    EXPECT_EQ(m[2], "broken");
    EXPECT_EQ(lines[2], "Ns.Type:Method()");
    ASSERT_TRUE(std::regex_match(lines[3], m, stamp));
    EXPECT_EQ(m[1], "Warning");
}

TEST_F(SinkTest, AFileThatCannotBeWrittenIsReportedToTheOtherSinksOnly) {
    // A folder where the log file should be makes every append fail.
    std::filesystem::create_directories(dir.path() / "datastore" / "log_info.txt");
    auto capture = Add(std::make_shared<Capture>());
    Add(std::make_shared<Kiv::FileDebugger>("log_info.txt"));
    Debugger::LogWarning("lost");
    // Two events mean the failed write was reported exactly once. If the report had gone back to
    // the file sink, that write would have failed too and caused another report.
    ASSERT_EQ(capture->events.size(), 2u);
    EXPECT_EQ(capture->events[0].Message, "lost");
    EXPECT_EQ(capture->events[1].Message, "Exception happen in StreamWriter");
    EXPECT_EQ(capture->events[1].Level, LogLevel::Log);
}

TEST_F(SinkTest, ManyThreadsLogWholeLinesWhileSinksComeAndGo) {
    auto file = Add(std::make_shared<Kiv::FileDebugger>("log_info.txt"));
    auto errors = Add(std::make_shared<Capture>());
    // This sink counts only the error events, which gives a total in memory to set against the
    // lines in the file.
    errors->level = LogLevel::AllOfError;
    constexpr int kThreads = 8, kPerThread = 150;
    std::atomic<bool> stop{false};
    // Changes the sink list again and again while events are being handed out, so iteration over
    // the list has to cope with entries that come and go.
    std::thread churn([&] {
        // Sinks added and removed on another thread while the loggers run.
        while (!stop) {
            auto s = std::make_shared<Capture>();
            Debugger::AddDebugger(s);
            Debugger::RemoveDebugger(s);
        }
    });
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop variable has moved on by the
        // time the thread reads it.
        loggers.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Of the 150 events per thread, i = 0, 10, ... 140 are errors. That makes 15
                // errors and 135 normal lines each, or 120 and 1080 for eight threads.
                if (i % 10 == 0)
                    Debugger::LogError("t{0} e{1}", t, i);
                else
                    Debugger::Log("t{0} n{1} {2}", t, i, std::string(40, 'x'));
            }
        });
    }
    // The loggers are joined first so that the sink list keeps changing until the last event.
    // After both joins no other thread touches the sinks, so the counts can be read without a
    // lock.
    for (auto& l : loggers) l.join();
    stop = true;
    churn.join();

    EXPECT_EQ(errors->events.size(), size_t(kThreads * kPerThread / 10));
    // Both patterns must match the whole line, and the run of 40 letters gives each normal line a
    // long tail. Lines mixed by two threads would fail the match and lower the count. One digit is
    // enough for threads 0 to 7.
    std::regex normal(R"(\d\d:\d\d:\d\d\.\d\d\d \[Log\]: t\d n\d+ x{40})");
    std::regex error(R"(\d\d:\d\d:\d\d\.\d\d\d \[Error\]: t\d e\d+)");
    size_t normals = 0, errorLines = 0;
    for (const auto& line : Lines(LogFile())) {
        if (std::regex_match(line, normal))
            ++normals;
        else if (std::regex_match(line, error))
            ++errorLines;
        // Any other line is a stack text line of an error event, which never holds a log stamp.
        else
            EXPECT_EQ(line.find("]: "), std::string::npos) << line;
    }
    EXPECT_EQ(normals, size_t(kThreads * kPerThread * 9 / 10));
    EXPECT_EQ(errorLines, size_t(kThreads * kPerThread / 10));
}

TEST(UnhandledExceptionTest, IsLoggedAtExceptionLevelBeforeTheProcessEnds) {
    // "fast" forks without running the test again, so the child writes into this very folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    KivTest::TempDir dir;
    // The block runs in a forked child, so events held in memory would be lost with it and only
    // the file can be checked. An exception that leaves a thread function leads to std::terminate,
    // and the event has to be on disk before the process goes. The root, echo and sink set in the
    // block change only the child, so the parent has nothing to restore.
    EXPECT_DEATH(
        {
            SetPersistentRoot(dir.path());
            Engine::Debug::SetConsoleEcho(false);
            Debugger::AddDebugger(std::make_shared<Kiv::FileDebugger>("log_info.txt"));
            struct NullReference : std::runtime_error {
                NullReference() : std::runtime_error("null reference in a worker") {}
            };
            std::thread([] { throw NullReference(); }).join();
        },
        "");
    // The parent reads what the child wrote. Both know the same folder because it was created
    // before the fork.
    std::string log = dir.Read("datastore/log_info.txt");
    EXPECT_NE(log.find("[Exception]: null reference in a worker"), std::string::npos) << log;
}

TEST(UnhandledExceptionTest, ReportIgnoresNonExceptionsAndNulls) {
    auto sink = std::make_shared<Capture>();
    Debugger::AddDebugger(sink);
    Debugger::ReportUnhandledException(nullptr);
    // An int can be thrown but is no std::exception and has no message to log, so it is passed
    // over just like the null pointer.
    Debugger::ReportUnhandledException(std::make_exception_ptr(42));
    Debugger::ReportUnhandledException(std::make_exception_ptr(std::out_of_range("range")));
    struct Throwing : Kiv::IDebugger {
        void Message(const Kiv::LogEventArgs& e) override {
            // Throws at Exception level only, so the fallback message, sent at Log level, can
            // still get past this sink.
            if (e.Level == LogLevel::Exception) throw std::runtime_error("sink broke");
        }
    };
    auto throwing = std::make_shared<Throwing>();
    Debugger::AddDebugger(throwing);
    // The first sink still receives "again". The other sink's exception is caught inside the
    // report and turned into a Log message, so a failing sink cannot let a second exception escape
    // while the first is being handled.
    Debugger::ReportUnhandledException(std::make_exception_ptr(std::out_of_range("again")));
    Debugger::RemoveDebugger(throwing);
    Debugger::RemoveDebugger(sink);
    // Five report calls would be too many to expect here: the two ignored ones add nothing,
    // "range" adds one event, and "again" adds its own event plus the fallback message.
    ASSERT_EQ(sink->events.size(), 3u);
    EXPECT_EQ(sink->events[0].Message, "range");
    EXPECT_EQ(sink->events[1].Message, "again");
    EXPECT_EQ(sink->events[2].Message, "Debugger: Failed to report uncaught exception");
    EXPECT_EQ(sink->events[2].Level, LogLevel::Log);
}

}  // namespace
