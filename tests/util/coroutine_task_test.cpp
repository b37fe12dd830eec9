// Multi-frame tasks on their persistent host, singletons and the frame-rate clock, on a real
// engine stepped frame by frame.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "util/CoroutineManager.h"
#include "util/CoroutineTask.h"
#include "util/FPS.h"
#include "util/Singleton.h"
#include "util/WaitForActionComplete.h"

namespace {

using Kiv::CoroutineManager;
using Kiv::CoroutineTask;

// Each test gets its own engine, and the journal collects the results that tasks report, in order.
// Console echo is a global setting, so it is switched back on afterwards.
struct TaskTest : ::testing::Test {
    Engine::Runtime engine;
    std::vector<std::string> journal;
    void SetUp() override { Engine::Debug::SetConsoleEcho(false); }
    void TearDown() override { Engine::Debug::SetConsoleEcho(true); }
    // Time here is simulated: each step advances the engine by a thirtieth of a second, however
    // long it really takes.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 30);
    }
    // Counts its steps: one per frame, `steps` of them.
    Engine::Routine Counter(int* count, int steps) {
        // The count goes up before the routine suspends, so a routine with n steps needs n further
        // frames: n - 1 for the remaining steps and one more to run off the end of the loop. The
        // routine keeps only the pointer, so the counter must outlive it.
        for (int i = 0; i < steps; ++i) {
            ++*count;
            co_await Engine::NextFrame{};
        }
    }
    // The callback holds the fixture pointer and writes to its journal, so one entry means one
    // call, and an empty journal means no task has reported.
    CoroutineTask::Callback Record() {
        return [this](bool result) { journal.push_back(result ? "true" : "false"); };
    }
};

Engine::Routine Nothing() {
    co_return;
}

// Creation runs the routine up to its first suspension. This one never suspends, so it has ended,
// called back and left the table by the time Create returns, and no frame is needed.
TEST_F(TaskTest, ARoutineWithNothingToDoCallsBackBeforeTheConstructorReturns) {
    auto task = CoroutineTask::Create(Nothing(), Record());
    EXPECT_EQ(journal, (std::vector<std::string>{"true"}));
    EXPECT_FALSE(CoroutineManager::HasTask(task->name()));
    EXPECT_FALSE(task->running());
    auto host = Engine::GameObject::Find("CoroutineManager");
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->scene() == engine.dontDestroyOnLoadScene()) << "kept across scene loads";
}

TEST_F(TaskTest, NamesAreUniqueAndTheTableHoldsRunningTasks) {
    int a = 0, b = 0;
    // The counter shows the id that the next task will take, so it has to be read before the first
    // Create. Two tasks then move it on by two.
    uint64_t first = CoroutineTask::taskId();
    auto t1 = CoroutineTask::Create(Counter(&a, 3));
    auto t2 = CoroutineTask::Create(Counter(&b, 3), Record());
    EXPECT_NE(t1->name(), t2->name());
    EXPECT_TRUE(t1->name().ends_with(" ID: " + std::to_string(first)));
    EXPECT_EQ(CoroutineTask::taskId(), first + 2);
    EXPECT_EQ(CoroutineManager::TaskCount(), 2u);
    EXPECT_EQ(a, 1) << "the first step ran at once";
    // Step 1 ran in Create, frames 1 and 2 run steps 2 and 3, and frame 3 lets the routine finish.
    // Only that last frame triggers the callback and empties the table.
    Frames(3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"true"}));
    EXPECT_EQ(CoroutineManager::TaskCount(), 0u);
}

TEST_F(TaskTest, APausedTaskHoldsItsPlaceAndGoesOnAfterResume) {
    int count = 0;
    auto task = CoroutineTask::Create(Counter(&count, 5), Record());
    task->Pause();
    Frames(4);
    EXPECT_EQ(count, 1) << "no step while paused";
    task->Resume();
    Frames(1);
    EXPECT_EQ(count, 2) << "the next frame after Resume";
    // Adding a registered task again only un-pauses it.
    task->Pause();
    CoroutineManager::AddTask(task);
    EXPECT_FALSE(task->paused());
    // The count stands at 2, so three frames bring it to 5 and the fourth ends the routine and
    // calls back.
    Frames(4);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(journal, (std::vector<std::string>{"true"}));
}

TEST_F(TaskTest, StopCallsBackFalseOnceAndNeverTrue) {
    int count = 0;
    auto task = CoroutineTask::Create(Counter(&count, 5), Record());
    Frames(1);
    task->Stop();
    EXPECT_EQ(journal, (std::vector<std::string>{"false"}));
    EXPECT_FALSE(CoroutineManager::HasTask(task->name()));
    // Six frames would be more than enough for the three steps left, so an unchanged count shows
    // the routine really is dropped. The journal also shows that no late "true" follows the
    // "false".
    Frames(6);
    EXPECT_EQ(count, 2) << "the routine is not advanced after Stop";
    EXPECT_EQ(journal, (std::vector<std::string>{"false"}));
    task->Start();
    Frames(2);
    EXPECT_EQ(count, 2) << "Start does not restart an ended task";
}

