// The animator stand-in: states and transitions of a controller built in code, clip events at
// exact times under a stepped clock, and handlers that change or remove the animator mid-step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

using namespace Engine;

namespace {

// Records every clip event it receives, with the frame and the argument.
class EventProbe : public Behaviour {
public:
    std::vector<std::string> got;
    // Runs after the event is already in got, so a handler that destroys the animator's object
    // can't lose the record of the event that triggered it.
    std::function<void(const std::string&)> react;
    void Hit() { Note("Hit", {}); }
    void End() { Note("End", {}); }
    void Tick() { Note("Tick", {}); }
    void Say(const std::string& text) { Note("Say", text); }

private:
    // An entry reads frame:name, plus =argument when there is one, so Say with "boo" in frame 6
    // becomes "6:Say=boo".
    void Note(const std::string& name, const std::string& arg) {
        got.push_back(std::to_string(Time::frameCount()) + ":" + name +
                      (arg.empty() ? "" : "=" + arg));
        if (react) react(name);
    }
};

// Runs once per process during static initialisation, before a test can add the component. Clip
// events name their function by string, and these Message entries tie such a name to a member
// function, so a new handler needs an entry here too.
const bool kTypes = [] {
    TypeRegistry::Get()
        .Register<EventProbe, Behaviour>("KivTest.EventProbe")
        .Message("Hit", &EventProbe::Hit)
        .Message("End", &EventProbe::End)
        .Message("Tick", &EventProbe::Tick)
        .Message("Say", &EventProbe::Say);
    return true;
}();

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, bool loop,
                                    std::vector<AnimationEvent> events) {
    auto c = std::make_shared<AnimationClip>();
    c->set_name(name);
    c->length = length;
    c->loop = loop;
    c->SetEvents(std::move(events));
    return c;
}

AnimationEvent At(float time, const std::string& fn, const std::string& text = {}) {
    AnimationEvent e;
    e.time = time;
    e.functionName = fn;
    e.stringParameter = text;
    return e;
}

struct AnimatorTest : ::testing::Test {
    Runtime runtime;
    std::shared_ptr<GameObject> go = GameObject::Create("model");
    std::shared_ptr<EventProbe> probe;
    std::shared_ptr<Animator> animator;

    void SetUp() override {
        (void)kTypes;
        Debug::SetConsoleEcho(false);
        probe = go->AddComponent<EventProbe>();
        animator = go->AddComponent<Animator>();
        auto c = std::make_shared<AnimatorController>();
        // Events deliberately out of time order in the list.
        c->animationClips = {
            Clip("idle", 1, true, {}),
            Clip("swing", 1, false,
                 {At(0.5f, "Hit"), At(0, "Tick"), At(1, "End"), At(0.75f, "Say", "boo")}),
            Clip("spin", 0.5f, true, {At(0, "Tick"), At(0.5f, "End")}),
        };
        // The third value is the state's speed, so spin gets through its 0.5 s clip in 0.25 s.
        c->states = {{"idle", "idle", 1}, {"swing", "swing", 1}, {"spin", "spin", 2}};
        c->defaultState = "idle";
        // With from left unset this is an any-state transition, open from idle and spin alike. It
        // needs "state" equal to 2 and blends for 0.25 s, which is two frames of Step.
        AnimatorController::Transition toSwing;
        toSwing.to = "swing";
        toSwing.duration = 0.25f;
        toSwing.conditions = {{AnimatorController::Condition::Mode::Equals, "state", 2}};
        AnimatorController::Transition swingBack;
        swingBack.from = "swing";
        swingBack.to = "idle";
        swingBack.hasExitTime = true;
        swingBack.exitTime = 1;
        AnimatorController::Transition onTrigger;
        onTrigger.from = "idle";
        onTrigger.to = "spin";
        onTrigger.conditions = {{AnimatorController::Condition::Mode::If, "go", 0}};
        c->transitions = {toSwing, swingBack, onTrigger};
        animator->set_runtimeAnimatorController(c);
    }
    void TearDown() override { Debug::SetConsoleEcho(true); }
    void Step(int frames = 1) {
        // 0.125 is exact in binary, so the summed times hit 0.5, 0.75 and 1 without rounding. A
        // step such as 0.1 could push an event into the next frame.
        for (int i = 0; i < frames; ++i) runtime.Step(0.125);
    }
    std::string Got() const {
        std::string s;
        for (const auto& g : probe->got) s += (s.empty() ? "" : " ") + g;
        return s;
    }
    int64_t Frame() const { return Time::frameCount(); }
};

