// The entry component on a real engine stepped frame by frame: booting, ticking, the quit panel,
// the service locator and the shared settings.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "frame/GameManager.h"
#include "frame/Global.h"
#include "frame/GlobalSettings.h"
#include "frame/RuntimeInitialize.h"
#include "frame/ioo.h"
#include "support/TempDir.h"
#include "util/AssertionError.h"
#include "util/DataIO.h"
#include "util/Debugger.h"

namespace KivFrameTest {

using Creator::FSM::Machine;

// Counts ticks; leaves on "NextState" unless the quit panel is up, as the start-up graph does.
struct Ticking : Creator::FSM::IUpdateState, Creator::FSM::IEnterState {
    // Static because the machine creates the state object itself and the test has no pointer to
    // it. SetUp sets the counters back to zero.
    static inline int updates = 0, enters = 0;
    void Enter(Machine*) override { ++enters; }
    void Update(Machine*) override { ++updates; }
};
struct Next : Creator::FSM::IEnterState {
    static inline int enters = 0;
    void Enter(Machine*) override { ++enters; }
};

// Builds its graph in Enter rather than in a constructor, so its states exist once GameManager has
// entered it.
struct ShortMachine : Machine {
    static inline int exits = 0;
    void Enter(Machine*) override {
        int a = AddState<Ticking>(), b = AddState<Next>();
        SetEntryPoint(a);
        // While the panel flag is set the guard fails without using up the trigger, so a
        // "NextState" raised in the meantime stays pending.
        AddTransition(a, b, [](Machine& m) {
            return m.GetTrigger("NextState") && !m.GetBool("ShowEscapePannel", false);
        });
    }
    // Lets a test see that destroying the manager also exits the machine.
    void Exit(Machine*) override { ++exits; }
};

// Receives the handlers GameManager forwards by name.
struct TipReceiver : Engine::Behaviour {
    // One list for the three handlers, so their order can be compared too.
    static inline std::vector<std::string> calls;
    void ShowDelayTip(std::string text) { calls.push_back("show " + text); }
    void HideDelayTip() { calls.push_back("hide"); }
    void SetLoginProcess(std::string code) { calls.push_back("process " + code); }
};

struct QualityReceiver : Engine::Behaviour {
    static inline std::vector<bool> seen;
    void SetQuality(bool on) { seen.push_back(on); }
};

// Registered under the engine's camera name when no camera type is registered there.
struct FakeCamera : Engine::Behaviour {};

struct Capture : Kiv::IDebugger {
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
};

// Boots on a real engine with a temporary folder as its data roots. Much of what it touches is
// static state, which TearDown has to put back for the next test.
struct GameManagerTest : ::testing::Test {
    Engine::Runtime engine;
    KivTest::TempDir dir;
    bool backDown = false;
    std::shared_ptr<Capture> log = std::make_shared<Capture>();

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Engine::Application::Roots roots;
        roots.persistentData = dir.path().string();
        roots.data = dir.path().string();
        // Points both data roots at the temporary folder, so files saved during a test end up
        // there.
        Engine::Application::SetRoots(roots);
        Ticking::updates = Ticking::enters = Next::enters = ShortMachine::exits = 0;
        TipReceiver::calls.clear();
        QualityReceiver::seen.clear();
        auto& reg = Engine::TypeRegistry::Get();
        // Handlers are called by name, so each method has to be registered under the string that
        // callers use.
        reg.Register<TipReceiver, Engine::Behaviour>("KivFrameTest.TipReceiver")
            .Message("ShowDelayTip", &TipReceiver::ShowDelayTip)
            .Message("HideDelayTip", &TipReceiver::HideDelayTip)
            .Message("SetLoginProcess", &TipReceiver::SetLoginProcess);
        reg.Register<QualityReceiver, Engine::Behaviour>("KivFrameTest.QualityReceiver")
            .Message("SetQuality", &QualityReceiver::SetQuality);
        // Asks first so that a camera type registered earlier is kept.
        if (!reg.Find("Engine.Camera"))
            reg.Register<FakeCamera, Engine::Behaviour>("Engine.Camera");
        // Has to be in place before EnterGame, which creates the manager and with it the machine.
        Kiv::GameManager::SetMachineFactory([] { return std::make_shared<ShortMachine>(); });
        // Each press is reported once: exchange returns the flag and clears it, so one backDown =
        // true toggles the panel a single time.
        Kiv::GameManager::backKeyDown = [this] { return std::exchange(backDown, false); };
        Kiv::Debugger::AddDebugger(log);
    }
    // Undoes what SetUp and the test left in static state. The back key hook captures this fixture
    // and would dangle if it stayed set, and EnterGame turns on raising assertions, which is
    // switched off again here.
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Kiv::RuntimeInitialize::Shutdown();
        Kiv::GameManager::SetMachineFactory(nullptr);
        Kiv::GameManager::backKeyDown = nullptr;
        Kiv::ioo::Reset();
        Kiv::GlobalSettings::Reset();
        Engine::Application::Reset();
        Engine::Debug::SetConsoleEcho(true);
        Engine::Debug::SetRaiseAssertions(false);
    }
    void Frame() { engine.Step(1.0 / 30); }
    // Usable only after EnterGame and while the manager exists; otherwise there is no machine to
    // dereference.
    Machine& machine() { return *Kiv::ioo::gameControler(); }
};

