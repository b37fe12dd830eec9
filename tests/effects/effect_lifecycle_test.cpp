// The effect base's life cycle on the battle clock, driven from Lua with visuals spawned from
// bundles, and its callbacks to a real "LuaObjectCallbackDispatcher".
#include "EffectFixture.h"

#include "effects/EffectInfoBase.h"
#include "resources/PrefabPoolManager.h"

namespace {

using KivTest::EffectCatalogue;
using KivTest::EffectFixture;
using KivTest::RunLua;
using KivTest::TestTimedEffect;
using KivTest::Timers;

// Adds nothing to EffectFixture beyond a suite name. The tests make an effect, advance the clock
// with Step and compare Got(), whose entries are a frame counted from the last Restart, a colon
// and a callback id: 1 hit, 2 end, 3 finish.
struct EffectLifecycleTest : EffectFixture {};

// A stage starts counting in the frame in which the one before it ends, so a stage of n frames
// ends n - 1 frames later. For {0, 0.25, 0.5, 0.25} the hit comes at frame 2, and the last two
// stages, of four and two frames, add 3 and 1: the end is at frame 6. For {0, 0, 1, 0.5} it is 1 +
// 7 + 3 = 11.
TEST_F(EffectLifecycleTest, TimersRunOnTheBattleClockAndReportHitEndFinishInOrder) {
    struct Case {
        Timers timers;
        int shownAt;  // first frame with the visual active
        const char* got;
    };
    // 1/8 s frames. Stages whose time is 0 pass in the same frame as the one before.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, "1:1 1:2 1:3"},
        {{0.25f, 0, 0, 0}, 2, "2:1 2:2 2:3"},
        {{0, 0.25f, 0.5f, 0.25f}, 0, "2:1 6:2 6:3"},
        {{0.375f, 0.125f, 0.25f, 0}, 3, "3:1 4:2 4:3"},
        {{0, 0, 1, 0.5f}, 0, "1:1 11:2 11:3"},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(EffectCatalogue::Cast(c.timers));
        // Frames and received callbacks start afresh for each case, so the expected frame numbers
        // don't depend on the cases before.
        Restart();
        // The asset path is set before Init, since the visual is expected to exist as soon as this
        // chunk has run.
        RunLua(lua(), "e = ObjectManager.Instance:CreateObject('" + std::to_string(id) +
                          "', 'TestTimedEffect') e:InitAssetPath('" +
                          EffectCatalogue::Cast(c.timers) + "') e:Init(" + std::to_string(id) +
                          ")");
        auto effect = std::dynamic_pointer_cast<TestTimedEffect>(
            Kiv::B3::Base::ObjectManager::Instance().GetObject(id));
        ASSERT_TRUE(effect && effect->visual());
        // An effect with a delay has its visual from Init on, but inactive. Without a delay it is
        // active before the first frame.
        EXPECT_EQ(effect->visual()->activeSelf(), c.shownAt == 0);
        // The latest expected callback is at frame 11, and the three frames after it would show
        // one sent twice.
        for (int frame = 1; frame <= 14; ++frame) {
            Step();
            if (frame == c.shownAt) {
                EXPECT_TRUE(effect->visual()->activeSelf());
            }
        }
        EXPECT_EQ(Got(), c.got);
        EXPECT_TRUE(effect->IsFinish());
        // Finished, still registered and shown until Lua destroys it.
        EXPECT_EQ(Kiv::B3::Base::ObjectManager::Instance().GetObject(id), effect);
        EXPECT_TRUE(effect->visual()->activeInHierarchy());
        RunLua(lua(), "e:Destroy()");
        EXPECT_EQ(Kiv::B3::Base::ObjectManager::Instance().GetObject(id), nullptr);
        // A new id for each case, so a lookup can't find an effect from an earlier one.
        ++id;
    }
}

