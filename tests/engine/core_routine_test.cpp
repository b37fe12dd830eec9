// Routines: every wait kind, nesting, stopping, failures and hosts that go away.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

using namespace Engine;

namespace {

using Lines = std::vector<std::string>;

// Callbacks and routine steps write to one shared log, so a test can compare the exact order of
// everything that happened in a frame.
struct Host : Behaviour {
    Lines log;
    bool flag = false;
    void Update() override { log.push_back("Update"); }
    void LateUpdate() override { log.push_back("LateUpdate"); }

    // Passes through three resume points: r0 runs inside StartCoroutine, r1 after the next Update,
    // r-end after that frame's LateUpdate, and r2 after the following Update.
    Routine Frames() {
        log.push_back("r0");
        co_await NextFrame{};
        log.push_back("r1");
        co_await EndOfFrame{};
        log.push_back("r-end");
        co_await NextFrame{};
        log.push_back("r2");
    }
    Routine Seconds(float s) {
        co_await WaitForSeconds{s};
        log.push_back("seconds");
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime{s};
        log.push_back("realtime");
    }
    Routine Until() {
        // The predicates capture this and are evaluated while the routine is suspended, so the
        // host has to outlive the wait. The flag must first go up and then down again for both
        // lines to appear.
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until");
        co_await WaitWhile{[this] { return flag; }};
        log.push_back("while");
    }
    Routine Child(int frames) {
        log.push_back("child0");
        // With frames at 0 the loop never suspends, so the child finishes within its first step.
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
        log.push_back("child-done");
    }
    Routine Parent(int frames) {
        log.push_back("parent0");
        // Awaits the Routine itself, without StartCoroutine, so the child belongs to this parent
        // and is stopped along with it.
        co_await Child(frames);
        log.push_back("parent-done");
    }
    Routine Forever(std::string tag) {
        // The loop below has no exit, so this destructor can run only when the suspended coroutine
        // is destroyed. Its log line therefore marks the exact moment the locals are freed. It
        // writes through a pointer into the host, which must still exist then.
        struct Guard {
            Lines* log;
            std::string tag;
            ~Guard() { log->push_back(tag + "-freed"); }
        } guard{&log, tag};
        for (;;) {
            co_await NextFrame{};
            log.push_back(tag);
        }
    }
    Routine Throws() {
        co_await NextFrame{};
        // Thrown after the first wait, so the exception comes out while a frame resumes the
        // routine and not inside StartCoroutine.
        throw std::runtime_error("routine broke");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        log.push_back("fixed");
    }
};

struct Op : AsyncOperation {
    // Lets a test complete the operation by hand at a chosen point between two frames.
    void Finish() { Complete(); }
};

// Has no engine base class: a shared_ptr to it can be awaited just because it offers isDone(),
// which is polled.
struct PolledRequest {
    bool done = false;
    bool isDone() { return done; }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = GameObject::Create("host");
        host = go->AddComponent<Host>();
    }
    // Declared first so that it is built before the objects and destroyed after them; members go
    // in reverse order.
    Runtime engine;
    std::shared_ptr<GameObject> go;
    std::shared_ptr<Host> host;
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnceThenFramesAndEndOfFrame) {
    host->StartCoroutine(host->Frames());
    EXPECT_EQ(host->log, (Lines{"r0"}));
    host->log.clear();
    engine.Step(0.01);
    EXPECT_EQ(host->log, (Lines{"Update", "r1", "LateUpdate", "r-end"}));
    host->log.clear();
    engine.Step(0.01);
    EXPECT_EQ(host->log, (Lines{"Update", "r2", "LateUpdate"}));
}