// Follows one full life: boot, five frames with one tick each, then destruction, which exits the
// machine and empties the locator.
TEST_F(GameManagerTest, EnterGameBootsAMachineThatTicksEveryFrame) {
    Kiv::RuntimeInitialize::EnterGame();
    EXPECT_THROW(Engine::Debug::Assert(false, "x"), Kiv::AssertionError)
        << "engine assertions raise once the game is entered";
    auto gm = Kiv::ioo::gameManager();
    ASSERT_TRUE(gm);
    EXPECT_EQ(Kiv::ioo::gameManager(), gm);
    ASSERT_TRUE(Kiv::ioo::gameControler());
    EXPECT_EQ(Ticking::enters, 1) << "the machine is entered when GameManager wakes";
    EXPECT_EQ(machine().blackboard().GetData<std::shared_ptr<Kiv::GameManager>>("GameManager"), gm);
    EXPECT_EQ(machine().blackboard().GetData<std::shared_ptr<Engine::GameObject>>("GameManagerGo"),
              Kiv::ioo::manager());
    // Both objects sit in the scene that survives scene loads, so changing scenes does not take
    // the manager or the camera away.
    EXPECT_TRUE(Kiv::ioo::manager()->scene() == engine.dontDestroyOnLoadScene());
    EXPECT_TRUE(Kiv::ioo::mainCameraGo()->scene() == engine.dontDestroyOnLoadScene());
    EXPECT_EQ(Kiv::ioo::manager()->name(), "GameManager");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Ticking::updates, 5);

    Engine::DestroyImmediate(Kiv::ioo::manager());
    EXPECT_EQ(ShortMachine::exits, 1);
    EXPECT_FALSE(Kiv::ioo::gameControler());
    EXPECT_FALSE(Kiv::ioo::gameManager());
}

// Steps through single presses. A press counts only while "EscapeListenerOpen" is set, and the
// shown panel holds the machine in its first state.
TEST_F(GameManagerTest, BackKeyTogglesTheQuitPanelAndHoldsTheMachine) {
    Kiv::RuntimeInitialize::EnterGame();
    auto panel = Engine::GameObject::Create("quitgame_root");
    panel->SetActive(false);
    // The manager finds the panel through this blackboard entry, not by the object's name.
    machine().blackboard().AddData("quitGameGo", panel);

    // Back while the listener is closed does nothing.
    backDown = true;
    Frame();
    EXPECT_FALSE(panel->activeSelf());

    machine().SetBool("EscapeListenerOpen", true);
    backDown = true;
    Frame();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(machine().GetBool("ShowEscapePannel", false));

    // Raised while the panel is up. Two frames pass with the guard failing, and the trigger
    // survives both.
    machine().SetTrigger("NextState");
    Frame();
    Frame();
    EXPECT_EQ(Next::enters, 0) << "the start-up does not advance while the panel is shown";

    backDown = true;
    // The tick still sees "ShowEscapePannel" set, so Next is not entered in this frame even though
    // the panel is gone at its end.
    Frame();  // hides the panel after this frame's tick
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Next::enters, 0);
    Frame();
    EXPECT_EQ(Next::enters, 1) << "the pending trigger moves it on the first frame after";
}

