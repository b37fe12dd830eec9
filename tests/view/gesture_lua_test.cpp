// Touches stepped frame by frame through the input manager into a real Lua script that records
// every gesture global it receives: taps (one per frame, none after a UI click), long presses,
// drags of the first finger only, swipes, pinches, twists, hover and motion phases, and what
// happens without a Lua host or with a global missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/input/DragRecognizer.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenRaycaster.h"
#include "engine/input/TapRecognizer.h"
#include "engine/lua/LuaClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchInputModule.h"
#include "support/LuaLogCapture.h"
#include "support/LuaScript.h"
#include "view/ColliderButton.h"
#include "view/GestureEventPhase.h"
#include "view/InputManager.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_view(Engine::LuaState& lua);

namespace {

using namespace Engine;

// The game's Lua host as far as gestures need it: a state with the bindings, no entry script.
class ScriptHost : public LuaClient {
protected:
    void StartMain() override {}
};

const char* kRecorder = R"(
    calls = {}
    local function n(v) return string.format("%g", v) end
    local function name(o) if o == nil then return "nil" end return o.name end
    local function rec(...) calls[#calls + 1] = table.concat({...}, " ") end
    function OnFingerDown(p, sel) rec("down", n(p.x), n(p.y), name(sel)) end
    function OnFingerHover(p, sel, phase) rec("hover", n(p.x), n(p.y), name(sel), phase) end
    function OnFingerMove(p, sel, phase) rec("move", n(p.x), n(p.y), name(sel), phase) end
    function OnFingerStationary(p, sel, phase) rec("still", n(p.x), n(p.y), name(sel), phase) end
    function OnFingerUp(p, sel) rec("up", n(p.x), n(p.y), name(sel)) end
    function OnFirstFingerDrag(p, sel, d, phase)
        rec("drag", n(p.x), n(p.y), name(sel), n(d.x), n(d.y), phase)
    end
    function OnLongPress(p, sel) rec("longpress", n(p.x), n(p.y), name(sel)) end
    function OnTap(p, sel) rec("tap", n(p.x), n(p.y), name(sel)) end
    function OnSwipe(p, sel, start, v, m)
        rec("swipe", n(p.x), n(p.y), name(sel), name(start), n(v), n(m.x), n(m.y))
    end
    function OnPinch(p, sel, d, gap, phase)
        rec("pinch", n(p.x), n(p.y), name(sel), n(d), n(gap), phase)
    end
    function OnTwist(p, sel, d, total)
        rec("twist", n(p.x), n(p.y), name(sel), string.format("%.1f", d),
            string.format("%.1f", total))
    end
    function Take()
        local out = table.concat(calls, "\n")
        calls = {}
        return out
    end
)";

Touch Down(int id, float x, float y) {
    return {id, {x, y}, {}, TouchPhase::Began, 1};
}
Touch Move(int id, float x, float y) {
    return {id, {x, y}, {}, TouchPhase::Moved, 1};
}
Touch Still(int id, float x, float y) {
    return {id, {x, y}, {}, TouchPhase::Stationary, 1};
}
Touch Up(int id, float x, float y) {
    return {id, {x, y}, {}, TouchPhase::Ended, 1};
}

using Frames = std::vector<std::vector<Touch>>;

struct GestureLuaTest : ::testing::Test {
    Runtime engine;
    KivTest::LuaLogCapture log;
    Kiv::InputManager* input = nullptr;
    std::shared_ptr<ScriptHost> host;

