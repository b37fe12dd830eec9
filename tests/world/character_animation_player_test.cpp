// The animation player behind characters: play requests on the animator, its queries, the
// one-shot hit delegate, and the crowd-animation switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "util/Debugger.h"
#include "world/AnimationPlayer.h"
#include "world/HerdAnimationMgr.h"

namespace {

using Kiv::AnimationID;
using Kiv::AnimationPlayer;

// Keeps messages in arrival order, so a test can read the newest with back() or count backwards
// from the end. It is held by shared_ptr because the same pointer is handed to AddDebugger and
// later to RemoveDebugger.
struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

// Members are built in declaration order and destroyed in reverse, so the runtime exists before
// the model is created and outlives the model, the animator and the player.
struct AnimationPlayerTest : ::testing::Test {
    Engine::Runtime runtime;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    std::shared_ptr<Engine::GameObject> model = Engine::GameObject::Create("Archer");
    std::shared_ptr<Engine::Animator> animator;
    std::shared_ptr<AnimationPlayer> player;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        // The log is attached before Init, so that anything Init reports is captured too.
        Kiv::Debugger::AddDebugger(log);
        AnimationPlayer::RegisterTypes();
        auto c = std::make_shared<Engine::AnimatorController>();
        for (const char* name : {"stand", "attack"}) {
            auto clip = std::make_shared<Engine::AnimationClip>();
            clip->set_name(name);
            // name is a const char*, so it is compared through std::string; a plain == would
            // compare pointers, not text. The two lengths differ so that a lookup of the wrong
            // clip shows: stand is 1, attack 0.75.
            clip->length = name == std::string("stand") ? 1.0f : 0.75f;
            clip->loop = true;
            c->animationClips.push_back(clip);
            c->states.push_back({name, name, 1});
        }
        Engine::AnimatorController::Transition toAttack;
        toAttack.to = "attack";
        toAttack.duration = 0.5f;
        // The transition waits for the integer "state" to equal 2, the value the player writes for
        // AnimationID::attack. Without this match Play would set the parameter and the animator
        // would stay in stand.
        toAttack.conditions = {{Engine::AnimatorController::Condition::Mode::Equals, "state", 2}};
        c->transitions = {toAttack};
        animator = model->AddComponent<Engine::Animator>();
        // The controller must be in place before player->Init(), which drops an animator that has
        // none.
        animator->set_runtimeAnimatorController(c);
        player = model->AddComponent<AnimationPlayer>();
        player->Init();
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        // Console echo and the debugger list are reached through static calls and outlive the
        // fixture, so both are put back for the next test.
        Engine::Debug::SetConsoleEcho(true);
    }
};

TEST_F(AnimationPlayerTest, YaPlaySwitchesAtOnceWhilePlayFollowsTheTransitions) {
    player->Play(AnimationID::attack, {}, {}, true);  // immediate means nothing to Play
    // Play has written the parameter, but the animator has not been stepped yet, so stand is still
    // the current state.
    EXPECT_EQ(animator->GetInteger("state"), 2);
    EXPECT_TRUE(player->IsPlaying(AnimationID::stand, false));
    // A step of 0.25 against a transition duration of 0.5 stops inside the blend, where IsPlaying
    // hands back its second argument: true for stand and false for attack.
    runtime.Step(0.25);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(player->IsPlaying(AnimationID::stand, true));  // the caller's answer
    EXPECT_FALSE(player->IsPlaying(AnimationID::attack, false));

    player->YaPlay(AnimationID::stand, {}, {}, true);
    // No Step comes between YaPlay and this check: the immediate form cuts the running blend
    // within the call.
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(player->IsPlaying(AnimationID::stand, false));
    // The length can be asked for by number or by state name; an unknown name gives 0 instead of
    // failing.
    EXPECT_FLOAT_EQ(player->GetActionLength(static_cast<int>(AnimationID::attack)), 0.75f);
    EXPECT_FLOAT_EQ(player->GetActionLength("stand"), 1);
    EXPECT_EQ(player->GetActionLength("run"), 0);
    EXPECT_TRUE(player->HasState(AnimationID::attack));
    EXPECT_FALSE(player->HasState(AnimationID::run));

    // is_null has no state: the parameter is set, nothing is switched to or found.
    player->YaPlay(AnimationID::is_null, {}, {}, true);
    EXPECT_EQ(animator->GetInteger("state"), 74);
    EXPECT_TRUE(player->IsPlaying(AnimationID::stand, false));
    EXPECT_FALSE(player->IsPlaying(AnimationID::is_null, false));
    EXPECT_FALSE(player->HasState(AnimationID::is_null));
    EXPECT_EQ(player->GetActionLength(75), 0);

    // Disabled: Play and the queries do nothing; YaPlay still sets the parameter.
    player->SetAnimationSpeed(2);
    EXPECT_FLOAT_EQ(player->GetAttackSpeed(), 2);
    player->SetAnimateEnabled(false);
    EXPECT_FALSE(animator->enabled());
    player->Play(AnimationID::attack, {}, {}, false);
    EXPECT_EQ(animator->GetInteger("state"), 74);
    EXPECT_FALSE(player->IsPlaying(AnimationID::stand, false));
    // The same query gave 1 while the animator was enabled, so a length of 0 can mean either an
    // unknown state or a disabled animator.
    EXPECT_EQ(player->GetActionLength("stand"), 0);
    player->YaPlay(AnimationID::attack, {}, {}, false);
    EXPECT_EQ(animator->GetInteger("state"), 2);
}

