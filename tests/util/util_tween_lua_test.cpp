// Util's tweens, particle, camera and animator helpers as real Lua scripts drive them, on an
// engine stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenPosition.h"
#include "engine/tween/UITweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/ClientLogCapture.h"
#include "support/LuaLogCapture.h"
#include "support/LuaScript.h"
#include "support/TempDir.h"
#include "util/Debugger.h"
#include "util/Util.h"

// Declared at global scope on purpose: inside the unnamed namespace below, these would name
// different functions, local to this file, and the link would fail.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_engine_assets(Engine::LuaState& lua);
void KivLuaBindings_util(Engine::LuaState& lua);
void KivLuaBindings_util_tween(Engine::LuaState& lua);

namespace {

using Engine::UITweener;

// The tests start tweens from Lua, step the engine by hand and read the components back in C++.
// Nothing moves between two calls of Frame, so each expected value follows from the number of
// frames stepped.
struct TweenLua : ::testing::Test {
    // The state outlives the engine, so components drop their Lua completions first.
    Engine::LuaState lua;
    Engine::Runtime engine;
    std::shared_ptr<KivTest::ClientLogCapture> log = std::make_shared<KivTest::ClientLogCapture>();
    std::shared_ptr<Engine::GameObject> panel;

    // Both bindings and globals belong to this one Lua state, so they are set up anew for each
    // test. Lua gets the raw panel pointer; the fixture's shared_ptr keeps the object alive while
    // scripts use it.
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_engine_render(lua);
        KivLuaBindings_engine_assets(lua);
        KivLuaBindings_util(lua);
        KivLuaBindings_util_tween(lua);
        panel = Engine::RectTransform::CreateGameObject("Panel");
        panel->AddComponent<Engine::Image>();
        panel->AddComponent<Engine::CanvasGroup>();
        lua.SetGlobal("panel", panel.get());
    }
    // The debugger list and the console echo are static state shared by all tests, so both are put
    // back here.
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    // The default step of 0.25 s is exact in binary, so four frames add up to exactly 1 s and a
    // tween of that length ends on the fourth frame, not one later through rounding.
    void Frame(int frames = 1, double dt = 0.25) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    void Run(const std::string& code) { KivTest::RunLua(lua, code); }
    int Global(const char* name) { return lua.GetGlobal<int>(name); }
    Engine::Vector2 Anchored() {
        return Engine::RectTransform::Of(panel.get())->anchoredPosition();
    }
};

TEST_F(TweenLua, PositionTweenReachesItsTargetAndOnlyTheLatestCallReports) {
    Run(R"(
        first, second = 0, 0
        Util.PosTween(panel, 1, Engine.Vector3(100, 40, 0), 0, 0, function() first = first + 1 end, false)
    )");
    Frame(2);
    EXPECT_NEAR(Anchored().x, 50, 1e-3) << "linear: half way after half the time";
    EXPECT_NEAR(Anchored().y, 20, 1e-3);
    // Restarting the same tween component drops the first completion.
    Run(R"(
        Util.PosTween(panel, 0.5, Engine.Vector3(0, 0, 0), 0, 0, function() second = second + 1 end, false)
    )");
    // With false as the last argument the call takes over the tween component that is already
    // there. It starts from the present position (50, 20), not from where the first tween began.
    EXPECT_EQ(panel->GetComponents<Engine::TweenPosition>().size(), 1u);
    Frame(2);
    EXPECT_NEAR(Anchored().x, 0, 1e-4) << "from where it was, back to the new target";
    // Four more frames pass the end of both tweens, so a dropped first completion or a repeated
    // second one would show up in the counters.
    Frame(4);
    EXPECT_EQ(Global("first"), 0);
    EXPECT_EQ(Global("second"), 1) << "called once, not again in later frames";

    // newObj adds another component, and each keeps its own completion.
    Run(R"(
        a, b = 0, 0
        Util.PosTween(panel, 0.5, Engine.Vector3(10, 0, 0), 0, 0, function() a = a + 1 end, false)
        Util.PosTween(panel, 0.25, Engine.Vector3(10, 0, 0), 0, 0, function() b = b + 1 end, true)
    )");
    // Both tweens aim at the same target, so it does not matter which one writes the position
    // last. The shorter ends after one frame and the longer after two, and three frames cover
    // both.
    EXPECT_EQ(panel->GetComponents<Engine::TweenPosition>().size(), 2u);
    Frame(3);
    EXPECT_EQ(Global("a"), 1);
    EXPECT_EQ(Global("b"), 1);
}

