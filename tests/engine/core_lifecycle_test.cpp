// Lifecycle order, activation, enabling, fixed steps, time and exceptions in callbacks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

using namespace Engine;

namespace {

// Checks the order of callbacks by letting Recorder components append their label and the
// callback's name to this shared log. A test sets up objects, advances the engine with Step or
// changes their state, then compares what Take returns, which covers just the time since the
// previous Take. Steps of 0.0 give a frame without a fixed step, while 0.02 is exactly one fixed
// step. Tests of time, application events and phase hooks keep their own counters and lists
// instead.
std::vector<std::string> g_log;
// Read by a Recorder while it is constructed. It has to return to "R" after AddRecorder, because
// tests that call AddComponent directly expect that label.
std::string g_nextLabel = "R";

class Recorder : public Behaviour {
public:
    std::string label = g_nextLabel;
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { g_log.push_back(label + ".Awake"); }
    void OnEnable() override { g_log.push_back(label + ".OnEnable"); }
    void Start() override { g_log.push_back(label + ".Start"); }
    void FixedUpdate() override { g_log.push_back(label + ".FixedUpdate"); }
    void Update() override {
        g_log.push_back(label + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_log.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(label + ".OnDestroy"); }
};

std::shared_ptr<Recorder> AddRecorder(const std::shared_ptr<GameObject>& go,
                                      const std::string& label) {
    // Awake runs inside AddComponent, so the label is taken at construction.
    g_nextLabel = label;
    auto r = go->AddComponent<Recorder>();
    g_nextLabel = "R";
    return r;
}

// Collects log lines for as long as it lives. The handler holds a pointer to this object, so it
// must not be copied or moved, and the destructor unregisters it before lines is freed.
struct LogCapture {
    std::vector<std::pair<LogType, std::string>> lines;
    int id;
    LogCapture() {
        id = Debug::AddHandler([this](LogType t, const std::string& m, const std::string&) {
            lines.emplace_back(t, m);
        });
    }
    ~LogCapture() { Debug::RemoveHandler(id); }
    int Count(LogType t) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& l : lines) n += l.first == t;
        return n;
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The previous test's Runtime is destroyed after its body has finished and may have logged
    // more callbacks since the last Take.
    void SetUp() override { g_log.clear(); }
    Runtime engine;
};

// Empties the log as it hands it over. Tests also call it without using the result, to drop the
// lines their setup caused.
std::vector<std::string> Take() {
    auto out = g_log;
    g_log.clear();
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, AwakeAndOnEnableAtAddStartBeforeFirstUpdate) {
    auto go = GameObject::Create("a");
    auto r = go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Lines{"R.Awake", "R.OnEnable"}));
    // One whole fixed step is due in the first frame, and Start still comes before it.
    engine.Step(0.02);
    EXPECT_EQ(Take(), (Lines{"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}));
    engine.Step(0.01);  // not enough for a fixed step
    EXPECT_EQ(Take(), (Lines{"R.Update", "R.LateUpdate"}));
    engine.Step(0.01);  // 0.02 accumulated
    EXPECT_EQ(Take(), (Lines{"R.FixedUpdate", "R.Update", "R.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    auto go = GameObject::Create("a");
    auto r = go->AddComponent<Recorder>();
    Take();
    bool added = false;
    r->onUpdate = [&](Recorder& self) {
        // The callback runs again in the second frame; without this guard it would add another
        // recorder there.
        if (added) return;
        added = true;
        AddRecorder(self.gameObject()->shared(), "N");
    };
    engine.Step(0.0);
    // N wakes inside R's Update but gets no Update of its own in that frame.
    EXPECT_EQ(Take(), (Lines{"R.Start", "R.Update", "N.Awake", "N.OnEnable", "R.LateUpdate"}));
    // N's pending Start now runs ahead of the whole Update pass, not just ahead of N's own Update.
    engine.Step(0.0);
    EXPECT_EQ(Take(), (Lines{"N.Start", "R.Update", "N.Update", "R.LateUpdate", "N.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationCascadesToChildren) {
    auto parent = GameObject::Create("p");
    auto child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    auto rp = AddRecorder(parent, "P");
    auto rc = AddRecorder(child, "C");
    Take();

    // The callbacks go from parent to child. The child's own flag stays set, and only its state in
    // the hierarchy changes.
    parent->SetActive(false);
    EXPECT_FALSE(parent->activeInHierarchy());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (Lines{"P.OnDisable", "C.OnDisable"}));
    engine.Step(0.0);
    EXPECT_EQ(Take(), Lines{});

    // A child switched off on its own stays off when the parent comes back.
    child->SetActive(false);
    // The child was already inactive through its parent, so clearing its own flag sends no second
    // OnDisable.
    EXPECT_EQ(Take(), Lines{});
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"P.OnEnable"}));
    child->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.OnEnable"}));
    // Neither object has been through a frame while active, so both Start calls are still waiting.
    engine.Step(0.0);
    EXPECT_EQ(Take(), (Lines{"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate",
                             "C.LateUpdate"}));

    // Reparenting under an inactive object deactivates.
    auto off = GameObject::Create("off");
    off->SetActive(false);
    // Taking the inactive parent disables the child at once, without waiting for a frame.
    child->transform()->SetParent(off->transform());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Take(), (Lines{"C.OnDisable"}));
}

TEST_F(LifecycleTest, AwakeWaitsForFirstActivation) {
    auto go = GameObject::Create("a");
    go->SetActive(false);
    auto r = go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), Lines{});
    engine.Step(0.0);
    EXPECT_EQ(Take(), Lines{});
    go->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"R.Awake", "R.OnEnable"}));
    // Awake belongs to the first activation; going off and on again repeats just the enable pair.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"R.OnDisable", "R.OnEnable"}));
    // Destroying an object whose component never woke sends no OnDestroy.
    auto sleeper = GameObject::Create("s");
    sleeper->SetActive(false);
    sleeper->AddComponent<Recorder>();
    DestroyImmediate(sleeper);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsUpdatesAndStartsWhenEnabled) {
    auto go = GameObject::Create("a");
    auto r = go->AddComponent<Recorder>();
    // The component has woken but not started, so Start stays pending through the frame it spends
    // disabled.
    r->set_enabled(false);
    EXPECT_EQ(Take(), (Lines{"R.Awake", "R.OnEnable", "R.OnDisable"}));
    engine.Step(0.02);
    EXPECT_EQ(Take(), Lines{});
    // OnEnable is sent inside this call, while Start waits for the next frame.
    r->set_enabled(true);
    engine.Step(0.0);
    EXPECT_EQ(Take(), (Lines{"R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
    r->set_enabled(false);
    r->set_enabled(true);
    engine.Step(0.0);
    // Start runs only once.
    EXPECT_EQ(Take(), (Lines{"R.OnDisable", "R.OnEnable", "R.Update", "R.LateUpdate"}));
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    LogCapture logs;
    Debug::SetConsoleEcho(false);
    auto go = GameObject::Create("a");
    auto bad = AddRecorder(go, "B");
    auto good = AddRecorder(go, "G");
    // B throws from Update, yet G still gets its Update and B itself still gets LateUpdate: the
    // exception ends one callback, not the component or the frame.
    bad->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    Take();
    engine.Step(0.0);
    Debug::SetConsoleEcho(true);
    EXPECT_EQ(Take(), (Lines{"B.Start", "G.Start", "B.Update", "G.Update", "B.LateUpdate",
                             "G.LateUpdate"}));
    // A fatal check, because the next line reads the first entry.
    ASSERT_EQ(logs.Count(LogType::Exception), 1);
    EXPECT_EQ(logs.lines[0].second, "boom");
}

TEST_F(LifecycleTest, OnlyOverriddenHooksAreCalledEachFrame) {
    struct Counter : Behaviour {
        int updates = 0;
        void Update() override { ++updates; }
    };
    auto go = GameObject::Create("a");
    auto c = go->AddComponent<Counter>();
    for (int i = 0; i < 5; ++i) engine.Step(0.02);
    EXPECT_EQ(c->updates, 5);
    // The object's transform does not count as a running component, so the total is 1.
    EXPECT_EQ(engine.runningComponentCount(), 1u);
}

TEST_F(LifecycleTest, FixedStepsAccumulateScaledTime) {
    struct Fixed : Behaviour {
        int steps = 0;
        std::vector<float> deltas;
        void FixedUpdate() override {
            ++steps;
            // Inside FixedUpdate the delta reads as the fixed step of 0.02, whatever the length of
            // the frame around it.
            deltas.push_back(Time::deltaTime());
        }
    };
    auto f = GameObject::Create("f")->AddComponent<Fixed>();
    // 0.05 holds two steps of 0.02 and leaves 0.01 over; the next 0.01 completes the third step.
    engine.Step(0.05);
    EXPECT_EQ(f->steps, 2);
    engine.Step(0.01);  // 0.06 in total
    EXPECT_EQ(f->steps, 3);
    for (float d : f->deltas) EXPECT_FLOAT_EQ(d, 0.02f);
    Time::set_timeScale(0.5f);
    // Half of 0.08 is 0.04, which is two more steps and brings the count from 3 to 5.
    engine.Step(0.08);  // 0.04 of scaled time
    EXPECT_EQ(f->steps, 5);
    // At scale zero a whole second adds no fixed steps and a delta of 0, while the unscaled delta
    // still reports the full second.
    Time::set_timeScale(0.0f);
    engine.Step(1.0);
    EXPECT_EQ(f->steps, 5);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
}

TEST_F(LifecycleTest, TimeFollowsStepsAndInjectedClock) {
    double fake = 100.0;
    Time::SetRealtimeClock([&] { return fake; });
    EXPECT_EQ(Time::frameCount(), 0);
    engine.Step(0.1);
    engine.Step(0.2);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_NEAR(Time::time(), 0.3, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.3, 1e-6);
    EXPECT_NEAR(Time::deltaTime(), 0.2, 1e-6);
    // Real time counts from the clock's value when it was injected, 100, and the steps do not move
    // it. At 102.5 it therefore reads 2.5.
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 0.0);
    fake = 102.5;
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 2.5);
    Time::set_timeScale(2.0f);
    // Scaled time gains 0.1 * 2 and goes from 0.3 to 0.5, while unscaled time gains 0.1 and
    // reaches 0.4.
    engine.Step(0.1);
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.4, 1e-6);
    // Bad values are refused and change nothing.
    Debug::SetConsoleEcho(false);
    Time::set_timeScale(-1.0f);
    // If NaN got into the clock, later sums would be NaN too, so the frame has to be refused
    // before it is added.
    engine.Step(std::numeric_limits<double>::quiet_NaN());
    Debug::SetConsoleEcho(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 2.0f);
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
}