// Without the pause these timers give the hit at frame 1 and the end at frame 11. Pausing must
// freeze all four timers, and the effect must then need just the frames it had left.
TEST_F(EffectLifecycleTest, APausedEffectKeepsItsTimersAndGoesOnWhereItStopped) {
    auto effect = MakeEffect(120, EffectCatalogue::Cast({0, 0, 1, 0.5f}));
    Step(3);
    RunLua(lua(), "ObjectManager.Instance:GetObject(120):SetPauseState(true)");
    EXPECT_TRUE(effect->IsPause());
    // Taken after the pause and compared exactly below: a paused timer must not change at all, not
    // even by rounding.
    const float life = effect->lifeTime(), endHit = effect->endHitTime();
    const float delay = effect->delayTime(), startHit = effect->startHitTime();
    Step(20);
    EXPECT_EQ(effect->lifeTime(), life);
    EXPECT_EQ(effect->endHitTime(), endHit);
    EXPECT_EQ(effect->delayTime(), delay);
    EXPECT_EQ(effect->startHitTime(), startHit);
    EXPECT_EQ(Got(), "1:1");
    effect->SetPauseState(false);
    // 3 frames before the pause and 7 after it make 10, one short of the end. The clock itself
    // counts the pause too, so the end is reported at 3 + 20 + 8 = 31.
    Step(7);
    EXPECT_EQ(Got(), "1:1");
    Step();  // 11 running frames in all
    EXPECT_EQ(Got(), "1:1 31:2 31:3");
}

TEST_F(EffectLifecycleTest, OnePooledShellServesTwoEffectsOneAfterTheOther) {
    // Gives the first effect values that differ from a new one's: attacker, target, position, a
    // pause and sendEnd. Whatever the reuse fails to reset then shows in the second effect. The
    // handler destroys an effect from inside its own finish callback, which is what sends the
    // shell back to the pool.
    RunLua(lua(), R"(
        onCallback = function(cb)
            if cb.callbackId == 3 then ObjectManager.Instance:GetObject(cb.objectId):Destroy() end
        end
        e = ObjectManager.Instance:CreateObject("130", "TestTimedEffect")
        e:InitAssetPath(")" +
                      EffectCatalogue::Cast({0, 0, 0.25f, 0}) + R"(")
        e:SetAttackerId(5)
        e:SetTargetId(6)
        e:SetDefaultPosition(Vector3(1, 2, 3))
        e:SetPauseState(true)
        e.sendEnd = false
        e:Init(130)
        e:SetPauseState(false)
    )");
    // This pointer outlives the destroy, so the comparison with second can't be fooled by a new
    // object at a freed address.
    auto first = Kiv::B3::Base::ObjectManager::Instance().GetObject(130);
    auto firstVisual = std::dynamic_pointer_cast<TestTimedEffect>(first)->visual();
    Step(3);
    // With sendEnd false the end, id 2, is left out, and the finish still comes in its frame.
    EXPECT_EQ(Got(), "1:1 2:3");
    EXPECT_EQ(Kiv::B3::Base::ObjectManager::Instance().GetObject(130), nullptr);
    EXPECT_FALSE(firstVisual->activeSelf());  // parked in the pool

    // The same shell and the same visual again, as new.
    Restart();
    // The flags are read before Init, so it is CreateObject that must hand out a shell in its new
    // state.
    RunLua(lua(), R"(
        e2 = ObjectManager.Instance:CreateObject("131", "TestTimedEffect")
        fresh = not e2:IsFinish() and not e2:IsPause() and e2.sendEnd
        e2:InitAssetPath(")" +
                      EffectCatalogue::Cast({0, 0, 0.25f, 0}) + R"(")
        e2:Init(131)
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("fresh"));
    auto second = std::dynamic_pointer_cast<TestTimedEffect>(
        Kiv::B3::Base::ObjectManager::Instance().GetObject(131));
    ASSERT_EQ(second, first);
    EXPECT_EQ(second->attackerId(), 0);
    EXPECT_EQ(second->targetId(), 0);
    EXPECT_EQ(second->visual(), firstVisual);
    // This effect was given no position, so its visual stands at INIT_POS and not at the (1, 2, 3)
    // of the first effect.
    EXPECT_EQ(second->visual()->transform()->position(), Kiv::B3::Base::ObjectBase::INIT_POS);
    Step(3);
    // The 2 is back, as sendEnd was reset to true.
    EXPECT_EQ(Got(), "1:1 2:2 2:3");
}

// Destroying an effect from Lua while it is sending a callback must stop it there: no later
// callback, no registry entry, no visual held, and the visual itself hidden.
TEST_F(EffectLifecycleTest, LuaDestroyingTheEffectInsideACallbackEndsItThere) {
    // In the hit, or in the finish that the end animation's completion sends.
    for (int stopAt : {1, 3}) {
        SCOPED_TRACE(stopAt);
        Restart();
        const int id = 140 + stopAt;
        RunLua(lua(), "onCallback = function(cb) if cb.callbackId == " + std::to_string(stopAt) +
                          " then ObjectManager.Instance:GetObject(cb.objectId):Destroy() end end");
        // The fading template plays its end animation after the hit, unless the hit ended it.
        auto effect = MakeEffect(id, EffectCatalogue::kFade);
        // Kept here because the effect lets go of its visual when it is destroyed, and the test
        // still checks that the visual was hidden.
        auto visual = effect->visual();
        Step(50);
        EXPECT_EQ(Got(), stopAt == 1 ? "1:1" : "1:1 4:3");
        EXPECT_EQ(Kiv::B3::Base::ObjectManager::Instance().GetObject(id), nullptr);
        EXPECT_EQ(effect->visual(), nullptr);
        EXPECT_FALSE(visual->activeSelf());
    }
    RunLua(lua(), "onCallback = nil");
}

