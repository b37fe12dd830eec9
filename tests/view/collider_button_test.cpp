// Collider buttons on a canvas: hits only inside their polygon, callbacks with the object and
// the input's pointer position, the pressed and normal animator states, the click marked for the
// input manager, and the delegate setter by type, from C++ and from real Lua scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/AssertionException.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaState.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/LuaLogCapture.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"
#include "view/ColliderButton.h"
#include "view/InputManager.h"

// These stay outside the unnamed namespace below: declared inside it they would have internal
// linkage and no longer refer to the binding functions the program links in.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_view(Engine::LuaState& lua);

namespace {

using namespace Engine;
using Kiv::ColliderButton;

// Members are destroyed in reverse order, so lua goes last, after engine. That matters because
// LuaSetsTheCallbacks ends with a Lua function still stored in the button's onPointerDown; keep
// lua declared before engine.
struct ColliderButtonTest : ::testing::Test {
    LuaState lua;
    Runtime engine;
    KivTest::LuaLogCapture log;
    std::shared_ptr<Kiv::EngineDebugger> sink =
        std::make_shared<Kiv::EngineDebugger>(Kiv::LogLevel::All);
    // The raw pointers here own nothing. They are taken from the shared pointers AddComponent
    // returns, so they are usable only while the scene objects exist.
    EventSystem* events = nullptr;
    GameObject* buttonGo = nullptr;
    ColliderButton* button = nullptr;
    Animator* animator = nullptr;
    Kiv::InputManager* input = nullptr;
    std::vector<std::string> calls;