TEST_F(TaskTest, ClearAllStopsEveryTask) {
    int a = 0, b = 0;
    // The returned handles are discarded at once, yet both tasks stay alive and report when they
    // are cleared. A caller need not hold a task to keep it running.
    CoroutineTask::Create(Counter(&a, 5), Record());
    CoroutineTask::Create(Counter(&b, 5), Record());
    CoroutineManager::ClearAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"false", "false"}));
    EXPECT_EQ(CoroutineManager::TaskCount(), 0u);
}

TEST_F(TaskTest, AFailingRoutineNeverCallsBack) {
    // The throw comes after the first suspension, so it happens while the engine is stepping a
    // frame and not inside Create.
    auto failing = []() -> Engine::Routine {
        co_await Engine::NextFrame{};
        throw std::runtime_error("request broke");
    };
    auto task = CoroutineTask::Create(failing(), Record());
    Frames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(CoroutineManager::HasTask(task->name())) << "it stays in the table";
}

TEST_F(TaskTest, ADestroyedHostEndsItsTasksSilentlyAndANewOneStartsEmpty) {
    int count = 0;
    CoroutineTask::Create(Counter(&count, 5), Record());
    auto host = CoroutineManager::instance();
    Engine::DestroyImmediate(host->gameObject());
    Frames(3);
    // The only step is the one that ran in Create. Destroying the host ends the routine without a
    // callback, unlike Stop and ClearAll, which report false.
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(CoroutineManager::TaskCount(), 0u);
    auto fresh = CoroutineManager::instance();
    EXPECT_NE(fresh, host);
}

TEST_F(TaskTest, ATaskWaitsOnABackgroundAction) {
    bool sawError = false;
    // A lambda coroutine reads its captures from the closure object and not from its own frame.
    // The closure therefore needs a name that lives through the frame loop; a temporary would be
    // gone after the first suspension.
    auto waiting = [&sawError]() -> Engine::Routine {
        Kiv::WaitForActionComplete wait([] { throw std::invalid_argument("bad list"); });
        co_await wait.Until();
        // The action's exception is kept in the wait object and not thrown into the routine. The
        // routine goes on to its end, so the task reports true even though the action failed.
        sawError = wait.error() != nullptr;
    };
    CoroutineTask::Create(waiting(), Record());
    // Frames go on while the pool works; bounded in count (about ten seconds at most).
    for (int i = 0; i < 20000 && journal.empty(); ++i) {
        Frames(1);
        // Steps take almost no real time, so this pause gives the background thread a chance to
        // finish before the frame limit is used up.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_TRUE(sawError);
    EXPECT_EQ(journal, (std::vector<std::string>{"true"}));
}

// The type passes itself as the template argument, which tells the base which component to create.
struct Herd : Kiv::Singleton<Herd> {};

TEST_F(TaskTest, SingletonCreatesOneNamedObjectKeptAcrossScenes) {
    auto a = Herd::Instance();
    auto b = Herd::Instance();
    EXPECT_EQ(a, b);
    ASSERT_TRUE(a->gameObject());
    EXPECT_TRUE(a->gameObject()->scene() == engine.dontDestroyOnLoadScene());
    EXPECT_EQ(a->gameObject()->name(), Engine::TypeRegistry::Get().InfoOf<Herd>().shortName);
    EXPECT_FALSE(Herd::IsDestroy());
    Engine::DestroyImmediate(a->gameObject());
    // The flag is false while the instance exists and true once its object is destroyed. The next
    // Instance call then builds a new one and does not hand back the dead one.
    EXPECT_TRUE(Herd::IsDestroy());
    auto c = Herd::Instance();
    EXPECT_NE(c, a) << "a destroyed instance counts as none";
}

TEST_F(TaskTest, FpsFollowsTheSmoothedFrameTime) {
    auto go = Engine::GameObject::Create("FPS");
    go->AddComponent<Kiv::FPS>();
    Frames(10);
    // Frames of 1/30 second give 30 per second. The tolerance of 1 leaves room for a smoothed time
    // that has not fully settled.
    EXPECT_NEAR(Kiv::FPS::value(), 30.0f, 1.0f);
    // A frame of zero length would give an infinite rate if the value were taken from that frame
    // alone.
    engine.Step(0);
    EXPECT_TRUE(std::isfinite(Kiv::FPS::value()));
    EXPECT_GT(Kiv::FPS::value(), 0.0f);
}

}  // namespace