TEST_F(GameManagerTest, ShowEscapePannelNeedsItsEntry) {
    Kiv::RuntimeInitialize::EnterGame();
    // No "quitGameGo" entry exists here. The lookup throws before the flag is set, so a failed
    // call cannot leave the machine held with no panel to close.
    EXPECT_THROW(Kiv::ioo::gameManager()->ShowEscapePannel(true),
                 Creator::FSM::KeyNotFoundException);
    EXPECT_FALSE(machine().GetBool("ShowEscapePannel", false)) << "nothing changed";
}

// The same calls are made without a receiver, with a live one and with a destroyed one.
TEST_F(GameManagerTest, TipsForwardToTheirComponentsOrWarn) {
    Kiv::RuntimeInitialize::EnterGame();
    auto gm = Kiv::ioo::gameManager();
    // Drops what booting logged, so the two events counted next come from the two calls.
    log->events.clear();
    gm->ShowDelayTip("slow");
    gm->SetProcessTip("004");
    ASSERT_EQ(log->events.size(), 2u);
    EXPECT_EQ(log->events[0].Level, Kiv::LogLevel::Warning);

    auto go = Engine::GameObject::Create("Nego_NetworkDelay");
    auto tip = go->AddComponent<TipReceiver>();
    // One component serves both entries: the delay tips go through "NetWorkDelay", the process tip
    // through "LoginView".
    machine().blackboard().AddData("NetWorkDelay", tip);
    machine().blackboard().AddData("LoginView", tip);
    gm->ShowDelayTip("slow");
    gm->HideDelayTip();
    gm->SetProcessTip("004");
    EXPECT_EQ(TipReceiver::calls, (std::vector<std::string>{"show slow", "hide", "process 004"}));
    Engine::DestroyImmediate(go);
    // The blackboard entry is still there but its object is destroyed. The call must notice that
    // and neither throw nor reach the handler.
    gm->ShowDelayTip("gone");
    EXPECT_EQ(TipReceiver::calls.size(), 3u) << "a destroyed tip is left alone";
}

// The locator keeps references to scene objects, so each getter has to cope with an object that
// was destroyed behind its back.
TEST_F(GameManagerTest, LocatorCachesForgetDestroyedObjects) {
    Kiv::RuntimeInitialize::EnterGame();
    auto cam = Kiv::ioo::MainCamera();
    ASSERT_TRUE(cam);
    Engine::DestroyImmediate(Kiv::ioo::mainCameraGo());
    EXPECT_FALSE(Kiv::ioo::MainCamera());
    auto other = Engine::GameObject::Create("MainCamera");
    auto newCam = other->AddComponent("Engine.Camera");
    // Naming a new camera object makes MainCamera look up the component on it again.
    Kiv::ioo::set_mainCameraGo(other);
    EXPECT_EQ(Kiv::ioo::MainCamera(), newCam);

    // Managers are plain references that read as none once destroyed.
    auto mgr = Engine::GameObject::Create("ResourceManager");
    auto comp = mgr->AddComponent<TipReceiver>();
    Kiv::ioo::set_resourceManager(comp);
    // The typed getter returns the stored component only if it has the requested type, and null
    // otherwise.
    EXPECT_EQ(Kiv::ioo::resourceManager<TipReceiver>(), comp);
    EXPECT_EQ(Kiv::ioo::resourceManager<FakeCamera>(), nullptr) << "of another type";
    Engine::DestroyImmediate(mgr);
    EXPECT_EQ(Kiv::ioo::Get(Kiv::ioo::Slot::resourceManager), nullptr);

    // The two behave differently when nothing is found: MainUI throws, guiCamera returns null.
    EXPECT_THROW(Kiv::ioo::MainUI(), std::runtime_error);
    EXPECT_EQ(Kiv::ioo::guiCamera(), nullptr);
    auto ui = Engine::GameObject::Create("ui_root");
    ui->set_tag("MainUI");
    // Found by its tag; the object's name is "ui_root".
    EXPECT_EQ(Kiv::ioo::MainUI(), ui->transform());
    Engine::DestroyImmediate(ui);
    EXPECT_THROW(Kiv::ioo::MainUI(), std::runtime_error) << "searched again once the cache is gone";
}