    void SetUp() override {
        Screen::SetResolution(1280, 720);
        Input::Reset();
        Kiv::Debugger::AddDebugger(sink);
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>().get();
        input = GameObject::Create("InputManager")->AddComponent<Kiv::InputManager>().get();
        auto canvas = RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        // A 200x200 button at the screen centre whose polygon is the lower-left triangle.
        auto go = RectTransform::CreateGameObject("Btn", canvas->transform());
        // The centre is (640, 360), so the rect spans x 540 to 740 and y 260 to 460. The polygon's
        // points are relative to that centre, and its slanted edge is the line x + y = 0.
        RectTransform::Of(go.get())->set_sizeDelta({200, 200});
        go->AddComponent<Image>();
        auto polygon = go->AddComponent<PolygonCollider2D>();
        polygon->points = {{-100, -100}, {100, -100}, {-100, 100}};
        auto anim = go->AddComponent<Animator>();
        auto controller = std::make_shared<AnimatorController>();
        // With "Normal" as the default state, a later "Pressed" can only come from the button
        // driving the animator.
        controller->states = {{"Normal", "", 1}, {"Pressed", "", 1}};
        controller->defaultState = "Normal";
        anim->set_runtimeAnimatorController(controller);
        animator = anim.get();
        button = go->AddComponent<ColliderButton>().get();
        buttonGo = go.get();
    }
    void TearDown() override {
        // The debugger list, the assertion switch and the input are static and outlive the
        // fixture, so each is put back here. This also runs when an ASSERT leaves a test early.
        Kiv::Debugger::RemoveDebugger(sink);
        Debug::SetRaiseAssertions(false);
        Input::Reset();
    }
    // Builds a callback that appends "name@x,y" to calls, for example "down@560,300", after
    // checking that the first argument is the button's object. The ASSERT leaves only the lambda,
    // so a wrong argument count records nothing and the test carries on.
    Kiv::Util::VoidDelegateXArgs Record(const std::string& name) {
        return [this, name](const std::vector<Value>& args) {
            ASSERT_EQ(args.size(), 3u);
            EXPECT_EQ(args[0].AsObject().get(), buttonGo);
            calls.push_back(name + "@" + args[1].ToString() + "," + args[2].ToString());
        };
    }
    // The tests read this straight after an event without stepping a frame, so the button has to
    // change the state immediately.
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    // Sets the position in both places: the event system uses the event's for the hit test, while
    // the callbacks report the one held by Input. The id -1 ties the press, move and release
    // together as one pointer.
    void Press(float x, float y) {
        Input::SetMousePosition({x, y});
        events->PointerDown(-1, {x, y});
    }
    void Release(float x, float y) {
        Input::SetMousePosition({x, y});
        events->PointerUp(-1, {x, y});
    }
};

TEST_F(ColliderButtonTest, ClicksInsideThePolygonOnly) {
    // All three write to the same list, so the comparison below also fixes their order: down, up,
    // click.
    button->onClick = Record("click");
    button->onPointerDown = Record("down");
    button->onPointerUp = Record("up");

    // Inside the rect but outside the triangle: no hit at all.
    std::vector<RaycastResult> hits;
    // Relative to the centre this is (50, 50), whose sum of 100 lies beyond the edge x + y = 0.
    // The point (560, 300) is (-80, -60), with a sum of -140, and lies inside.
    events->RaycastAll({690, 410}, hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(button->IsRaycastLocationValid({690, 410}));
    EXPECT_TRUE(button->IsRaycastLocationValid({560, 300}));

    Press(560, 300);
    EXPECT_EQ(State(), "Pressed");
    // The press alone must not mark a click; the mark appears with the release.
    EXPECT_FALSE(input->HasDealClickEvent());
    Release(560, 300);
    EXPECT_EQ(State(), "Normal");
    EXPECT_EQ(calls, (std::vector<std::string>{"down@560,300", "up@560,300", "click@560,300"}));
    EXPECT_TRUE(input->HasDealClickEvent());
    engine.Step(0.02);  // cleared late in the frame
    EXPECT_FALSE(input->HasDealClickEvent());

    // Released after the pointer left the button: "Normal", but no up callback and no click.
    calls.clear();
    Press(560, 300);
    events->PointerMove(-1, {100, 100});
    Release(100, 100);
    EXPECT_EQ(State(), "Normal");
    EXPECT_EQ(calls, (std::vector<std::string>{"down@560,300"}));

    // The callbacks get the input's pointer, not the event's position.
    calls.clear();
    Input::SetTouches({Touch{0, {1, 2}, {}, TouchPhase::Moved, 1}});
    // The pointer data was last at (100, 100), so "down@1,2" can only have come from the touch set
    // in Input.
    button->OnPointerDown(*events->GetPointerData(-1));
    EXPECT_EQ(calls, (std::vector<std::string>{"down@1,2"}));
}

TEST_F(ColliderButtonTest, WithoutAClickCallbackTheTapIsNotTaken) {
    // The same tap as in the test above, but with onClick empty, which leaves the input manager's
    // mark unset.
    Press(560, 300);
    Release(560, 300);
    EXPECT_FALSE(input->HasDealClickEvent());
}

TEST_F(ColliderButtonTest, DelegatesByTypeAndDestruction) {
    struct Case {
        int type;
        // A pointer to member pairs each type number with the field it should fill, so one loop
        // can check all three.
        Kiv::Util::VoidDelegateXArgs ColliderButton::*field;
    };
    for (const Case& c :
         {Case{1, &ColliderButton::onClick}, Case{2, &ColliderButton::onPointerDown},
          Case{3, &ColliderButton::onPointerUp}}) {
        ColliderButton::SetColliderButtonDelegate(buttonGo, Record("x"), c.type);
        EXPECT_TRUE(button->*c.field) << c.type;
        ColliderButton::SetColliderButtonDelegate(buttonGo, nullptr, c.type);  // null clears
        EXPECT_FALSE(button->*c.field) << c.type;
    }
    ColliderButton::SetColliderButtonDelegate(buttonGo, Record("x"), 4);
    // The loop left all three fields empty, so a stray write by the unknown type 4 would show up
    // here.
    EXPECT_FALSE(button->onClick || button->onPointerDown || button->onPointerUp);
    EXPECT_EQ(log.Count(LogType::Warning, "ColliderButton添加事件失败,请检查事件类型参数"), 1);

    // The assertions: logged, or raised once assertions raise; never a crash.
    auto plain = GameObject::Create("plain");
    ColliderButton::SetColliderButtonDelegate(nullptr, Record("x"), 1);
    ColliderButton::SetColliderButtonDelegate(plain.get(), Record("x"), 1);
    ColliderButton::SetColliderButtonDelegate(plain.get(), Record("x"), 2);  // no assertion
    // One message of each kind shows that the null object stops at the first assertion without
    // reaching the second, and that type 2 on an object lacking the button adds nothing.
    EXPECT_EQ(log.Count(LogType::Assert, "gobj should not null"), 1);
    EXPECT_EQ(log.Count(LogType::Assert, "ColliderButton null"), 1);
    // Switched on only after the logged cases, since from here on the same call throws.
    Debug::SetRaiseAssertions(true);
    EXPECT_THROW(ColliderButton::SetColliderButtonDelegate(plain.get(), Record("x"), 1),
                 AssertionException);

    auto held = buttonGo->GetComponent<ColliderButton>();  // keeps the destroyed one readable
    held->onClick = Record("click");
    // Takes effect without a frame step, and destruction empties onClick, which lets go of
    // whatever the callback captured.
    DestroyImmediate(held.get());
    EXPECT_TRUE(held->IsDestroyed());
    EXPECT_FALSE(held->onClick);
}

TEST_F(ColliderButtonTest, LuaSetsTheCallbacks) {
    KivLuaBindings_engine_core(lua);
    KivLuaBindings_engine_ui(lua);
    KivLuaBindings_view(lua);
    // Covers both routes from Lua: the Util setter with type 1 for onClick, and plain assignment
    // to the onPointerDown field. The variables got and downAt are globals so that the later Eval
    // can read them.
    lua.DoString(R"(
        got = {}
        local btn = GameObject.Find("Btn")
        Util.SetColliderButtonDelegate(btn, function(go, x, y) got[#got + 1] = {go, x, y} end, 1)
        btn:GetComponent(ColliderButton).onPointerDown = function(go, x, y) downAt = x end
    )");
    Press(570, 310);
    Release(570, 310);
    EXPECT_TRUE(lua.Eval<bool>(
        "return #got == 1 and got[1][1] == GameObject.Find('Btn') and got[1][2] == 570 and "
        "got[1][3] == 310 and downAt == 570"));
    // Assigning nil must leave the C++ function empty, not wrapping a nil value, because the
    // button tests onClick for emptiness.
    lua.DoString("GameObject.Find('Btn'):GetComponent(ColliderButton).onClick = nil");
    EXPECT_FALSE(button->onClick);
}

}  // namespace