TEST_F(RoutineTest, SecondsFollowScaledTimeAndRealtimeTheClock) {
    double now = 0;
    // Real time moves only when the test assigns now, independent of the deltas passed to Step.
    Time::SetRealtimeClock([&] { return now; });
    host->StartCoroutine(host->Seconds(0.5f));
    host->StartCoroutine(host->Realtime(1.0f));
    Time::set_timeScale(0.5f);
    engine.Step(0.5);  // 0.25 scaled
    engine.Step(0.5);  // 0.5 scaled
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "seconds"), 1);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "realtime"), 0);
    // The clock reaches the 1.0 s wait while Step adds no scaled time, so only the realtime wait
    // can end here.
    now = 1.0;
    engine.Step(0.0);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "realtime"), 1);
    // A zero wait still takes a frame.
    host->log.clear();
    host->StartCoroutine(host->Seconds(0));
    EXPECT_TRUE(host->log.empty());
    engine.Step(0.0);
    EXPECT_EQ(host->log, (Lines{"Update", "seconds", "LateUpdate"}));
}

TEST_F(RoutineTest, ConditionsAndOperations) {
    host->StartCoroutine(host->Until());
    engine.Step(0.0);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "until"), 0);
    host->flag = true;
    engine.Step(0.0);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "until"), 1);
    host->flag = false;
    engine.Step(0.0);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "while"), 1);

    auto op = std::make_shared<Op>();
    auto req = std::make_shared<PolledRequest>();
    Lines seen;
    // Parameters are copied into the coroutine, but the captured reference to seen lives in the
    // lambda object. The lambda must therefore stay alive until the routine has finished, which is
    // why it is a named local.
    auto waiter = [&](std::shared_ptr<Op> o, std::shared_ptr<PolledRequest> r) -> Routine {
        co_await o;
        seen.push_back("op");
        co_await r;
        seen.push_back("request");
    };
    engine.StartRoutine(waiter(op, req));
    engine.Step(0.0);
    EXPECT_TRUE(seen.empty());
    op->Finish();
    engine.Step(0.0);
    EXPECT_EQ(seen, (Lines{"op"}));
    req->done = true;
    engine.Step(0.0);
    EXPECT_EQ(seen, (Lines{"op", "request"}));
}

TEST_F(RoutineTest, NestedRoutinesResumeTheirParent) {
    // A child that finishes in its first step lets the parent go on at once.
    host->StartCoroutine(host->Parent(0));
    EXPECT_EQ(host->log, (Lines{"parent0", "child0", "child-done", "parent-done"}));
    host->log.clear();
    // Child(2) suspends twice: the first step resumes it into its second wait, the second step
    // ends it. The parent continues in that same step, so both "done" lines fall between one
    // Update and its LateUpdate.
    auto parent = host->StartCoroutine(host->Parent(2));
    engine.Step(0.0);
    EXPECT_FALSE(parent.isDone());
    engine.Step(0.0);
    EXPECT_TRUE(parent.isDone());
    EXPECT_EQ(host->log, (Lines{"parent0", "child0", "Update", "LateUpdate", "Update", "child-done",
                                "parent-done", "LateUpdate"}));
    // Waiting on a routine that was started elsewhere.
    auto started = host->StartCoroutine(host->Child(1));
    bool after = false;
    auto waiter = [&](Coroutine c) -> Routine {
        co_await c;
        after = true;
    };
    // The waiter holds only the handle of a routine the host runs. It must wake in the same step
    // in which that child ends.
    engine.StartRoutine(waiter(started));
    EXPECT_FALSE(after);
    engine.Step(0.0);
    EXPECT_TRUE(after);
}

