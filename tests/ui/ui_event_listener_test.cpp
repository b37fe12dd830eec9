// UI event listeners on canvas objects, driven through the event system with callbacks set from
// real Lua scripts: the click sequence (sound, common hook, double-click guard, global throttle,
// toggles), long presses stepped frame by frame, drags, submit, the input-field and scroll hooks,
// the single-callback drag handlers, and a UI click keeping the world tap of its frame from Lua.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaClient.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchInputModule.h"
#include "support/LuaLogCapture.h"
#include "support/LuaScript.h"
#include "ui/BeginDragHandler.h"
#include "ui/DragHandler.h"
#include "ui/EndDragHandler.h"
#include "ui/UIEventListener.h"
#include "ui/UIEventListenerManager.h"
#include "util/Util.h"
#include "view/InputManager.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_ui(Engine::LuaState& lua);

namespace {

using namespace Engine;
using Kiv::UIEventListener;
using Kiv::UIEventListenerManager;

// Records what the scripts' callbacks saw, one line per call.
const char* kRecorder = R"(
    calls = {}
    function rec(...) calls[#calls + 1] = table.concat({...}, " ") end
    function Take()
        local out = table.concat(calls, "|")
        calls = {}
        return out
    end
    local presses = {"onClick", "onPointerDown", "onPointerUp", "onLongPress",
                     "onLongPressMoreThanOnce", "onSubmit"}
    local hovers = {"onPointerEnter", "onPointerExit", "onDragPointerEnter", "onDragPointerExit"}
    function ListenTo(name, hover)
        local go = GameObject.Find(name)
        local l = UIEventListener.Get(go)
        for _, f in ipairs(hover and hovers or presses) do
            l[f] = function(o, data)
                rec(f, o.name, data == nil and "nil" or "data")
            end
        end
        for _, f in ipairs({"onBeginDrag", "onDrag", "onEndDrag"}) do
            l[f] = function(data) rec(f, string.format("%g", data.position.x)) end
        end
        return l
    end
)";

struct UIEventListenerTest : ::testing::Test {
    LuaState lua;  // outlives the objects whose callbacks hold its functions
    Runtime engine;
    KivTest::LuaLogCapture log;
    Kiv::UtilHost savedHost = Kiv::Util::host();
    std::function<void(const std::string&)> savedPlayer =
        UIEventListenerManager::clickSoundPlayer();
    double wallClock = 1'700'000'000.0;  // seconds since 1970, UTC
    std::vector<std::string> sounds;
    std::shared_ptr<EventSystem> events;
    std::shared_ptr<GameObject> canvas;

