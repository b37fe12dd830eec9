// Background actions on the thread pool and the wait object that keeps their errors.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Engine.h"
#include "util/ThreadPool.h"
#include "util/ThreadedAction.h"
#include "util/WaitForActionComplete.h"

namespace {

using Kiv::WaitForActionComplete;

// Polls like a routine does once per frame, bounded in count.
bool WaitDone(const WaitForActionComplete& w) {
    // 20000 rounds of at least 500 microseconds allow ten seconds or more. After that the result
    // is false, so a stuck action fails the test instead of hanging it.
    for (int i = 0; i < 20000 && w.keepWaiting(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    return !w.keepWaiting();
}

TEST(WaitForActionCompleteTest, ASuccessfulActionLeavesNoError) {
    std::vector<int> data;
    // The action fills this vector on another thread without a lock. Reading it is allowed only
    // after keepWaiting has turned false.
    WaitForActionComplete w([&data] {
        for (int i = 0; i < 1000; ++i) data.push_back(i);
    });
    ASSERT_TRUE(WaitDone(w));
    EXPECT_EQ(w.error(), nullptr);
    EXPECT_NO_THROW(w.RethrowIfFailed());
    EXPECT_EQ(data.size(), 1000u) << "the action's results are visible once it is done";
}

TEST(WaitForActionCompleteTest, AThrowingActionReachesItsWaiter) {
    WaitForActionComplete w([] { throw std::out_of_range("list line 3 is broken"); });
    ASSERT_TRUE(WaitDone(w));
    ASSERT_NE(w.error(), nullptr);
    // Caught by hand rather than with EXPECT_THROW so that the text can be checked too: both the
    // type and the message must survive the change of thread.
    try {
        w.RethrowIfFailed();
        FAIL() << "the error was lost";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "list line 3 is broken");
    }
    // Setting a null error clears the stored one, after which the wait looks like a success.
    w.set_error(nullptr);
    EXPECT_EQ(w.error(), nullptr);
}

TEST(WaitForActionCompleteTest, ManyWaitsAtOnceEachGetTheirOwnOutcome) {
    std::vector<std::unique_ptr<WaitForActionComplete>> waits;
    std::atomic<int> ran{0};
    for (int i = 0; i < 64; ++i) {
        // The index is captured by value because the loop variable has moved on by the time the
        // action runs. The counter goes up before the throw, so failing actions count as well.
        waits.push_back(std::make_unique<WaitForActionComplete>([i, &ran] {
            ++ran;
            if (i % 3 == 0) throw std::runtime_error(std::to_string(i));
        }));
    }
    for (size_t i = 0; i < waits.size(); ++i) {
        ASSERT_TRUE(WaitDone(*waits[i]));
        // Indices 0, 3, 6 up to 63 throw, which makes 22 failures and 42 successes. An error
        // stored with the wrong wait would show up here.
        if (i % 3 == 0) {
            ASSERT_TRUE(waits[i]->error());
            EXPECT_THROW(waits[i]->RethrowIfFailed(), std::runtime_error);
        } else {
            EXPECT_FALSE(waits[i]->error());
        }
    }
    EXPECT_EQ(ran, 64);
}

TEST(WaitForActionCompleteTest, TheWaitMayGoAwayBeforeItsActionEnds) {
    // Both flags live outside the inner block because the action still uses them after the wait
    // object is gone.
    std::atomic<bool> release{false}, finished{false};
    {
        // The action spins until release is set, which happens only after this block. A destructor
        // that waited for its action would therefore never return.
        WaitForActionComplete w([&] {
            while (!release) std::this_thread::yield();
            finished = true;
        });
    }
    release = true;
    for (int i = 0; i < 20000 && !finished; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    EXPECT_TRUE(finished);
}

TEST(ThreadPoolTest, ALocalPoolRunsJobsAndStopsCleanly) {
    // Declared outside the block so that it outlives the pool whose jobs increment it.
    std::atomic<int> count{0};
    {
        Kiv::ThreadPool pool(3);
        EXPECT_EQ(pool.size(), 3u);
        for (int i = 0; i < 100; ++i) pool.Queue([&count] { ++count; });
        // An exception that left a worker thread would end the process, so the pool has to catch
        // it around the job.
        pool.Queue([] { throw std::runtime_error("logged, not fatal"); });
        for (int i = 0; i < 20000 && count < 100; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(count, 100);
}

TEST(ThreadedActionTest, ItsRoutineEndsInTheFirstFrameAfterTheActionEvenAfterAThrow) {
    Engine::Runtime engine;
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        std::atomic<bool> release{false};
        // The action refers to release, which belongs to this round of the loop, so it must have
        // ended before the round does. The check of isDone further down makes sure of that.
        auto action = std::make_unique<Kiv::ThreadedAction>([&release, throws] {
            while (!release) std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (throws) throw std::runtime_error("broken");
        });
        Engine::Coroutine wait = engine.StartRoutine(action->WaitForComplete());
        // The action cannot finish before release is set, so these frames show that the routine
        // neither ends early nor blocks the engine.
        for (int i = 0; i < 3; ++i) engine.Step(1.0 / 30);
        EXPECT_FALSE(action->isDone());
        EXPECT_FALSE(wait.isDone()) << "the routine waits frame by frame";

        release = true;
        for (int i = 0; i < 20000 && !action->isDone(); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        ASSERT_TRUE(action->isDone());
        EXPECT_EQ(bool(action->error()), throws) << "the exception is kept, not lost";
        // The routine is still pending here, so what it waits on has to stay alive without the
        // action object.
        action.reset();  // the routine does not need its action object
        // A single frame must be enough, whether or not the action threw.
        engine.Step(1.0 / 30);
        EXPECT_TRUE(wait.isDone());
    }
}

}  // namespace