TEST_F(LifecycleTest, ApplicationEventsReachRunningComponents) {
    struct App : Behaviour {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto a = GameObject::Create("a")->AddComponent<App>();
    auto off = GameObject::Create("b")->AddComponent<App>();
    // A disabled component gets none of the events below.
    off->set_enabled(false);
    int lows = 0;
    int id = engine.AddLowMemoryListener([&] { ++lows; });
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(true);
    engine.SendApplicationQuit();
    // The second quit is not delivered again; a sees "quit" once.
    engine.SendApplicationQuit();
    engine.SendLowMemory();
    engine.RemoveLowMemoryListener(id);
    // The listener is gone by its id, so this signal leaves the count at 1.
    engine.SendLowMemory();
    EXPECT_EQ(a->seen, (Lines{"blur", "pause", "quit"}));
    EXPECT_TRUE(off->seen.empty());
    EXPECT_EQ(lows, 1);
}

TEST_F(LifecycleTest, ApplicationQuitReachesComponentsOnceAtTheEndOfItsFrame) {
    struct App : Behaviour {
        std::vector<std::string> seen;
        void Update() override {
            seen.push_back("update");
            // Quit is a request: the frame still runs its LateUpdate before the component hears of
            // it. Four calls over two frames lead to a single OnApplicationQuit.
            Application::Quit();
            Application::Quit();
        }
        void LateUpdate() override { seen.push_back("late"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto a = GameObject::Create("a")->AddComponent<App>();
    engine.Step(0.02);
    EXPECT_EQ(a->seen, (Lines{"update", "late", "quit"}));
    engine.Step(0.02);
    EXPECT_EQ(a->seen, (Lines{"update", "late", "quit", "update", "late"}));
    // Application is used through static calls and is not part of the fixture, so its state has to
    // be cleared by hand.
    Application::Reset();
}

TEST_F(LifecycleTest, PhaseHooksRunInFrameOrder) {
    Lines order;
    // The hooks are added in an order unlike that of the frame, so the result shows that the phase
    // decides when they run, not the order of adding.
    engine.AddPhaseHook(FramePhase::EndOfFrame, [&] { order.push_back("end"); });
    engine.AddPhaseHook(FramePhase::BeforeUpdate, [&] { order.push_back("before"); });
    engine.AddPhaseHook(FramePhase::AfterLateUpdate, [&] { order.push_back("afterLate"); });
    int fixedId =
        engine.AddPhaseHook(FramePhase::BeforeFixedUpdate, [&] { order.push_back("fixed"); });
    engine.Step(0.02);
    EXPECT_EQ(order, (Lines{"fixed", "before", "afterLate", "end"}));
    engine.RemovePhaseHook(fixedId);
    order.clear();
    // Another fixed step is due in this frame, so the missing "fixed" comes from the removal and
    // not from a lack of time.
    engine.Step(0.02);
    EXPECT_EQ(order, (Lines{"before", "afterLate", "end"}));
}

TEST_F(LifecycleTest, DeviceNotificationsFromApplicationReachComponents) {
    struct App : Behaviour {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    };
    auto a = GameObject::Create("a")->AddComponent<App>();
    int lows = 0;
    engine.AddLowMemoryListener([&] { ++lows; });
    // These calls go to Application, not to the engine, and the running Runtime passes them on. No
    // Step follows, so delivery must happen within the call.
    Application::RaiseFocus(false);
    Application::RaisePause(true);
    Application::RaiseLowMemory();
    Application::Reset();
    EXPECT_EQ(a->seen, (Lines{"blur", "pause"}));
    EXPECT_EQ(lows, 1);
}