TEST_F(AnimatorTest, EventsFireAtTheirTimesInTimeOrderAndOnceForAClipThatDoesNotLoop) {
    animator->Play("Base Layer.swing");
    const int64_t f = Frame();
    Step(12);
    const auto at = [&](int k) { return std::to_string(f + k); };
    // Tick at 0 goes out with the first step, Hit after 4 * 0.125 = 0.5 s, Say after 6 steps and
    // End after 8. The last four steps show that nothing fires twice.
    EXPECT_EQ(Got(), at(1) + ":Tick " + at(4) + ":Hit " + at(6) + ":Say=boo " + at(8) + ":End");
    // The exit-time transition back to idle has run meanwhile.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
}

TEST_F(AnimatorTest, ALoopingClipFiresItsStartAndEndEventsEveryCycleAtItsStateSpeed) {
    animator->Play("spin");  // 0.5 s at state speed 2: one cycle every 2 frames
    const int64_t f = Frame();
    Step(4);
    const auto at = [&](int k) { return std::to_string(f + k); };
    // Where a cycle closes, End of the old cycle has to come before Tick of the new one, although
    // both fall in the same frame.
    EXPECT_EQ(Got(), at(1) + ":Tick " + at(2) + ":End " + at(2) + ":Tick " + at(4) + ":End " +
                         at(4) + ":Tick");
    // normalizedTime keeps counting over the loops instead of wrapping at 1: 4 * 0.125 s * speed 2
    // / 0.5 s = 2.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2);
    // Animator speed scales on top; 0 pauses and fires nothing.
    probe->got.clear();
    animator->set_speed(0);
    Step(3);
    EXPECT_TRUE(probe->got.empty());
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2);
}

TEST_F(AnimatorTest, TransitionsFollowParametersAndTriggersAreConsumed) {
    animator->SetInteger("state", 2);
    Step();
    // One step covers half of the 0.25 s blend, so idle is still current and swing is the next
    // state; the second step finishes the blend.
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Base Layer.swing"));
    Step();
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("swing"));
    // Swing plays from the start of the blend, so it is already 0.25 s into its 1 s clip when it
    // becomes current.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    // "state" still holds 2, but an any-state transition does not re-enter its own state.
    Step(2);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    // Reset the integer before going to idle: while it is 2, the any-state transition could take
    // the animator back to swing in the next step.
    animator->SetInteger("state", 0);
    animator->CrossFade("idle", 0);  // immediate
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    animator->SetTrigger("go");
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("spin"));
    EXPECT_FALSE(animator->GetBool("go"));  // the trigger went with the transition

    const int32_t hash = Animator::StringToHash("Base Layer.swing");
    EXPECT_TRUE(animator->HasState(0, hash));
    EXPECT_FALSE(animator->HasState(0, Animator::StringToHash("Base Layer.none")));
    animator->Play("none");  // logged, nothing changes
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("spin"));
}

TEST_F(AnimatorTest, AHandlerThatChangesOrRemovesTheAnimatorStopsTheRestOfThatStep) {
    animator->Play("swing");
    // This leaves swing at 0.375 s, so the 0.75 s step ends at 1.125 s and passes 0.5, 0.75 and 1.
    // Say and End must be dropped once Hit has switched the state.
    Step(3);
    // One big step crosses Hit, Say and End; the handler of Hit switches to spin.
    probe->react = [&](const std::string& name) {
        if (name == "Hit") animator->Play("spin");
    };
    runtime.Step(0.75);
    ASSERT_FALSE(probe->got.empty());
    EXPECT_EQ(probe->got.back().substr(probe->got.back().find(':')), ":Hit");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("spin"));

    // Destroying the object from a handler: nothing more is sent to it.
    probe->got.clear();
    probe->react = [&](const std::string& name) {
        // The fixture keeps its own shared_ptr to the object and the probe, so got can still be
        // read after the destruction.
        if (name == "Tick") Engine::DestroyImmediate(go.get());
    };
    Step(4);
    EXPECT_EQ(probe->got.size(), 1u);
}

}  // namespace
