// A real Lua script drives the main camera controller as the game does: it makes the tuning
// table and the controller, ticks it on the frame and fixed-step events and forwards the drags
// and pinches it receives from the input manager's gestures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaClient.h"
#include "engine/render/Camera.h"
#include "support/LuaLogCapture.h"
#include "support/LuaScript.h"
#include "view/InputManager.h"
#include "view/MainCamControl.h"

// These three register the bindings into a Lua state. They are declared here by hand, so a
// signature that differs from the definition shows up as a link error. SetUp calls them together
// from one binder before any script runs.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_view(Engine::LuaState& lua);

namespace {

using namespace Engine;

// StartMain is empty so that the host brings no start script of its own; the Lua code under test
// comes from RunLua.
class ScriptHost : public LuaClient {
protected:
    void StartMain() override {}
};

// The handlers look up the global `cam` when they are called, not when they are defined, so a
// later script can assign another controller to `cam` and receive the same ticks and gestures.
// moveArgs starts at -1 to tell "callback not called yet" from "called with no arguments". The
// loop at the end gives the gestures the tests do not use empty handlers.
const char* kCameraScript = R"(
    factors = MainCamFactor.New()
    factors.dragSmooth = 50          -- a pan step arrives within one fixed step
    cam = MainCamControl.New(Camera.main)
    cam:SetMainData(factors)
    cam:InitCamera(Vector3.New(-10, 30, -10), Vector3.New(45, 140, 0))
    moves, moveArgs = 0, -1
    cam:SetOnMoveCallback(function(...) moves = moves + 1; moveArgs = select("#", ...) end)
    UpdateBeat:Add(function() cam:Update() end)
    FixedUpdateBeat:Add(function() cam:FixedUpdate() end)
    phases = {}
    function OnFirstFingerDrag(p, sel, d, phase)
        phases[#phases + 1] = phase
        cam:OnFirstFingerDrag(p, sel, d, phase)
    end
    function OnPinch(p, sel, d, gap, phase) cam:Pinch(p, sel, d, gap, phase) end
    for _, name in ipairs({"OnFingerDown", "OnFingerHover", "OnFingerMove", "OnFingerStationary",
                           "OnFingerUp", "OnLongPress", "OnTap", "OnSwipe", "OnTwist"}) do
        _G[name] = function() end
    end
)";

Touch T(int id, float x, float y, TouchPhase phase) {
    return {id, {x, y}, {}, phase, 1};
}

// `engine` is declared first and so destroyed last, after the log capture and the script host.
// `cam` does not own the camera; it is a plain pointer into the object made in SetUp.
struct CameraLuaTest : ::testing::Test {
    Runtime engine;
    KivTest::LuaLogCapture log;
    std::shared_ptr<ScriptHost> host;
    Camera* cam = nullptr;