TEST_F(RoutineTest, StopOneOrAllAndLocalsAreFreed) {
    auto a = host->StartCoroutine(host->Forever("a"));
    host->StartCoroutine(host->Forever("b"));
    engine.Step(0.0);
    host->StopCoroutine(a);
    engine.Step(0.0);
    host->StopAllCoroutines();
    engine.Step(0.0);
    // "a-freed" stands between LateUpdate and the next Update, so StopCoroutine destroys the
    // routine during the call and does not leave it for the next frame. "b-freed" shows the same
    // for StopAllCoroutines.
    Lines expect{"Update", "a",          "b",       "LateUpdate", "a-freed",   "Update",
                 "b",      "LateUpdate", "b-freed", "Update",     "LateUpdate"};
    EXPECT_EQ(host->log, expect);
    EXPECT_TRUE(a.isDone());
    EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, StoppingAParentStopsItsChild) {
    auto parent = host->StartCoroutine(host->Parent(5));
    host->StopCoroutine(parent);
    // Six steps would be enough for the child's five waits, so a missing "child-done" proves it
    // was stopped and not merely unfinished.
    for (int i = 0; i < 6; ++i) engine.Step(0.0);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "child-done"), 0);
    EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, DestroyedOrDeactivatedHostEndsRoutinesSilently) {
    Lines outside;
    host->StartCoroutine(host->Forever("x"));
    go->SetActive(false);
    // Checked before any step: deactivating the object ends its routines at once.
    EXPECT_EQ(engine.routines().activeCount(), 0u);
    go->SetActive(true);
    // Disabling the behaviour alone does not stop them.
    host->StartCoroutine(host->Forever("y"));
    host->set_enabled(false);
    engine.Step(0.0);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "y"), 1);
    DestroyImmediate(go);
    EXPECT_EQ(engine.routines().activeCount(), 0u);
    engine.Step(0.0);
    // The count stays at 1 from the earlier step, so the destroyed host's routine was not resumed
    // again.
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "y"), 1);
    // Starting on an inactive object is refused.
    auto other = GameObject::Create("off");
    auto h = other->AddComponent<Host>();
    other->SetActive(false);
    Debug::SetConsoleEcho(false);
    auto c = h->StartCoroutine(h->Frames());
    Debug::SetConsoleEcho(true);
    // A refused start still returns a usable handle, one that is already done. The empty log shows
    // that not even r0 ran, although a first step normally runs inside StartCoroutine.
    EXPECT_TRUE(c.isDone());
    EXPECT_TRUE(h->log.empty());
}

TEST_F(RoutineTest, RoutineThatStopsItselfOrItsHost) {
    Lines seen;
    auto self = [&](Host* h) -> Routine {
        seen.push_back("before");
        // Stops the routine while its own first step is still executing. The body runs on to the
        // next co_await and must not be resumed from there.
        h->StopAllCoroutines();
        co_await NextFrame{};
        seen.push_back("after");
    };
    host->StartCoroutine(self(host.get()));
    auto destroyer = [&](GameObject* g) -> Routine {
        co_await NextFrame{};
        // Destroys the host from inside a routine that this host runs. The fixture's shared_ptr
        // keeps the memory valid for the raw pointer.
        DestroyImmediate(g);
        co_await NextFrame{};
        seen.push_back("never");
    };
    host->StartCoroutine(destroyer(go.get()));
    engine.Step(0.0);
    // The first step performs the destruction; this second one would reach "never" if the routine
    // had survived.
    engine.Step(0.0);
    EXPECT_EQ(seen, (Lines{"before"}));
    EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnds) {
    int exceptions = 0;
    int id = Debug::AddHandler([&](LogType t, const std::string& m, const std::string&) {
        // The text of what() arrives as the log message. The handler is called although the echo
        // is off, since the echo concerns the console only.
        if (t == LogType::Exception && m == "routine broke") ++exceptions;
    });
    Debug::SetConsoleEcho(false);
    auto c = host->StartCoroutine(host->Throws());
    engine.Step(0.0);
    // A further step makes sure the failed routine is neither resumed nor logged twice, so the
    // count stays at 1.
    engine.Step(0.0);
    Debug::SetConsoleEcho(true);
    Debug::RemoveHandler(id);
    EXPECT_EQ(exceptions, 1);
    EXPECT_TRUE(c.isDone());
}

TEST_F(RoutineTest, FixedUpdateWait) {
    host->StartCoroutine(host->Fixed());
    // A frame need not contain a fixed update: after 0.01 s none has come, and by the second step,
    // with 0.02 s in all, one has.
    engine.Step(0.01);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "fixed"), 0);
    engine.Step(0.01);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "fixed"), 1);
}