    void SetUp() override {
        Screen::SetResolution(1280, 720);
        Input::Reset();
        Kiv::Util::host().now = [this] {
            return std::chrono::system_clock::time_point(
                std::chrono::microseconds(static_cast<int64_t>(wallClock * 1e6)));
        };
        // The sound manager needs bundles; here the click sound is only written down.
        UIEventListenerManager::clickSoundPlayer() = [this](const std::string& s) {
            sounds.push_back(s);
        };
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
        KivTest::RunLua(lua, kRecorder);
        auto es = GameObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        canvas = RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        Kiv::Util::host() = savedHost;
        UIEventListenerManager::clickSoundPlayer() = savedPlayer;
        Input::Reset();
    }
    // An image covering (x, y)-(x+100, y+100) on the unscaled canvas.
    std::shared_ptr<GameObject> Widget(const std::string& name, float x, float y) {
        auto go = RectTransform::CreateGameObject(name, canvas->transform());
        auto* rt = RectTransform::Of(go.get());
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_sizeDelta({100, 100});
        rt->set_position({x, y, 0});
        go->AddComponent<Image>();
        return go;
    }
    UIEventListener* Listen(const std::string& name, bool hover = false) {
        KivTest::RunLua(lua, "ListenTo('" + name + "', " + (hover ? "true" : "false") + ")");
        auto go = GameObject::Find(name);
        return go ? go->GetComponent<UIEventListener>().get() : nullptr;
    }
    void Click(const Vector2& at, int pointer = -1) {
        events->PointerDown(pointer, at);
        events->PointerUp(pointer, at);
    }
    std::string Take() { return lua.Call<std::string>("Take"); }
};

TEST_F(UIEventListenerTest, GetAddsOneListenerWithItsDefaults) {
    auto go = Widget("A", 100, 100);
    EXPECT_EQ(UIEventListener::Get(nullptr), nullptr);
    UIEventListener* l = UIEventListener::Get(go.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(UIEventListener::Get(go.get()), l);
    EXPECT_EQ(go->GetComponents<UIEventListener>().size(), 1u);
    EXPECT_EQ(l->clickVoice, "Assets/Prefabs/Music/ui/ty/ui_ty001");
    EXPECT_FLOAT_EQ(l->doubleClickInterval, 0.3f);
    EXPECT_TRUE(l->isLongPressEnd && l->isLongPressMoreThanOnceEnd && l->HasClickResponse());
    KivTest::RunLua(lua, R"(
        local l = UIEventListener.Get(GameObject.Find("A"))
        assert(l.LongPressDuration > 0.29 and l.LongPressMinInterval < 0.11)
        assert(not l.onClick)
        l.onClick = function() end
        assert(l.onClick)
        l.onClick = nil
        assert(not l.onClick)
    )");
}

// Every click plays the sound and calls the common hook; only clicks past the double-click guard
// and the global throttle reach onClick (and are marked for the input manager).
TEST_F(UIEventListenerTest, ClickSequencePassesTheGuardAndTheThrottle) {
    auto a = Widget("A", 100, 100);
    auto b = Widget("B", 300, 100);
    UIEventListener* la = Listen("A");
    UIEventListener* lb = Listen("B");
    KivTest::RunLua(lua, R"(
        UIEventListenerManager.Instance().commonClickCallBack = function(o, data)
            rec("hook", o.name, data == nil and "nil" or "data")
        end
    )");
    int marks = 0;
    auto savedMarker = UIEventListenerManager::clickMarker();
    UIEventListenerManager::clickMarker() = [&] { ++marks; };
    const Vector2 atA{150, 150}, atB{350, 150};
    struct Step {
        double at;  // wall-clock seconds after the start
        Vector2 where;
        const char* expected;
    };
    const double t0 = wallClock;
    const std::vector<Step> steps = {
        {0.0, atA, "onPointerDown A data|onPointerUp A data|hook A data|onClick A data"},
        {0.2, atA, "onPointerDown A data|onPointerUp A data|hook A data"},  // too soon
        {0.35, atA, "onPointerDown A data|onPointerUp A data|hook A data|onClick A data"},
        // A different listener in the same clock tick: the global throttle says no.
        {0.35, atB, "onPointerDown B data|onPointerUp B data|hook B data"},
        {0.36, atB, "onPointerDown B data|onPointerUp B data|hook B data|onClick B data"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        wallClock = t0 + s.at;
        Click(s.where);
        EXPECT_EQ(Take(), s.expected);
    }
    EXPECT_EQ(sounds.size(), steps.size());
    EXPECT_EQ(sounds.front(), "Assets/Prefabs/Music/ui/ty/ui_ty001");
    EXPECT_EQ(marks, 3);
    EXPECT_DOUBLE_EQ(la->lastClickTime, t0 + 0.35);

    // Interval 0: every click passes the guard, and no time is recorded.
    lb->doubleClickInterval = 0;
    lb->lastClickTime = 0;
    lb->clickVoice = "";
    sounds.clear();
    for (int i = 1; i <= 3; ++i) {
        wallClock = t0 + 1 + i * 0.01;
        Click(atB);
    }
    EXPECT_EQ(Take(),
              "onPointerDown B data|onPointerUp B data|hook B data|onClick B data|"
              "onPointerDown B data|onPointerUp B data|hook B data|onClick B data|"
              "onPointerDown B data|onPointerUp B data|hook B data|onClick B data");
    EXPECT_EQ(lb->lastClickTime, 0);
    EXPECT_TRUE(sounds.empty());

    // The wall clock set back an hour does not hold clicks off.
    wallClock = t0 - 3600;
    Click(atA);
    EXPECT_NE(Take().find("onClick A"), std::string::npos);
    UIEventListenerManager::clickMarker() = savedMarker;
}

TEST_F(UIEventListenerTest, ToggleListenersBypassTheGlobalThrottle) {
    auto t = Widget("T", 100, 100);
    t->AddComponent<Toggle>();
    auto b = Widget("B", 300, 100);
    Listen("T");
    Listen("B");
    engine.Step(0.02);  // Start: the toggle is seen
    EXPECT_FALSE(t->GetComponent<UIEventListener>()->HasClickResponse());
    EXPECT_TRUE(b->GetComponent<UIEventListener>()->HasClickResponse());
    Click({350, 150});
    Click({150, 150});  // same clock tick, but the toggle's listener never asks the throttle
    EXPECT_EQ(Take(),
              "onPointerDown B data|onPointerUp B data|onClick B data|"
              "onPointerDown T data|onPointerUp T data|onClick T data");
    // A listener without onClick never stamps the throttle either.
    KivTest::RunLua(lua, "UIEventListener.Get(GameObject.Find('T')).onClick = nil");
    wallClock += 1;
    Click({150, 150});
    Click({350, 150});
    EXPECT_NE(Take().find("onClick B"), std::string::npos);
}

// Held for 1.5 s in 0.125 s frames: the one-shot at 0.25 s, repeats at 0.5 s, then every
// interval shortened by the acceleration down to its floor.
TEST_F(UIEventListenerTest, LongPressesTickOncePerFrameWhilePressed) {
    auto a = Widget("A", 100, 100);
    UIEventListener* l = Listen("A");
    l->set_LongPressDuration(0.25f);
    l->set_LongPressInterval(0.5f);
    l->set_LongPressAcceleration(0.125f);
    l->set_LongPressMinInterval(0.125f);
    KivTest::RunLua(lua, R"(
        local l = UIEventListener.Get(GameObject.Find("A"))
        l.onLongPress = function(o, data) rec("once", o.name, tostring(data)) end
        l.onLongPressMoreThanOnce = function(o, data) rec("again", o.name, tostring(data)) end
    )");
    events->PointerDown(-1, {150, 150});
    Take();
    std::string fired;
    for (int frame = 1; frame <= 12; ++frame) {
        engine.Step(0.125);
        if (std::string calls = Take(); !calls.empty())
            fired += std::to_string(frame) + ": " + calls + "; ";
    }
    EXPECT_EQ(fired,
              "2: once A nil; 4: again A nil; 7: again A nil; 9: again A nil; 10: again A nil; "
              "11: again A nil; 12: again A nil; ");
    events->PointerUp(-1, {150, 150});
    EXPECT_EQ(l->longPressTimer, 0);
    EXPECT_TRUE(UIEventListenerManager::Instance()->longPressList.empty());
    for (int i = 0; i < 4; ++i) engine.Step(0.125);
    EXPECT_EQ(Take(), "onPointerUp A data|onClick A data");

    // Cancelled from Lua: neither fires for this press.
    events->PointerDown(-1, {150, 150});
    KivTest::RunLua(lua, R"(
        local l = UIEventListener.Get(GameObject.Find("A"))
        l:EndLongPress()
        l:EndLongPressMoreThanOnce()
    )");
    for (int i = 0; i < 8; ++i) engine.Step(0.125);
    EXPECT_EQ(Take(), "onPointerDown A data");
    events->PointerUp(-1, {150, 150});
}

TEST_F(UIEventListenerTest, ADragEndsTheLongPressAndTheReleaseResetsTheTimers) {
    auto a = Widget("A", 100, 100);
    UIEventListener* l = Listen("A");
    events->PointerDown(-1, {150, 150});
    engine.Step(0.1);
    engine.Step(0.1);
    events->PointerMove(-1, {170, 150});  // past the drag threshold
    events->PointerMove(-1, {175, 150});
    EXPECT_TRUE(l->isDrag);
    EXPECT_FALSE(l->isPointerDown);
    for (int i = 0; i < 5; ++i) engine.Step(0.1);
    EXPECT_GT(l->longPressTimer, 0.15f);
    events->PointerUp(-1, {175, 150});
    EXPECT_EQ(Take(),
              "onPointerDown A data|onBeginDrag 170|onDrag 170|onDrag 175|onPointerUp A data|"
              "onClick A data|onEndDrag 175");
    EXPECT_EQ(l->longPressTimer, 0);
    EXPECT_EQ(l->longPressMoreThanOnceTimer, 0);
    EXPECT_FALSE(l->isDrag);
}

// Two fingers on one listener list it twice, so it ticks twice a frame; one release stops it and
// leaves no entry behind, so the next single press ticks once a frame.
TEST_F(UIEventListenerTest, APressByTwoFingersTicksTwiceAndOneReleaseEndsIt) {
    auto a = Widget("A", 100, 100);
    UIEventListener* l = Listen("A");
    l->set_LongPressDuration(10);
    events->PointerDown(0, {150, 150});
    events->PointerDown(1, {160, 160});
    auto* manager = UIEventListenerManager::Instance();
    EXPECT_EQ(manager->longPressList.size(), 2u);
    engine.Step(0.25);
    EXPECT_FLOAT_EQ(l->longPressTimer, 0.5f);
    events->PointerUp(0, {150, 150});
    EXPECT_TRUE(manager->longPressList.empty());
    EXPECT_FALSE(l->isPointerDown);
    events->PointerUp(1, {160, 160});
    events->PointerDown(0, {150, 150});
    engine.Step(0.25);
    EXPECT_FLOAT_EQ(l->longPressTimer, 0.25f);
    events->PointerUp(0, {150, 150});
}

// A listener destroyed or disabled while pressed is never ticked again.
TEST_F(UIEventListenerTest, DestroyedOrDisabledPressedListenersAreNotTicked) {
    auto a = Widget("A", 100, 100);
    auto b = Widget("B", 300, 100);
    Listen("A");
    UIEventListener* lb = Listen("B");
    lb->isDisableClearTouch = true;
    events->PointerDown(0, {150, 150});
    events->PointerDown(1, {350, 150});
    auto* manager = UIEventListenerManager::Instance();
    EXPECT_EQ(manager->longPressList.size(), 2u);
    DestroyImmediate(a.get());
    lb->set_enabled(false);
    EXPECT_TRUE(manager->longPressList.empty());
    EXPECT_TRUE(lb->isLongPressEnd);
    for (int i = 0; i < 10; ++i) engine.Step(0.1);
    EXPECT_EQ(Take(), "onPointerDown A data|onPointerDown B data");
}

TEST_F(UIEventListenerTest, SubmitPassesPointerDataOnly) {
    Widget("A", 100, 100);
    Listen("A");
    KivTest::RunLua(lua, R"(
        UIEventListener.Get(GameObject.Find("A")).onPointerDown = function(o, data) saved = data end
    )");
    events->PointerDown(-1, {150, 150});
    KivTest::RunLua(lua, R"(
        local l = UIEventListener.Get(GameObject.Find("A"))
        l:OnSubmit({})
        l:OnSubmit()
        l:OnSubmit(saved)
    )");
    EXPECT_EQ(Take(), "onSubmit A nil|onSubmit A nil|onSubmit A data");
}

TEST_F(UIEventListenerTest, HoverCallsTheDragHoverCallbacksOnlyWhileDragging) {
    auto a = Widget("A", 100, 100);
    UIEventListener* l = Listen("A", true);
    events->PointerMove(-1, {150, 150});
    events->PointerMove(-1, {50, 50});
    EXPECT_EQ(Take(), "onPointerEnter A data|onPointerExit A data");
    l->isDrag = true;
    events->PointerMove(-1, {150, 150});
    EXPECT_EQ(Take(), "onPointerEnter A data|onDragPointerEnter A data");
}

// The input field's two events share one callback, which gets (object, nil); the scroll view's
// value goes as x and y. Removing (or destroying the listener) unhooks both.
TEST_F(UIEventListenerTest, InputFieldAndScrollViewHooks) {
    auto go = Widget("A", 100, 100);
    auto field = go->AddComponent<InputField>();
    auto scroll = go->AddComponent<ScrollRect>();
    Listen("A");
    KivTest::RunLua(lua, R"(
        local l = UIEventListener.Get(GameObject.Find("A"))
        l:AddValueChangeEventListener(function(o, data) rec("changed", o.name, tostring(data)) end)
        l:AddEndEditEventListener(function(o, data) rec("input", o.name, tostring(data)) end)
        l:AddScrollValueEvent(function(x, y) rec("scroll", x, y) end)
    )");
    field->onValueChanged.Invoke("ab");
    field->onEndEdit.Invoke("ab");
    scroll->onValueChanged.Invoke({0.25f, 0.5f});
    EXPECT_EQ(Take(), "input A nil|input A nil|scroll 0.25 0.5");
    KivTest::RunLua(lua, R"(
        local l = UIEventListener.Get(GameObject.Find("A"))
        l:RemoveAllListenerForInputField()
        l:RemoveScrollValueEvent()
    )");
    field->onValueChanged.Invoke("abc");
    scroll->onValueChanged.Invoke({0, 0});
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(field->onValueChanged.listenerCount(), 0u);
    EXPECT_EQ(scroll->onValueChanged.listenerCount(), 0u);

    KivTest::RunLua(lua, R"(
        local l = UIEventListener.Get(GameObject.Find("A"))
        l:AddValueChangeEventListener(function() rec("again") end)
        l:AddScrollValueEvent(function() rec("again") end)
    )");
    DestroyImmediate(go->GetComponent<UIEventListener>().get());
    EXPECT_EQ(field->onValueChanged.listenerCount(), 0u);
    EXPECT_EQ(scroll->onValueChanged.listenerCount(), 0u);

    // Without a field or view only the callback is kept.
    auto plain = Widget("P", 300, 100);
    UIEventListener* lp = UIEventListener::Get(plain.get());
    lp->AddValueChangeEventListener([](GameObject*, PointerEventData*) {});
    lp->AddScrollValueEvent([](const std::vector<Value>&) {});
    lp->RemoveScrollValueEvent();
    lp->RemoveAllListenerForInputField();
}

TEST_F(UIEventListenerTest, SingleCallbackDragHandlers) {
    auto go = Widget("A", 100, 100);
    std::vector<std::string> seen;
    auto record = [&](const char* what) {
        return [&seen, what](PointerEventData* e) {
            seen.push_back(std::string(what) + " " + std::to_string(int(e->position.x)));
        };
    };
    EXPECT_EQ(Kiv::BeginDragHandler::Get(nullptr), nullptr);
    Kiv::BeginDragHandler::Get(go.get())->onBeginDrag = record("begin");
    Kiv::DragHandler::Get(go.get())->onDrag = record("drag");
    Kiv::EndDragHandler::Get(go.get())->onEndDrag = record("end");
    EXPECT_EQ(Kiv::DragHandler::Get(go.get()), go->GetComponent<Kiv::DragHandler>().get());
    events->PointerDown(-1, {150, 150});
    events->PointerMove(-1, {170, 150});
    events->PointerUp(-1, {180, 150});
    EXPECT_EQ(seen, (std::vector<std::string>{"begin 170", "drag 170", "drag 180", "end 180"}));
    Kiv::DragHandler::Get(go.get())->Destroy();
    seen.clear();
    events->PointerDown(-1, {150, 150});
    events->PointerMove(-1, {170, 150});
    events->PointerUp(-1, {170, 150});
    EXPECT_EQ(seen, (std::vector<std::string>{"begin 170", "end 170"}));
}

// The game's Lua host as far as gestures need it: a state with the bindings, no entry script.
class ScriptHost : public LuaClient {
protected:
    void StartMain() override {}
};

// Touches through the frame: the canvas's events come first, so a listener that took the click
// keeps that frame's tap from the world; a listener without onClick does not.
TEST_F(UIEventListenerTest, AnAcceptedClickKeepsTheWorldTapOfItsFrameFromLua) {
    events->gameObject()->AddComponent<TouchInputModule>();
    auto input = GameObject::Create("InputManager")->AddComponent<Kiv::InputManager>();
    auto a = Widget("A", 100, 100);
    LuaClient::SetBinder([](LuaState& l) {
        KivLuaBindings_engine_core(l);
        KivLuaBindings_engine_ui(l);
        KivLuaBindings_ui(l);
    });
    auto host = GameObject::Create("LuaEngine")->AddComponent<ScriptHost>();
    host->Init();
    LuaState& game = *host->luaState();
    KivTest::RunLua(game, kRecorder);
    KivTest::RunLua(game, R"(
        for _, g in ipairs({"OnFingerDown", "OnFingerHover", "OnFingerMove", "OnFingerStationary",
                            "OnFingerUp", "OnFirstFingerDrag", "OnLongPress", "OnSwipe",
                            "OnPinch", "OnTwist"}) do
            _G[g] = function() end
        end
        function OnTap(p) rec("tap", string.format("%g", p.x)) end
        UIEventListener.Get(GameObject.Find("A")).onClick = function(o) rec("click", o.name) end
    )");
    auto tap = [&](float x) {
        Input::SetTouches({{0, {x, 150}, {}, TouchPhase::Began, 1}});
        engine.Step(0.05);
        Input::SetTouches({{0, {x, 150}, {}, TouchPhase::Ended, 1}});
        engine.Step(0.05);
        Input::SetTouches({});
        engine.Step(0.05);
        return game.Call<std::string>("Take");
    };
    EXPECT_EQ(tap(150), "click A");
    EXPECT_EQ(tap(600), "tap 600");
    wallClock += 1;
    KivTest::RunLua(game, "UIEventListener.Get(GameObject.Find('A')).onClick = nil");
    EXPECT_EQ(tap(150), "tap 150");
    EXPECT_FALSE(input->HasDealClickEvent());
    host->Destroy();
    LuaClient::SetBinder(nullptr);
}

}  // namespace