    // The order matters: the script builds its controller from Camera.main, so the tagged camera
    // has to exist before RunLua, and the binder has to be in place before Init for the script to
    // find the bound types. Screen and Input hold static state, hence the resets.
    void SetUp() override {
        Screen::Reset();
        Screen::SetDpi(96);
        Input::Reset();
        auto camGo = GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        cam = camGo->AddComponent<Camera>().get();
        GameObject::Create("InputManager")->AddComponent<Kiv::InputManager>();
        LuaClient::SetBinder([](LuaState& lua) {
            KivLuaBindings_engine_core(lua);
            KivLuaBindings_engine_render(lua);
            KivLuaBindings_view(lua);
        });
        host = GameObject::Create("LuaEngine")->AddComponent<ScriptHost>();
        host->Init();
        KivTest::RunLua(lua(), kCameraScript);
    }
    void TearDown() override {
        LuaClient::SetBinder(nullptr);
        Input::Reset();
        Screen::Reset();
    }
    LuaState& lua() { return *host->luaState(); }
    Vector3 Pos() const { return cam->transform()->position(); }
    // One frame of 0.02 s (one fixed step) per entry.
    void Play(const std::vector<std::vector<Touch>>& frames) {
        // The touches are set before the step so that this frame reads them. The final empty set
        // is not stepped here; it takes effect at the caller's next Step.
        for (const auto& touches : frames) {
            Input::SetTouches(touches);
            engine.Step(0.02);
        }
        Input::SetTouches({});
    }
};

TEST_F(CameraLuaTest, DragFromTheTouchesPansAndCarriesOn) {
    const Vector3 start = Pos();
    // Seven frames: down at y 300, moves to 310, 320, 330, 340 and 350, then the release at 350.
    // Releasing where the last move ended means the final frame adds no finger movement.
    std::vector<std::vector<Touch>> frames{{T(0, 640, 300, TouchPhase::Began)}};
    for (int i = 1; i <= 5; ++i) frames.push_back({T(0, 640, 300 + 10.0f * i, TouchPhase::Moved)});
    frames.push_back({T(0, 640, 350, TouchPhase::Ended)});
    Play(frames);
    const Vector3 released = Pos();
    // The camera's right axis is horizontal because its roll is 0, so right × up is the view
    // direction without its pitch. At yaw 0 this is (1,0,0) × (0,1,0) = (0,0,1).
    const Vector3 f = Vector3::Cross(cam->transform()->right(), Vector3::up());
    // Dragging up the screen pulls the camera back along its horizontal view.
    EXPECT_LT(Vector3::Dot(released - start, f), -0.5f);
    EXPECT_NEAR(released.y, start.y, 1e-4);
    EXPECT_TRUE(KivTest::LuaErrorOf(lua(), R"(
        assert(cam:GetIsCameraAutoMove(), "inertia after the release")
        assert(moveArgs == 0, "the move callback gets no arguments")
        assert(phases[1] == 1 and phases[#phases] == 3, "started ... ended")
    )")
                    .empty());
    const int movesAtRelease = lua().GetGlobal<int>("moves");
    EXPECT_GE(movesAtRelease, 4);
    // 60 steps of 0.02 s are 1.2 s without touches, long enough for the glide to end, which the
    // last assertion needs.
    for (int i = 0; i < 60; ++i) engine.Step(0.02);
    EXPECT_LT(Vector3::Dot(Pos() - released, f), -0.05f) << "the inertia carried on";
    EXPECT_GT(lua().GetGlobal<int>("moves"), movesAtRelease);
    EXPECT_TRUE(KivTest::LuaErrorOf(lua(), "assert(not cam:GetIsCameraAutoMove())").empty());
}

TEST_F(CameraLuaTest, PinchApartZoomsInAndTheSharedTableRetunes) {
    const float y0 = Pos().y;
    std::vector<std::vector<Touch>> frames{
        {T(0, 540, 360, TouchPhase::Began), T(1, 740, 360, TouchPhase::Began)}};
    // Both fingers move 8 px outwards per frame, so the gap grows by 16 px each time, from 200 to
    // 296 px after six moves.
    for (int i = 1; i <= 6; ++i)
        frames.push_back({T(0, 540 - 8.0f * i, 360, TouchPhase::Moved),
                          T(1, 740 + 8.0f * i, 360, TouchPhase::Moved)});
    frames.push_back({T(0, 492, 360, TouchPhase::Ended), T(1, 788, 360, TouchPhase::Ended)});
    Play(frames);
    EXPECT_LT(Pos().y, y0 - 0.1f);
    // The field of view follows the height: 25 gives 20 degrees and the starting height of 30
    // gives 25, so coming down also narrows the view.
    EXPECT_NEAR(cam->fieldOfView, 20 + (Pos().y - 25), 1e-3);

    auto ctrl = lua().GetGlobal<std::shared_ptr<Kiv::MainCamControl>>("cam");
    ASSERT_TRUE(ctrl);
    // The switch must be on at this point, or finding it off after the script would prove nothing.
    ASSERT_TRUE(ctrl->updateAutoCamera());
    const Vector3 before = Pos();

    // The controller keeps Lua's table: a change shows at the next field-of-view update.
    KivTest::RunLua(lua(), R"(
        assert(cam:GetFactors() == factors)
        factors.fieldOfViewForMinY = 30
        factors.fieldOfViewForMaxY = 30
        cam:UpdateCamera()
        cam:EnableUpdataAutoCamera(false)
        cam:SetHashtable({ a = 1 })
        cam:SetDataByHashtable({})
    )");
    // With both ends of the range at 30, the result is 30 at whatever height the pinch left the
    // camera.
    EXPECT_NEAR(cam->fieldOfView, 30, 1e-4);
    // The switch reaches the controller; the table calls leave the camera where it was.
    EXPECT_FALSE(ctrl->updateAutoCamera());
    EXPECT_NEAR(Vector3(Pos() - before).magnitude(), 0, 1e-6);
}

// The other two controllers from Lua: the exploration camera follows an object Lua made and
// glides; the legion camera takes the real drag under the finger.
TEST_F(CameraLuaTest, ExploreAndLegionControllersFromLua) {
    // The offset is the camera's start minus the target's start, (0, 30, -40). With the target at
    // (20, 0, 5) the camera would go to (20, 30, -35), and maxX cuts x to 12. `explore` is a
    // global because the update closure and the later scripts use it too.
    KivTest::RunLua(lua(), R"(
        local f = ExploreCamFactor.New()
        f.fieldOfView = 50
        f.maxX = 12
        explore = ExploreCamControl.New(Camera.main)
        explore:SetExploreData(f)
        explore:InitCamera(Vector3.New(0, 30, -40), Vector3.New(33, 0, 0), Vector3.New(0, 0, 0))
        assert(explore:GetFactors() == f and explore.cameraCom == Camera.main)
        target = GameObject.New("Target")
        target.transform.position = Vector3.New(20, 0, 5)
        explore:SetTargetAndStartMove(target.transform)
        UpdateBeat:Add(function() explore:Update() end)
    )");
    EXPECT_EQ(cam->fieldOfView, 50);
    for (int i = 0; i < 200; ++i) engine.Step(0.02);
    // Followed at the offset, x held at the table's 12.
    EXPECT_NEAR(Vector3(Pos() - Vector3{12, 30, -35}).magnitude(), 0, 1e-2);
    KivTest::RunLua(lua(), R"(
        explore:SetCameraTransTarget(Vector3.New(0, 10, 0), Vector3.New(90, 0, 0), 0.5, 70)
        assert(explore:GetIsTransCamToTarget())
        assert(explore.transTargetFidldOfView == 70)
    )");
    // 25 steps of 0.02 s make up exactly the 0.5 s asked for, so position and field of view must
    // have arrived, not merely be close.
    for (int i = 0; i < 25; ++i) engine.Step(0.02);  // 0.5 s
    EXPECT_NEAR(Vector3(Pos() - Vector3{0, 10, 0}).magnitude(), 0, 1e-3);
    EXPECT_NEAR(cam->fieldOfView, 70, 1e-3);

    // The legion camera replaces the main one in the gesture forwarding.
    KivTest::RunLua(lua(), R"(
        explore:EnableUpdataAutoCamera(false)
        local m = MainCamFactor.New()
        m.orthographicSize = 2
        m.orthographicMapWidth = 4000
        m.orthographicMapHeight = 2000
        m.minOrthographicSize = 1
        m.maxOrthographicSize = 8
        cam = LegionCamControl.New(Camera.main)
        cam:SetMainData(m)
        cam:InitCamera(Vector3.New(0, 0, -10), Vector3.New(0, 0, 0))
        assert(Camera.main.orthographic and Camera.main.orthographicSize == 2)
    )");
    // The drag starts at the first movement, where the finger is then.
    const Vector3 grabbed = cam->ScreenToWorldPoint({730, 420, 0});
    // The finger lands at (700, 400), but the point it holds is the one under (730, 420), its
    // first movement. Only the last 30 px on both axes therefore drag the map.
    Play({{T(0, 700, 400, TouchPhase::Began)},
          {T(0, 730, 420, TouchPhase::Moved)},
          {T(0, 760, 450, TouchPhase::Moved)}});
    engine.Step(0.02);
    // The camera has moved since `grabbed` was taken, so a new screen position has to give the
    // same world point.
    const Vector3 under = cam->ScreenToWorldPoint({760, 450, 0});
    EXPECT_NEAR(under.x, grabbed.x, 1e-3);
    EXPECT_NEAR(under.y, grabbed.y, 1e-3);
    // DragCamera is called once with two Vector2 and once with a single Vector3, so the binding
    // has to choose the overload from the arguments. Ending the drag must then leave the camera
    // gliding.
    KivTest::RunLua(lua(), R"(
        cam:DragCameraBegin(Vector2.New(100, 100), Vector2.New(0, 0))
        cam:DragCamera(Vector2.New(100, 150), Vector2.New(0, 50))
        cam:DragCamera(Vector3.New(0.5, 0, 0))
        cam:DragCameraEnd(Vector2.New(100, 150), Vector2.New(0, 0))
        assert(cam:GetIsCameraAutoMove())
    )");
}

}  // namespace