    void SetUp() override {
        Screen::SetResolution(1280, 720);
        Input::Reset();
        // A camera at the origin looking down +z and a box straight ahead, at the screen centre.
        auto cam = GameObject::Create("Cam")->AddComponent<Camera>();
        auto box = GameObject::Create("Box");
        box->transform()->set_position({0, 0, 10});
        box->AddComponent<BoxCollider>();
        auto go = GameObject::Create("InputManager");
        input = go->AddComponent<Kiv::InputManager>().get();
        go->GetComponent<ScreenRaycaster>()->cameras.emplace_back(cam.get());
    }
    void TearDown() override {
        LuaClient::SetBinder(nullptr);
        Input::Reset();
    }
    void StartLua(const std::string& script = kRecorder) {
        LuaClient::SetBinder([](LuaState& lua) {
            KivLuaBindings_engine_core(lua);
            KivLuaBindings_view(lua);
        });
        host = GameObject::Create("LuaEngine")->AddComponent<ScriptHost>();
        host->Init();
        KivTest::RunLua(*host->luaState(), script);
    }
    // One frame per entry, 0.05 s each; then the touches are gone.
    void Play(const Frames& frames) {
        for (const auto& touches : frames) {
            Input::SetTouches(touches);
            engine.Step(0.05);
        }
        Input::SetTouches({});
    }
    // The calls recorded since the last Take whose kind is in keep (all when empty).
    std::vector<std::string> Take(const std::set<std::string>& keep = {}) {
        std::string all = host->luaState()->Call<std::string>("Take");
        std::vector<std::string> out;
        std::istringstream lines(all);
        for (std::string line; std::getline(lines, line);) {
            if (keep.empty() || keep.count(line.substr(0, line.find(' ')))) out.push_back(line);
        }
        return out;
    }
    void SetExclusive(bool drag, bool tap) {
        input->gameObject()->GetComponent<DragRecognizer>()->isExclusive = drag;
        input->gameObject()->GetComponent<TapRecognizer>()->isExclusive = tap;
    }
};

// (x, y) turned by degrees about (cx, cy), counter-clockwise.
Vector2 Turned(float cx, float cy, float x, float y, float degrees) {
    const double r = degrees * std::numbers::pi / 180;
    const double dx = x - cx, dy = y - cy;
    return {static_cast<float>(cx + dx * std::cos(r) - dy * std::sin(r)),
            static_cast<float>(cy + dx * std::sin(r) + dy * std::cos(r))};
}

// The midpoint of (300, 360) and p as the recorder prints it.
std::string TwistPosition(const Vector2& p) {
    const Vector2 mid = (Vector2(300, 360) + p) * 0.5f;
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", double(mid.x), double(mid.y));
    return text;
}

struct Sequence {
    const char* name;
    std::function<Frames()> frames;
    std::set<std::string> keep;
    std::vector<std::string> expected;
    bool exclusive = true;  // the input manager's exclusive drag and tap
};

TEST_F(GestureLuaTest, ScriptedSequencesReachTheLuaGlobals) {
    const Vector2 t1 = Turned(300, 360, 400, 360, 10), t2 = Turned(300, 360, 400, 360, 20);
    const std::vector<Sequence> table = {
        {"tap on the box: every finger event, then the tap where the finger left",
         [] {
             return Frames{{Down(0, 640, 360)}, {Still(0, 640, 360)}, {Up(0, 640, 360)}};
         },
         {},
         {"down 640 360 Box", "hover 640 360 Box 1", "still 640 360 Box 1", "hover 640 360 Box 2",
          "still 640 360 Box 3", "up 640 360 Box", "tap 640 360 Box"}},
        {"double tap: one tap in each frame",
         [] {
             return Frames{{Down(0, 100, 100)},
                           {Up(0, 100, 100)},
                           {},
                           {Down(0, 102, 101)},
                           {Up(0, 102, 101)}};
         },
         {"tap"},
         {"tap 100 100 nil", "tap 102 101 nil"}},
        {"two fingers tapping in one frame give one tap",
         [] {
             return Frames{{Down(0, 100, 100), Down(1, 300, 300)},
                           {Up(0, 100, 100), Up(1, 300, 300)}};
         },
         {"tap"},
         {"tap 100 100 nil"},
         false},
        {"the exclusive tap recognizer takes no two-finger taps",
         [] {
             return Frames{{Down(0, 100, 100), Down(1, 300, 300)},
                           {Up(0, 100, 100), Up(1, 300, 300)}};
         },
         {"tap"},
         {}},
        {"long press once after a second held, and no tap on its release",
         [] {
             Frames f{{Down(0, 640, 360)}};
             for (int i = 0; i < 24; ++i) f.push_back({Still(0, 642, 361)});
             f.push_back({Up(0, 642, 361)});
             return f;
         },
         {"longpress", "tap"},
         {"longpress 642 361 Box"}},
        {"a press that moves away is no long press",
         [] {
             Frames f{{Down(0, 640, 360)}, {Move(0, 700, 360)}};
             for (int i = 0; i < 24; ++i) f.push_back({Still(0, 700, 360)});
             return f;
         },
         {"longpress"},
         {}},
        {"drag: started with the first movement, updated, ended",
         [] {
             return Frames{{Down(0, 100, 100)},
                           {Move(0, 110, 100)},
                           {Still(0, 110, 100)},
                           {Move(0, 130, 95)},
                           {Up(0, 130, 95)}};
         },
         {"drag", "tap", "swipe"},
         {"drag 110 100 nil 10 0 1", "drag 130 95 nil 20 -5 2", "drag 130 95 nil 0 0 3"}},
        {"finger motion phases: move started, updated, ended by rest",
         [] {
             return Frames{{Down(0, 100, 100)},
                           {Move(0, 110, 100)},
                           {Move(0, 120, 100)},
                           {Still(0, 120, 100)},
                           {Up(0, 120, 100)}};
         },
         {"move", "still"},
         {"move 110 100 nil 1", "move 120 100 nil 2", "move 120 100 nil 3", "still 120 100 nil 1",
          "still 120 100 nil 3"}},
        {"hover enters the box and exits it as the finger slides off",
         [] {
             return Frames{
                 {Down(0, 600, 360)}, {Move(0, 640, 360)}, {Move(0, 700, 360)}, {Up(0, 700, 360)}};
         },
         {"hover"},
         {"hover 640 360 Box 1", "hover 700 360 Box 2"}},
        {"swipe: velocity over the whole press, start selection, total move",
         [] {
             return Frames{{Down(0, 640, 360)}, {Move(0, 740, 360)}, {Up(0, 840, 360)}};
         },
         {"swipe", "tap"},
         {"swipe 840 360 nil Box 2000 200 0"}},
        {"a slow slide is no swipe",
         [] {
             Frames f{{Down(0, 100, 100)}};
             for (int i = 1; i <= 10; ++i) f.push_back({Move(0, 100 + 6.0f * i, 100)});
             f.push_back({Up(0, 160, 100)});
             return f;
         },
         {"swipe"},
         {}},
        {"pinch: the gap grows, then a finger leaves; two fingers drag nothing",
         [] {
             return Frames{{Down(0, 500, 360), Down(1, 700, 360)},
                           {Move(0, 490, 360), Move(1, 710, 360)},
                           {Move(0, 480, 360), Move(1, 720, 360)},
                           {Still(0, 480, 360), Up(1, 720, 360)}};
         },
         {"pinch", "drag"},
         {"pinch 600 360 nil 20 220 1", "pinch 600 360 nil 20 240 2", "pinch 600 360 nil 0 240 3"}},
        {"pinch with one finger held still",
         [] {
             return Frames{{Down(0, 500, 360), Down(1, 700, 360)},
                           {Still(0, 500, 360), Move(1, 650, 360)}};
         },
         {"pinch"},
         {"pinch 575 360 nil -50 150 1", "pinch 575 360 nil 0 150 3"}},
        {"fingers moving the same way are no pinch",
         [] {
             return Frames{{Down(0, 500, 360), Down(1, 700, 360)},
                           {Move(0, 510, 370), Move(1, 730, 370)}};
         },
         {"pinch"},
         {}},
        {"twist: ten degrees, ten more, then a finger leaves",
         [&] {
             return Frames{{Down(0, 300, 360), Down(1, 400, 360)},
                           {Still(0, 300, 360), Move(1, t1.x, t1.y)},
                           {Still(0, 300, 360), Move(1, t2.x, t2.y)},
                           {Still(0, 300, 360), Up(1, t2.x, t2.y)}};
         },
         {"twist"},
         {"twist " + TwistPosition(t1) + " nil 10.0 10.0",
          "twist " + TwistPosition(t2) + " nil 10.0 20.0",
          "twist " + TwistPosition(t2) + " nil 0.0 20.0"}},
    };
    StartLua();
    for (const Sequence& s : table) {
        SCOPED_TRACE(s.name);
        SetExclusive(s.exclusive, s.exclusive);
        Play(s.frames());
        Play({{}});  // a frame without fingers closes what is left
        EXPECT_EQ(Take(s.keep), s.expected);
        EXPECT_EQ(input->dragFingerIndex, -1);
    }
}

// The canvas's pointer events of a frame come before its gestures: a collider button that takes
// the click keeps the tap from the world in that frame only; one without a click callback does not.
TEST_F(GestureLuaTest, AHandledUiClickSuppressesTheWorldTapOfItsFrame) {
    auto system = GameObject::Create("EventSystem");
    system->AddComponent<EventSystem>();
    system->AddComponent<TouchInputModule>();
    auto canvas = RectTransform::CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto btn = RectTransform::CreateGameObject("Btn", canvas->transform());
    RectTransform::Of(btn.get())->set_sizeDelta({200, 200});
    btn->AddComponent<Image>();
    btn->AddComponent<PolygonCollider2D>()->points = {{-100, -100}, {100, -100}, {-100, 100}};
    auto button = btn->AddComponent<Kiv::ColliderButton>();
    StartLua();
    KivTest::RunLua(*host->luaState(), R"(
        Util.SetColliderButtonDelegate(GameObject.Find("Btn"), function(go, x, y)
            calls[#calls + 1] = "click " .. go.name
        end, 1)
    )");
    ASSERT_TRUE(button->onClick);
    const Frames tapButton{{Down(0, 600, 330)}, {Up(0, 600, 330)}};
    Play(tapButton);
    EXPECT_EQ(Take({"click", "tap"}), std::vector<std::string>{"click Btn"});

    // The next frame's tap reaches Lua again; outside the polygon the canvas takes nothing.
    Play({{Down(0, 700, 400)}, {Up(0, 700, 400)}});
    EXPECT_EQ(Take({"click", "tap"}), std::vector<std::string>{"tap 700 400 nil"});

    // A tap released in the frame after a click is not suppressed.
    Play({{Down(0, 600, 330)}, {Up(0, 600, 330), Down(1, 100, 100)}, {Up(1, 100, 100)}});
    EXPECT_EQ(Take({"click", "tap"}), (std::vector<std::string>{"click Btn", "tap 100 100 nil"}));

    button->onClick = nullptr;
    Play(tapButton);
    EXPECT_EQ(Take({"click", "tap"}), std::vector<std::string>{"tap 600 330 nil"});
}

// The package reports every finger's drag; Lua hears only the finger whose drag started last
// (the input manager's drag is exclusive, so one normally), and a foreign finger's drag events
// neither reach Lua nor end the drag.
TEST_F(GestureLuaTest, OnlyTheStoredFingersDragReachesLua) {
    StartLua();
    SetExclusive(false, true);
    Play({{Down(1, 500, 500)},
          {Move(1, 510, 500), Down(0, 100, 100)},
          {Move(0, 110, 100), Move(1, 520, 500)},
          {Move(0, 120, 100), Up(1, 530, 500)}});
    EXPECT_EQ(input->dragFingerIndex, 0);  // finger 1's end did not reset it
    EXPECT_EQ(Take({"drag"}),
              (std::vector<std::string>{"drag 510 500 nil 10 0 1", "drag 110 100 nil 10 0 1",
                                        "drag 120 100 nil 10 0 2"}));

    // After finger 0's drag ends, a drag already under way stays unheard; the next one to
    // start is heard.
    Play({{Up(0, 120, 100), Down(1, 500, 500)}});
    Play({{Down(0, 100, 100), Move(1, 505, 500)}});
    EXPECT_EQ(input->dragFingerIndex, 1);
    Play({{Move(0, 110, 100), Move(1, 510, 500)},
          {Up(0, 110, 100), Move(1, 515, 500)},
          {Move(1, 520, 500)},
          {Up(1, 520, 500)},
          {Down(1, 300, 300)},
          {Move(1, 301, 300)}});
    EXPECT_EQ(Take({"drag"}),
              (std::vector<std::string>{"drag 120 100 nil 0 0 3", "drag 505 500 nil 5 0 1",
                                        "drag 110 100 nil 10 0 1", "drag 110 100 nil 0 0 3",
                                        "drag 301 300 nil 1 0 1"}));
    EXPECT_EQ(input->dragFingerIndex, 1);
    Play({{}});
    EXPECT_EQ(input->dragFingerIndex, -1);

    // The exclusive drag of the input manager ends when a second finger touches.
    SetExclusive(true, true);
    Take();
    Play({{Down(0, 100, 100)},
          {Move(0, 110, 100)},
          {Move(0, 120, 100), Down(1, 500, 500)},
          {Move(0, 130, 100), Move(1, 510, 500)}});
    EXPECT_EQ(Take({"drag"}),
              (std::vector<std::string>{"drag 110 100 nil 10 0 1", "drag 120 100 nil 0 0 3"}));
    EXPECT_EQ(input->dragFingerIndex, -1);
}

// Before the Lua host runs, gestures are dropped, but a tap still takes the frame and a drag
// still keeps and frees its finger.
TEST_F(GestureLuaTest, WithoutLuaTheTapAndDragBookkeepingStillRuns) {
    SetExclusive(true, false);
    std::vector<bool> flagAfterUpdate;
    int dragFinger = -2;
    const int hook = engine.AddPhaseHook(FramePhase::AfterUpdate, [&] {
        flagAfterUpdate.push_back(input->HasDealClickEvent());
        if (dragFinger == -2 && input->dragFingerIndex == 0) dragFinger = 0;
    });
    Play({{Down(0, 100, 100)}, {Up(0, 100, 100)}, {}});
    EXPECT_EQ(flagAfterUpdate, (std::vector<bool>{false, true, false}));
    Play({{Down(0, 100, 100)}, {Move(0, 150, 100)}, {Up(0, 150, 100)}});
    EXPECT_EQ(dragFinger, 0);
    EXPECT_EQ(input->dragFingerIndex, -1);
    engine.RemovePhaseHook(hook);

    // A Lua state that was closed counts as no Lua either.
    StartLua();
    host->Destroy();
    Play({{Down(0, 100, 100)}, {Up(0, 100, 100)}});
    EXPECT_EQ(log.Count("fun no exist"), 0);
}

// A global the scripts did not define fails the host's assertion (logged, like any error a
// handler raises); the other gestures of the frame still reach Lua.
TEST_F(GestureLuaTest, AMissingOrFailingGlobalIsLoggedAndTheRestGoOn) {
    StartLua();
    KivTest::RunLua(*host->luaState(), R"(
        OnFingerDown = nil
        function OnFingerUp() error("up failed") end
    )");
    Play({{Down(0, 640, 360)}, {Up(0, 640, 360)}});
    EXPECT_EQ(log.Count(LogType::Exception, "call lua function OnFingerDown fail, fun no exist"),
              1);
    EXPECT_EQ(log.Count(LogType::Exception, "up failed"), 1);
    EXPECT_EQ(Take({"tap", "hover"}),
              (std::vector<std::string>{"hover 640 360 Box 1", "hover 640 360 Box 2",
                                        "tap 640 360 Box"}));
}

TEST(GestureEventPhaseTest, PackagePhasesMapByValue) {
    using Kiv::ToContinuousGestureEventPhase;
    using Kiv::ToHoverEventPhase;
    using Kiv::ToMotionEventPhase;
    const std::vector<std::pair<int, int>> hover = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}};
    for (auto [from, to] : hover)
        EXPECT_EQ(int(ToHoverEventPhase(FingerHoverPhase(from))), to) << from;
    const std::vector<std::pair<int, int>> motion = {{0, 0}, {1, 1}, {2, 2},
                                                     {3, 3}, {4, 3}, {-1, 3}};
    for (auto [from, to] : motion) {
        EXPECT_EQ(int(ToMotionEventPhase(FingerMotionPhase(from))), to) << from;
        EXPECT_EQ(int(ToContinuousGestureEventPhase(ContinuousGesturePhase(from))), to) << from;
    }
}

}  // namespace