TEST_F(AnimationPlayerTest, TheHitFiresOnceAndAHandlerThatPlaysAgainKeepsItsNewHit) {
    std::vector<std::string> got;
    auto note = [&](const std::string& what) {
        // what is captured by copy because the returned handler outlives this call's parameter;
        // got is captured by reference so that the handlers share one list, which shows their
        // order.
        return [&got, what](const std::vector<Engine::Value>& a) {
            got.push_back(what + "(" + (a.empty() ? "" : a[0].ToString()) + ")");
        };
    };
    player->HitEvent = note("hit");
    player->actionEvent = note("action");
    player->EndEvent = note("end");
    player->EffectEvent = note("effect");
    player->actionEndEvent = note("actionEnd");  // gets the hit's argument, spent by then
    // The first value goes to the hit and the second to the end: 5 comes out as hit(5) and 6 as
    // end(6).
    player->YaPlay(AnimationID::attack, Engine::Value(5), Engine::Value(6), true);
    model->SendMessage("OnActionEvent");
    model->SendMessage("OnActionEvent");  // the hit is spent; the action delegate gets null
    model->SendMessage("OnActionEndEvent");
    // The effect delegate receives the name of the message, not the value sent with it, so "child"
    // does not appear in the expected text.
    model->SendMessage("OnChangeAnimateEvent", Engine::Value("child"));
    std::string all;
    for (const auto& g : got) all += g + " ";
    EXPECT_EQ(all,
              "hit(5) action(null) action(null) effect(\"OnActionEndEvent\") end(6) "
              "actionEnd(null) effect(\"OnChangeAnimateEvent\") ");

    // A hit handler that plays the next action arms a new hit, which stays armed.
    int hits = 0;
    // The handler replaces itself while it is running. The player therefore has to spend the old
    // hit before calling it: clearing HitEvent afterwards would wipe the new handler, and hits
    // would stop at 1 instead of 2.
    player->HitEvent = [&](const std::vector<Engine::Value>&) {
        if (++hits == 1) player->HitEvent = [&](const std::vector<Engine::Value>&) { ++hits; };
    };
    model->SendMessage("OnActionEvent");
    model->SendMessage("OnActionEvent");
    EXPECT_EQ(hits, 2);
}

TEST_F(AnimationPlayerTest, AnAnimatorWithoutAControllerIsDropped) {
    auto bare = Engine::GameObject::Create("Ruin");
    bare->AddComponent<Engine::Animator>();
    auto p = bare->AddComponent<AnimationPlayer>();
    p->Init();
    EXPECT_EQ(p->animator(), nullptr);
    ASSERT_FALSE(log->lines.empty());
    EXPECT_EQ(log->lines.back(), "Ruin animator not exist");
    p->YaPlay(AnimationID::attack, {}, {}, true);
    // With the animator dropped the answer is false even though the caller passes true, unlike the
    // answer given during a transition.
    EXPECT_FALSE(p->IsPlaying(AnimationID::attack, true));
    EXPECT_EQ(p->GetAttackSpeed(), 0);
}

// This test does not use the fixture, so it sets up its own runtime and log and has to undo the
// static state itself at the end.
TEST(HerdAnimationMgrTest, InstancingOnlyOnOpenGLES31Or32) {
    Engine::Runtime runtime;
    Engine::Debug::SetConsoleEcho(false);
    auto log = std::make_shared<Lines>();
    Kiv::Debugger::AddDebugger(log);
    Kiv::HerdAnimationMgr::RegisterTypes();
    auto mgr = Kiv::HerdAnimationMgr::Instance();
    EXPECT_EQ(mgr->gameObject()->name(), "HerdAnimationMgr");
    struct Case {
        Engine::GraphicsDeviceType type;
        const char* version;
        bool on;
    } cases[] = {
        {Engine::GraphicsDeviceType::OpenGLES3, "OpenGL ES 3.2 V@415.0", true},
        {Engine::GraphicsDeviceType::OpenGLES3, "OpenGL ES 3.1", true},
        {Engine::GraphicsDeviceType::OpenGLES3, "OpenGL ES 3.0", false},
        {Engine::GraphicsDeviceType::OpenGLES2, "OpenGL ES 3.2", false},
        {Engine::GraphicsDeviceType::Vulkan, "Vulkan 1.1", false},
    };
    for (const auto& c : cases) {
        Engine::SystemInfo::SetGraphicsDevice("gpu", c.type, c.version);
        // InitMgr runs again on the same manager for each row, so it must recompute the flag: the
        // third row expects it to go from true back to false. The fourth row shows that a 3.2
        // version string is not enough without the OpenGLES3 device type.
        mgr->InitMgr();
        EXPECT_EQ(mgr->useInstancing, c.on) << c.version;
        EXPECT_EQ(log->lines.back(),
                  std::string("Instancing UseInstancing:") + (c.on ? "True" : "False"));
    }
    // The version line is logged just before the UseInstancing line, which makes it the second
    // from the end after the Vulkan row.
    EXPECT_EQ(log->lines[log->lines.size() - 2], "Instancing DeviceVersion:Vulkan 1.1");
    // The graphics device is static state, so it is reset for the tests that follow.
    Engine::SystemInfo::SetGraphicsDevice("", Engine::GraphicsDeviceType::Null, "");
    Kiv::Debugger::RemoveDebugger(log);
    Engine::Debug::SetConsoleEcho(true);
}

}  // namespace