// The receiver sits on a child of the tagged root, so the message has to travel down the
// hierarchy. The one under no tagged object must stay silent: with both reached, the list would
// hold two values instead of one.
TEST_F(GameManagerTest, HighQualityBroadcastsOnlyOnAChange) {
    auto root = Engine::GameObject::Create("fx");
    root->set_tag("QualityEffect");
    auto child = Engine::GameObject::Create("child");
    child->transform()->SetParent(root->transform(), false);
    child->AddComponent<QualityReceiver>();
    auto untagged = Engine::GameObject::Create("plain");
    untagged->AddComponent<QualityReceiver>();

    Kiv::GlobalSettings::SetHighQuality(true);  // already true
    EXPECT_TRUE(QualityReceiver::seen.empty());
    Kiv::GlobalSettings::SetHighQuality(false);
    EXPECT_EQ(QualityReceiver::seen, (std::vector<bool>{false}));
    EXPECT_FALSE(Kiv::GlobalSettings::IsHighQuality());
    Kiv::GlobalSettings::SetHighQuality(false);
    EXPECT_EQ(QualityReceiver::seen.size(), 1u);
}

// Replaces the real clock with a local variable, so time moves only when the test says so.
TEST_F(GameManagerTest, ServerTimeRunsOnTheRealClock) {
    double now = 50;
    Engine::Time::SetRealtimeClock([&now] { return now; });
    // Before SetServerTm is called only the difference between two readings is checked, as the
    // starting value is not fixed.
    double start = Kiv::GlobalSettings::GetServerTm();
    now += 2;
    EXPECT_NEAR(Kiv::GlobalSettings::GetServerTm() - start, 2.0, 1e-9)
        << "seconds since start-up before any";
    Kiv::GlobalSettings::SetServerTm(1000);
    EXPECT_NEAR(Kiv::GlobalSettings::GetServerTm(), 1000, 1e-9);
    now += 0.25;
    EXPECT_NEAR(Kiv::GlobalSettings::GetServerTm(), 1000.25, 1e-9);
    // Hours later the milliseconds are still there.
    now += 10 * 3600;
    // 1000.25 + 36000 = 37000.25. At that size neighbouring float values lie about 0.004 apart, so
    // the 1e-6 tolerance passes only if the time is kept in double precision.
    EXPECT_NEAR(Kiv::GlobalSettings::GetServerTm(), 1000.25 + 36000, 1e-6);
    // The clock refers to the local now, so it must be taken out before this function returns.
    Engine::Time::SetRealtimeClock(nullptr);
}

TEST_F(GameManagerTest, GlobalShareVars) {
    // The store is static and may hold entries from elsewhere.
    Kiv::Global::ClearShareVars();
    Kiv::Global::AddValue("k", "v");
    // A second add under the same key throws and leaves the first value in place.
    EXPECT_THROW(Kiv::Global::AddValue("k", "w"), std::invalid_argument);
    EXPECT_EQ(Kiv::Global::GetValue("k"), "v");
    Kiv::Global::RemoveValue("k");
    EXPECT_EQ(Kiv::Global::GetValue("k"), std::nullopt);
}

// Sends one message through the project's logger and one exception through the engine's, then
// looks for both in the log file.
TEST_F(GameManagerTest, BeforeSceneLoadLogsToTheConsoleAndTheLogFile) {
    std::vector<std::string> console;
    int id = Engine::Debug::AddHandler(
        [&](Engine::LogType, const std::string& m, const std::string&) { console.push_back(m); });
    Kiv::RuntimeInitialize::BeforeSceneLoad();
    Kiv::Debugger::LogInfo("booted");
    Engine::Debug::LogException("engine broke", "Engine.Runtime:Step()");
    // Logging is shut down before the file is read, so the test does not depend on when lines
    // reach the disk.
    Kiv::RuntimeInitialize::Shutdown();
    Engine::Debug::RemoveHandler(id);

    // If there is no file, this gives an empty text and the searches below fail with a plain
    // message.
    std::string file = Kiv::DataIO::Load("log_info.txt").value_or("");
    EXPECT_NE(file.find("[Info]: booted\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Exception]: engine broke\nEngine.Runtime:Step()\n"), std::string::npos)
        << file;
    bool sawInfo = false;
    // Searches within the line, so text around the message does not matter.
    for (auto& m : console) sawInfo |= m.find("[Info]: booted") != std::string::npos;
    EXPECT_TRUE(sawInfo);
    EXPECT_EQ(Kiv::Debugger::projectFolder(), dir.path().string());
}

}  // namespace KivFrameTest