TEST_F(EffectLifecycleTest, DestroyEffectSendsTheFinishOnceAndTheTimelineNothingMore) {
    auto effect = MakeEffect(150, EffectCatalogue::Cast({0, 0, 1, 0.5f}));
    Step();
    // Both calls run in frame 1, after the hit. The first sends the finish without an end before
    // it, and the second adds nothing.
    RunLua(lua(), "e = ObjectManager.Instance:GetObject(150) e:DestroyEffect() e:DestroyEffect()");
    EXPECT_TRUE(effect->IsFinish());
    // Runs past frame 11, where the timers would have sent the end and the finish.
    Step(20);
    EXPECT_EQ(Got(), "1:1 1:3");
}

TEST_F(EffectLifecycleTest, ATemplateWithoutTheRecordItsKindNeedsFinishesAtOnce) {
    // The handler looks the effect up and asks its state during the callback, so the effect must
    // be registered and marked finished before the finish is sent.
    RunLua(lua(),
           "onCallback = function(cb) finished = "
           "ObjectManager.Instance:GetObject(cb.objectId):IsFinish() end");
    for (const char* path : {EffectCatalogue::kBare, EffectCatalogue::kFly}) {
        SCOPED_TRACE(path);
        Restart();
        auto effect = MakeEffect(160, path);
        // Frame 0 means that the finish was sent while the effect was being made, before a step
        // ran.
        EXPECT_EQ(Got(), "0:3");
        EXPECT_TRUE(lua().GetGlobal<bool>("finished"));
        EXPECT_EQ(log->Count(std::string("template ") + path +
                             " has no Kiv.B3.Base.CastEffectInfoBase record"),
                  1);
        Step(3);
        EXPECT_EQ(Got(), "0:3");
        // Both templates use id 160, so the first effect is removed before the second is made.
        effect->Destroy();
    }
}

// Covers two states: Lua running without the dispatcher function, and no Lua host at all. In both,
// the effects must still run through their timers to the finish.
TEST_F(EffectLifecycleTest, CallbacksAreDroppedWhileLuaIsNotUp) {
    RunLua(lua(), "LuaObjectCallbackDispatcher = nil");
    auto quiet = MakeEffect(170, EffectCatalogue::Cast({0, 0, 0, 0}));
    Step();
    EXPECT_TRUE(quiet->IsFinish());

    host->Destroy();
    host.reset();
    auto alone = MakeEffect(171, EffectCatalogue::Cast({0, 0.25f, 0.5f, 0.25f}));
    // The timers are over at frame 6, so ten frames are enough.
    Step(10);
    EXPECT_TRUE(alone->IsFinish());
    alone->Destroy();
    quiet->Destroy();
}

TEST_F(EffectLifecycleTest, TheTargetIsLiveWhileRegisteredOrElseWithADefaultPosition) {
    auto unit = Make(7);
    // The last two arguments are the attacker, here none, and the target.
    auto effect = MakeEffect(180, EffectCatalogue::Cast({0, 0, 1, 0}), 0, 7);
    EXPECT_TRUE(effect->TargetIsLive());
    unit->Destroy();
    // The effect still has 7 as its target's id, but an id that is no longer registered doesn't
    // count as live.
    EXPECT_FALSE(effect->TargetIsLive());
    effect->SetDefaultPosition({0, 0, 0.5f});
    EXPECT_TRUE(effect->TargetIsLive());

    // A collider under a character's model leads to that character.
    auto other = Make(8);
    auto* joint = other->SpinTransform();
    ASSERT_NE(joint, nullptr);
    // The lookup starts at a joint deep in the model and climbs to the character. The effect's
    // visual has no character above it and gives null.
    EXPECT_EQ(Kiv::B3::Base::Effect::GetObjectBaseByGameObject(joint->gameObject()), other.get());
    EXPECT_EQ(Kiv::B3::Base::Effect::GetObjectBaseByGameObject(effect->visual().get()), nullptr);
}

}  // namespace
