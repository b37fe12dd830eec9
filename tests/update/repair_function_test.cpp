// The login view's repair button: a tap on it, routed by the event system, asks the start-up
// machine for the repair offer through its trigger "TryRepairAssets".
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "frame/login/LoginLinks.h"
#include "frame/login/LoginView.h"
#include "frame/startup/I18nTool.h"
#include "update/RepairFunction.h"
#include "util/Debugger.h"

namespace {

using Creator::FSM::Machine;

// An empty state: the machine rests here until the trigger is raised, so a later entry into the
// offer can only come from the transition.
struct InGame : Creator::FSM::IEnterState {
    void Enter(Machine*) override {}
};
// The machine creates its states from their types, so the test holds no pointer to this one. The
// entry count is therefore static, and SetUp has to set it back to zero for each test.
struct RepairOffer : Creator::FSM::IEnterState {
    static inline int enters = 0;
    void Enter(Machine*) override { ++enters; }
};
// The game loop and the repair offer it leaves for on the trigger.
struct LoopMachine : Machine {
    // Builds the graph on entry, so a test must call Enter, here with a null parent, before the
    // first Update.
    void Enter(Machine*) override {
        int loop = AddState<InGame>(), offer = AddState<RepairOffer>();
        SetEntryPoint(loop);
        // The condition is polled during Update. Reading the trigger does not use it up: the test
        // below reads it once itself and the next Update still takes the transition.
        AddTransition(loop, offer, [](Machine& m) { return m.GetTrigger("TryRepairAssets"); });
    }
};

// Keeps the log events in order of arrival so that a test can count those of one level.
struct Capture : Kiv::IDebugger {
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
    int Count(Kiv::LogLevel level) const {
        int n = 0;
        for (const auto& e : events) n += e.Level == level;
        return n;
    }
};

struct RepairFunctionTest : ::testing::Test {
    Engine::Runtime engine;
    std::shared_ptr<Engine::EventSystem> events;
    std::shared_ptr<Engine::GameObject> canvas;
    Engine::GameObject* button = nullptr;
    std::shared_ptr<Capture> log = std::make_shared<Capture>();

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        // Registered before the view is built, so that messages logged during the set-up are
        // counted too.
        Kiv::Debugger::AddDebugger(log);
        Engine::Screen::SetResolution(1280, 720);
        Kiv::I18nTool::InitI18Data(R"({"自动修复": {"English": "Auto repair"}})");
        Kiv::I18nTool::SetLang("English");
        events = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        canvas = Kiv::LoginView::CreateDefault();
        Kiv::LoginLinks::Link();  // as the start-up does; the loop machine stands in for it
        button = canvas->transform()->Find("PnlLogin/BtnRepair")->gameObject();
        // With anchors and pivot at zero, the position is the button's lower left corner. A size
        // of 120 by 60 at (1100, 20) covers x 1100 to 1220 and y 20 to 80, so the tap at (1150,
        // 40) lands inside.
        auto* rt = Engine::RectTransform::Of(button);
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_sizeDelta({120, 60});
        rt->set_position({1100, 20, 0});
        RepairOffer::enters = 0;
    }
    // The controller, the language table and the debugger list outlive the fixture, so they are
    // put back here or the next test would see them.
    void TearDown() override {
        Kiv::ioo::Reset();
        Kiv::I18nTool::Reset();
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    void Tap() {
        events->PointerDown(0, {1150, 40});
        events->PointerUp(0, {1150, 40});
    }
};

TEST_F(RepairFunctionTest, TappingTheShownButtonRaisesTheRepairTrigger) {
    auto machine = std::make_shared<LoopMachine>();
    machine->Enter(nullptr);
    Kiv::ioo::set_gameControler(machine);

    // The same tap as further down, made while the button is hidden, shows that the later entry
    // comes from showing it.
    Tap();
    machine->Update(nullptr);
    EXPECT_EQ(RepairOffer::enters, 0) << "hidden until the start-up shows it";

    Kiv::LoginView::Find()->IsBtnRepairShow(true);
    engine.Step(0.05);  // the button starts: label and handler
    auto* repair = Kiv::RepairFunction::Instance();
    ASSERT_NE(repair, nullptr);
    EXPECT_EQ(repair->gameObject(), button);
    EXPECT_EQ(button->transform()->Find("TxtC_Repair")->GetComponent<Engine::Text>()->text(),
              "Auto repair");

    Tap();
    EXPECT_TRUE(machine->GetTrigger("TryRepairAssets"));
    machine->Update(nullptr);
    EXPECT_EQ(RepairOffer::enters, 1);

    // The static instance must not outlive its object, or a later caller would reach a destroyed
    // button.
    Engine::DestroyImmediate(canvas);
    EXPECT_EQ(Kiv::RepairFunction::Instance(), nullptr);
}

TEST_F(RepairFunctionTest, WithoutAMachineOrAButtonNothingBreaks) {
    // No controller is set in this test, so the handler finds no machine and logs one warning
    // instead of raising the trigger.
    Kiv::LoginView::Find()->IsBtnRepairShow(true);
    engine.Step(0.05);
    Tap();
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning), 1) << "no start-up machine";

    auto bare = Engine::GameObject::Create("BtnRepairBare");
    bare->AddComponent<Kiv::RepairFunction>();
    engine.Step(0.05);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Error), 1) << "a repair function without its button";
}

}  // namespace