TEST_F(TweenLua, EachKindMovesItsOwnValueToTheTarget) {
    struct Case {
        const char* name;
        const char* call;  // starts the tween; `done` counts completions
        std::function<bool()> atTarget;
    };
    auto* rt = Engine::RectTransform::Of(panel.get());
    auto image = panel->GetComponent<Engine::Image>();
    auto group = panel->GetComponent<Engine::CanvasGroup>();
    // The arguments after the target are the play style, 0 here for a single run, and the easing
    // method, which differs from case to case. The middle check asks only that the target is not
    // reached yet, so it holds whatever the easing. The rotation is compared by angle because its
    // quaternion may carry rounding errors; the others must hit the target exactly.
    const Case cases[] = {
        {"scale", "Util.ScaleTween(panel, 1, Engine.Vector3(2, 3, 1), 0, 3, fin, false)",
         [&] { return rt->localScale() == Engine::Vector3(2, 3, 1); }},
        {"rotation", "Util.RotTween(panel, 1, Engine.Quaternion.Euler(0, 0, 90), 0, 1, fin, false)",
         [&] {
             return Engine::Quaternion::Angle(rt->localRotation(),
                                              Engine::Quaternion::Euler(0, 0, 90)) < 0.01f;
         }},
        {"colour", "Util.ColorTween(panel, 1, Engine.Color(1, 0, 0, 0.5), 0, 2, fin, false)",
         [&] { return image->color() == Engine::Color(1, 0, 0, 0.5f); }},
        {"graphic alpha", "Util.AlphaTween(panel, 1, 0.25, 0, 5, fin, false)",
         [&] { return image->color().a == 0.25f; }},
        {"canvas-group alpha", "Util.CGAlphaTween(panel, 1, 0, 0, 4, fin, false)",
         [&] { return group->alpha() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one panel and one Lua state, so the counter is reset before each tween
        // starts; otherwise the second case would find 2 instead of 1.
        Run(std::string("done = 0; fin = function() done = done + 1 end; ") + c.call);
        // Two frames are 0.5 s of the 1 s tween, and the two after them bring it exactly to its
        // end.
        Frame(2);
        EXPECT_FALSE(c.atTarget()) << "still on its way";
        Frame(2);
        EXPECT_TRUE(c.atTarget());
        EXPECT_EQ(Global("done"), 1);
    }
}

TEST_F(TweenLua, WithoutCompletionOrWhenItFailsTheTweenStillEnds) {
    auto other = Engine::RectTransform::CreateGameObject("Other");
    lua.SetGlobal("other", other.get());
    // Created before the tweens start, so it is already listening when the failing completion
    // raises its error inside a later frame.
    KivTest::LuaLogCapture engineLog;
    Run(R"(
        calls = 0
        Util.ScaleTween(panel, 0.5, Engine.Vector3(3, 3, 3), 0, 0, nil, false)
        Util.ScaleTween(other, 0.5, Engine.Vector3(2, 2, 2), 0, 0, function() error("boom") end, false)
    )");
    // Asking for the base class finds the scale tween, which gives access to the completion count
    // and the enabled flag without naming the concrete type.
    auto tween = panel->GetComponent<UITweener>();
    EXPECT_EQ(tween->onFinishedCount(), 0u) << "no completion object for nil";
    // Three frames are 0.75 s, past the 0.5 s both tweens need, so the disabled state is read
    // after the end and not during the last step.
    Frame(3);
    EXPECT_EQ(panel->transform()->localScale(), Engine::Vector3(3, 3, 3));
    EXPECT_FALSE(tween->enabled());
    // The failing completion is logged; its tween finished and the package goes on.
    EXPECT_EQ(other->transform()->localScale(), Engine::Vector3(2, 2, 2));
    EXPECT_FALSE(other->GetComponent<UITweener>()->enabled());
    EXPECT_EQ(engineLog.Count(Engine::LogType::Exception, "boom"), 1);
    // The same object is tweened again to show that an earlier error does not block a new
    // completion. At 0.25 s it ends within a single frame.
    Run("Util.ScaleTween(other, 0.25, Engine.Vector3(1, 1, 1), 0, 0, function() calls = 1 end, "
        "false)");
    Frame();
    EXPECT_EQ(Global("calls"), 1);
}

TEST_F(TweenLua, ACompletionFromAClosedStateIsNotCalled) {
    {
        // This second state closes at the end of the block while its tween has not yet run a
        // frame. The tween component sits on the fixture's panel and lives on with a completion
        // whose Lua function is gone.
        Engine::LuaState gone;
        KivLuaBindings_engine_core(gone);
        KivLuaBindings_util_tween(gone);
        gone.SetGlobal("panel", panel.get());
        KivTest::RunLua(gone, R"(
            Util.ScaleTween(panel, 0.5, Engine.Vector3(2, 2, 2), 0, 0,
                            function() error("must not run") end, false)
        )");
    }
    KivTest::LuaLogCapture engineLog;
    // The tween must still reach its target and switch itself off after 0.5 s. Had the completion
    // run, its error text would be in the log.
    Frame(3);
    EXPECT_EQ(panel->transform()->localScale(), Engine::Vector3(2, 2, 2));
    EXPECT_EQ(engineLog.Count("must not run"), 0);
    EXPECT_FALSE(panel->GetComponent<UITweener>()->enabled());
}

TEST_F(TweenLua, LoopAndPingPongNeverReport) {
    // The argument after the target is the play style: 1 starts over at the end and 2 runs back
    // and forth. Both alphas start at 1 and go towards 0.
    Run(R"(
        calls = 0
        Util.AlphaTween(panel, 1, 0, 1, 0, function() calls = calls + 1 end, false)
        Util.CGAlphaTween(panel, 1, 0, 2, 0, function() calls = calls + 1 end, false)
    )");
    auto image = panel->GetComponent<Engine::Image>();
    auto group = panel->GetComponent<Engine::CanvasGroup>();
    // After 1.25 s the loop is a quarter into its second round, so alpha is 1 - 0.25 = 0.75. The
    // ping-pong has reached 0 and come a quarter of the way back, so it is at 0.25.
    Frame(5);  // 1.25 s
    EXPECT_NEAR(image->color().a, 0.75f, 1e-4) << "the loop starts over from the start";
    EXPECT_NEAR(group->alpha(), 0.25f, 1e-4) << "the ping-pong turns back at the target";
    Frame(2);  // 1.75 s
    EXPECT_NEAR(group->alpha(), 0.75f, 1e-4);
    // This makes 4.75 s in all, so several rounds have ended without a completion being called.
    Frame(12);
    EXPECT_EQ(Global("calls"), 0);
}

TEST_F(TweenLua, EasingCurvesStartAndEndOnTheirValues) {
    using M = UITweener::Method;
    struct Case {
        M method;
        bool belowLinearAtHalf;  // eases in: slower at first
    };
    for (Case c : {Case{M::EaseIn, true}, Case{M::EaseOut, false}, Case{M::BounceIn, true},
                   Case{M::BounceOut, false}}) {
        SCOPED_TRACE(static_cast<int>(c.method));
        EXPECT_NEAR(UITweener::Ease(c.method, 0), 0, 1e-6);
        EXPECT_NEAR(UITweener::Ease(c.method, 1), 1, 1e-6);
        // The sample is taken at 0.3, where a linear tween would also give 0.3; a smaller value
        // means the curve starts slowly, a larger one that it starts fast.
        EXPECT_EQ(UITweener::Ease(c.method, 0.3f) < 0.3f, c.belowLinearAtHalf);
        // Adding 0.05f repeatedly gathers rounding errors and may miss 1 itself, which is why both
        // ends are checked separately above. The bounds catch a curve that overshoots its range in
        // between.
        for (float t = 0; t <= 1; t += 0.05f) {
            EXPECT_GE(UITweener::Ease(c.method, t), -1e-6);
            EXPECT_LE(UITweener::Ease(c.method, t), 1 + 1e-6);
        }
    }
    EXPECT_NEAR(UITweener::Ease(M::EaseInOut, 0.5f), 0.5f, 1e-6);
    // Scripts pass the method as a plain number, so a value outside the enum can arrive and must
    // still give a usable curve.
    EXPECT_FLOAT_EQ(UITweener::Ease(static_cast<M>(42), 0.3f), 0.3f) << "unknown: linear";
}

TEST_F(TweenLua, ANullObjectIsAScriptError) {
    EXPECT_NE(
        KivTest::LuaErrorOf(lua, "Util.PosTween(nil, 1, Engine.Vector3(0, 0, 0), 0, 0, nil, false)")
            .find("null object"),
        std::string::npos);
}

TEST_F(TweenLua, CornersOfTheViewAtADistance) {
    auto cam = Engine::GameObject::Create("Cam");
    auto camera = cam->AddComponent<Engine::Camera>();
    // With a 90 degree field of view, half the height at distance d is tan(45°) * d = d. At aspect
    // 1 and distance 1 the corners therefore lie at plus and minus 1.
    camera->fieldOfView = 90;
    camera->set_aspect(1);
    lua.SetGlobal("camera", camera.get());
    Run(R"(
        local c = Util.GetCorners(camera, 1)
        local function near(v, x, y, z)
            return math.abs(v.x - x) < 1e-5 and math.abs(v.y - y) < 1e-5 and math.abs(v.z - z) < 1e-5
        end
        assert(#c == 4)
        assert(near(c[1], -1, 1, 1) and near(c[2], 1, 1, 1), "top left, top right")
        assert(near(c[3], -1, -1, 1) and near(c[4], 1, -1, 1), "bottom left, bottom right")
    )");
    // Moved, turned to look along +x, wider and further: the corners follow its axes.
    cam->transform()->set_position({5, 0, 0});
    cam->transform()->set_rotation(Engine::Quaternion::Euler(0, 90, 0));
    camera->set_aspect(2);
    auto c = Kiv::Util::GetCorners(camera.get(), 2);
    // At distance 2 half the height is 2, and aspect 2 makes half the width 4. The camera stands
    // at x = 5 and looks along +x, so the corners have x = 5 + 2 = 7. Index 0 is the top left and
    // index 3 the bottom right, the same order as 1 and 4 in Lua.
    const float h = std::tan(45 * 3.14159265f / 180) * 2;
    EXPECT_NEAR(c[0].x, 7, 1e-4);
    EXPECT_NEAR(c[0].y, h, 1e-4);
    EXPECT_NEAR(c[0].z, 2 * h, 1e-4) << "left of a camera looking along +x is +z";
    EXPECT_NEAR(c[3].z, -2 * h, 1e-4);
    EXPECT_NEAR(c[3].y, -h, 1e-4);
}

TEST_F(TweenLua, ParticleSizeCurveAndStopAll) {
    auto fx = Engine::GameObject::Create("Fx");
    auto ps = fx->AddComponent<Engine::ParticleSystem>();
    auto child = Engine::GameObject::Create("Spark");
    child->transform()->SetParent(fx->transform(), false);
    auto ps2 = child->AddComponent<Engine::ParticleSystem>();
    lua.SetGlobal("fx", fx.get());
    lua.SetGlobal("plain", panel.get());
    Run(R"(
        Util.AddSizeOverLifetime(fx, 0, 1, 1, 0)
        Util.AddSizeOverLifetime(plain, 0, 1, 1, 0)   -- no particle system: nothing
    )");
    const auto& size = ps->sizeOverLifetime;
    EXPECT_TRUE(size.enabled);
    // The multiplier is set by the helper and not by the script's four numbers. The size is curve
    // times multiplier, so at the start, where the curve is 1, it is 1.5.
    EXPECT_FLOAT_EQ(size.size.curveMultiplier, 1.5f);
    EXPECT_NEAR(size.size.curve.Evaluate(0.5f), 0.5f, 1e-5) << "a straight line";
    EXPECT_NEAR(size.size.Evaluate(0), 1.5f, 1e-5);
    EXPECT_FALSE(ps2->sizeOverLifetime.enabled) << "only the object's own system";
    // Both systems must be playing first, or the stopped checks after StopParticles would prove
    // nothing. That call takes no object and reaches parent and child alike.
    ASSERT_TRUE(ps->isPlaying() && ps2->isPlaying());
    Run("Util.StopParticles()");
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(ps2->isStopped());
}

TEST_F(TweenLua, AnimatorControllerNameAndClips) {
    auto model = Engine::GameObject::Create("Model");
    auto animator = model->AddComponent<Engine::Animator>();
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->set_name("unit");
    for (const char* n : {"stand", "run"}) {
        auto clip = std::make_shared<Engine::AnimationClip>();
        clip->set_name(n);
        controller->animationClips.push_back(clip);
    }
    lua.SetGlobal("model", model.get());
    lua.SetGlobal("animator", animator.get());
    // A missing animator or controller gives an empty name for the first helper but nil for the
    // clips, so scripts have to test the two results differently.
    Run(R"(
        assert(Util.GetRuntimeAnimatorControllerName(nil) == "")
        assert(Util.GetRuntimeAnimatorControllerName(animator) == "", "no controller yet")
        assert(Util.GetRunAnimationClips(model) == nil)
        assert(Util.GetRunAnimationClips(panel) == nil, "no animator")
    )");
    // Two of the calls above find no clips, yet the warning is counted once: an animator without a
    // controller is not reported as a missing animator.
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "当前没有Animator"), 1);
    animator->set_runtimeAnimatorController(controller);
    Run(R"(
        assert(Util.GetRuntimeAnimatorControllerName(animator) == "unit")
        local clips = Util.GetRunAnimationClips(model)
        assert(#clips == 2 and clips[1].name == "stand" and clips[2].name == "run")
    )");
}

TEST_F(TweenLua, VideoClipsComeFromTheBuiltInResourcesOnly) {
    KivTest::TempDir dir;
    Engine::BundleWriter w;
    // The entry is stored with its extension but looked up without it, so Videos/intro finds
    // Videos/intro.mp4.
    w.Add("Videos/intro.mp4", "Engine.VideoClip", R"({"length":3})");
    ASSERT_TRUE(Engine::Resources::Mount(dir.Write("resources.bundle", w.Serialize())));
    Run(R"(
        local clip = Util.GetVideoClipByPath("Videos/intro")
        assert(clip ~= nil and clip.length == 3)
        assert(Util.GetVideoClipByPath("Videos/missing") == nil)
    )");
    // The mount is static state, so it is taken back here; otherwise later tests would still find
    // the clip.
    Engine::Resources::Unmount();
}

}  // namespace
