// The flying kinds driven from Lua on the battle clock: a shot from the attacker's fire joint to
// the target's spine (or the default position) that hits on arrival and ends after its end-hit
// time; the shot from a point Lua gives; and the laser that follows both sides and hits every
// attack interval until one of them is gone.
#include "ProjectileFixture.h"

#include "effects/FlyEffect.h"
#include "effects/LaserEffect.h"
#include "effects/PositionFlyEffect.h"
#include "effects/ProjectileLaser.h"
#include "effects/ProjectileParabola.h"

namespace {

using namespace Kiv::B3::Base;
using KivTest::Near;
using KivTest::ProjectileCatalogue;
using KivTest::ProjectileFixture;
using KivTest::RunLua;

// Paths of the templates that AddAssets builds. The variants differ in delay, end-hit time, kind
// of projectile, or whether the laser follows, so a test picks its behaviour by path.
constexpr const char* kShot = "Assets/Effects/fly_shot.prefab";
constexpr const char* kShotLate = "Assets/Effects/fly_shot_late.prefab";
constexpr const char* kShotBeam = "Assets/Effects/fly_beam.prefab";
constexpr const char* kShotNone = "Assets/Effects/fly_none.prefab";
constexpr const char* kShotPlain = "Assets/Effects/fly_plain.prefab";
constexpr const char* kLaser = "Assets/Effects/fly_laser.prefab";
constexpr const char* kLaserLate = "Assets/Effects/fly_laser_late.prefab";
constexpr const char* kLaserStill = "Assets/Effects/fly_laser_still.prefab";

// Adds flying templates to the projectile fixture, and short helpers for placing units, making
// effects through Lua and looking at their projectiles. Units and effects share one registry, so
// their ids must differ within a test.
struct FlyingEffectTest : ProjectileFixture {
    void SetUp() override {
        // The base goes first because the chunk below needs Lua to be running. It provides the
        // MakeEffect function that Effect calls.
        ProjectileFixture::SetUp();
        RunLua(lua(), KivTest::kMakeEffect);
    }
    void AddAssets(KivPack::BuildSet& set) override {
        ProjectileFixture::AddAssets(set);
        // Builds a template as JSON. record is put between the braces of the FlyEffectInfo fields,
        // and more is added behind that component, so it has to begin with a comma or be empty.
        auto add = [&set](const char* path, const std::string& record, const std::string& more) {
            set.AddAsset(path, "Engine.GameObject",
                         R"({"name": "flying", "components": [{"type":
                             "Kiv.B3.Base.FlyEffectInfo", "fields": {)" +
                             record + "}}" + more + "]}",
                         "assets/effects_assetbundle");
        };
        // From the attacker's fire joint, not parented.
        const std::string onFire = R"("_pointion": 1, "_joint": 1)";
        const std::string arrow = R"(, {"type": "Kiv.B3.Base.ProjectileParabola", "fields":
            {"_flyingPrefab": )" + ProjectileCatalogue::Ref(ProjectileCatalogue::kArrow) +
                                  "}}";
        add(kShot, onFire + R"(, "_endHitTime": 0.25)", arrow);
        add(kShotLate, onFire + R"(, "_delayTime": 0.25, "_endHitTime": 0.25)", arrow);
        // Has no "_pointion" or "_joint", so the record places nothing. Its offset is used for the
        // start of the position shot.
        add(kShotPlain, R"("_offsetPosition": [0, 1, 0])", arrow);
        // A record with no projectile component behind it, for the case that has to finish at
        // once.
        add(kShotNone, onFire, "");
        add(kShotBeam, onFire,
            R"(, {"type": "Kiv.B3.Base.ProjectileScaleTrajectory", "fields":
            {"_flyingPrefab": )" +
                ProjectileCatalogue::Ref(ProjectileCatalogue::kBeamBody) + "}}");
        // follow is pasted into the JSON unquoted, so it must be the text true or false.
        auto laser = [&](const char* path, const std::string& record, const char* follow) {
            add(path, record,
                std::string(R"(, {"type": "Kiv.B3.Base.ProjectileLaser", "fields":
                {"attackFollowTarget": )") +
                    follow + R"(, "_laserHeadPrefab": )" +
                    ProjectileCatalogue::Ref(ProjectileCatalogue::kHead) +
                    R"(, "_laserBodyPrefab": )" +
                    ProjectileCatalogue::Ref(ProjectileCatalogue::kLaserBody) + "}}");
        };
        laser(kLaser, onFire, "true");
        laser(kLaserLate, onFire + R"(, "_delayTime": 0.25)", "true");
        laser(kLaserStill, onFire, "false");
    }

    std::shared_ptr<KivTest::TestSoldier> Unit(
        int id, const Engine::Vector3& at,
        const std::string& model = KivTest::WorldCatalogue::kSoldier) {
        auto u = Make(id, model);
        u->transform()->set_position(at);
        return u;
    }
    // Writes a Lua call to MakeEffect. position is Lua source for further arguments, such as "2,
    // 0, 2", and is left out when null. An id of 0 stands for no attacker or no target. Tests that
    // need more settings put a function in the global prepare first and clear it afterwards.
    void Effect(const char* kind, int id, const char* path, int attacker, int target,
                const char* position = nullptr) {
        RunLua(lua(), std::string("MakeEffect('") + kind + "', " + std::to_string(id) + ", '" +
                          path + "', " + std::to_string(attacker) + ", " + std::to_string(target) +
                          (position ? std::string(", ") + position : "") + ")");
    }
    // Gives null when the id isn't registered or belongs to another kind. The pointer owns
    // nothing, so it must not be used after the object is destroyed.
    template <class Kind = Kiv::B3::Base::Effect>
    Kind* Get(int id) {
        return dynamic_cast<Kind*>(ObjectManager::Instance().GetObject(id).get());
    }
    // Null when the projectile is not a parabola. The effect must be registered, as the result of
    // Get is used unchecked.
    ParabolaTrajectory* Flight(int id) {
        auto* p = dynamic_cast<ProjectileParabola*>(Get(id)->GetProjectile());
        return p ? p->parabolaControl() : nullptr;
    }
};

TEST_F(FlyingEffectTest, AShotHitsOnArrivalThenEndsAfterItsEndHitTime) {
    Unit(1, {0, 0, 0});
    Unit(2, {4, 0, 0});
    Effect("FlyEffect", 100, kShot, 1, 2);
    ParabolaTrajectory* flight = Flight(100);
    ASSERT_NE(flight, nullptr);
    EXPECT_TRUE(Near(flight->startPosition, {0, 0, 0}));
    EXPECT_TRUE(Near(flight->targetPosition, {4, 0, 0}));
    // The end animation applies to the flying arrow, not to the effect's own visual.
    EXPECT_EQ(Get(100)->GetEndAnimateObject(),
              dynamic_cast<ProjectileParabola*>(Get(100)->GetProjectile())->flyingObject());
    // Four units at one a frame after the arrow's first frame, seen by the effect a frame later;
    // the end comes two frames (0.25 s) after the hit.
    Step(8);
    EXPECT_EQ(Got(), "6:1 8:2 8:3");
    RunLua(lua(), "ObjectManager.Instance:GetObject(100):Destroy()");
    EXPECT_EQ(Get(100), nullptr);
}

TEST_F(FlyingEffectTest, TheShotAimsAtTheDefaultPositionOrTheTargetBodyWhenItHasNoSpine) {
    Unit(1, {0, 0, 0});
    Unit(3, {0, 0, 3}, KivTest::WorldCatalogue::kTower);
    // Without a target: the default position plus Lua's offset.
    RunLua(lua(), "prepare = function(e) e:SetOffsetPosition(Vector3(0, 1, 0)) end");
    Effect("FlyEffect", 110, kShot, 1, 0, "2, 0, 2");
    // Cleared before the next effect, which would otherwise get the offset too.
    RunLua(lua(), "prepare = nil");
    // The default position (2, 0, 2) plus the offset (0, 1, 0).
    EXPECT_TRUE(Near(Flight(110)->targetPosition, {2, 1, 2}));
    // A model without a spine joint: the target's own position, and the prefab is named.
    Effect("FlyEffect", 111, kShot, 1, 3);
    EXPECT_TRUE(Near(Flight(111)->targetPosition, {0, 0, 3}));
    EXPECT_EQ(log->Count("target spine tran in nil 3, check prefab in "), 1);
    Step(6);
    // Both flights are 3 units long, as (2, 1, 2) has the length 3, so they hit in the same frame,
    // one earlier than the four-unit shot.
    EXPECT_EQ(Got(), "5:1 5:1");
}

// In each case the finish must come during Init, at frame 0, with no hit before it or in the six
// frames after it. A position shot appears just for its missing aim, since it needs no attacker.
TEST_F(FlyingEffectTest, WhatIsMissingAtInitFinishesAtOnce) {
    Unit(1, {0, 0, 0});
    Unit(2, {4, 0, 0});
    struct Case {
        const char* name;
        const char* kind;
        const char* path;
        int attacker, target;
    };
    const Case cases[] = {
        {"fly without attacker", "FlyEffect", kShot, 0, 2},
        {"fly without target or default position", "FlyEffect", kShot, 1, 0},
        {"fly without projectile", "FlyEffect", kShotNone, 1, 2},
        {"laser without target", "LaserEffect", kLaser, 1, 0},
        {"laser without attacker", "LaserEffect", kLaser, 0, 2},
        {"position fly without target or default position", "PositionFlyEffect", kShot, 1, 0},
    };
    int id = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Effect(c.kind, ++id, c.path, c.attacker, c.target);
        Step(6);
        EXPECT_EQ(Got(), "0:3");
        // Finishing doesn't unregister an effect. Lua destroys it, as it would in the game.
        RunLua(lua(), "ObjectManager.Instance:GetObject(" + std::to_string(id) + "):Destroy()");
    }
    // Counted over all cases: the one template without a projectile logs it once.
    EXPECT_EQ(log->Count("has no projectile"), 1);
}

TEST_F(FlyingEffectTest, ATargetGoneDuringTheDelayEndsTheShotButNotOnceItFlies) {
    // Replaces the dispatcher with one that writes the effect's id in front of the frame, so the
    // callbacks of two effects running together can be told apart.
    RunLua(lua(), R"(
        function LuaObjectCallbackDispatcher(cb)
            got[#got + 1] = cb.objectId .. "@" .. (FightTime.frameCount - start) .. ":" .. cb.callbackId
        end
    )");
    Unit(1, {0, 0, 0});
    auto early = Unit(2, {4, 0, 0});
    auto late = Unit(3, {4, 0, 0});
    Effect("FlyEffect", 130, kShotLate, 1, 2);
    Effect("FlyEffect", 131, kShotLate, 1, 3);
    EXPECT_FALSE(Get(130)->visual()->activeSelf());
    early->Destroy();
    // The delay of 0.25 s ends at frame 2, so after three frames the second shot is already flying
    // when its target goes.
    Step(3);
    EXPECT_TRUE(Get(131)->visual()->activeSelf());
    late->Destroy();
    // An undelayed shot over four units hits at frame 6, and two frames of delay make it 8. The
    // end-hit time adds two more, giving 10.
    Step(8);
    // The first finishes when its delay is over; the second flies on and hits where it aimed.
    EXPECT_EQ(Got(), "130@2:3 131@8:1 131@10:2 131@10:3");
}

// Two units take two frames less than four, so the hit is at frame 4. The end and finish would
// follow at frame 6, still within the steps below, unless the destroy stops them.
TEST_F(FlyingEffectTest, LuaMayDestroyTheShotInItsHitCallback) {
    Unit(1, {0, 0, 0});
    Unit(2, {2, 0, 0});
    RunLua(lua(), R"(
        onCallback = function(cb)
            if cb.callbackId == 1 then ObjectManager.Instance:GetObject(cb.objectId):Destroy() end
        end
    )");
    Effect("FlyEffect", 140, kShot, 1, 2);
    // Held because the effect is gone by the time its visual is checked.
    auto visual = Get(140)->visual();
    Step(6);
    EXPECT_EQ(Got(), "4:1");
    EXPECT_EQ(Get(140), nullptr);
    EXPECT_FALSE(visual->activeSelf());
    RunLua(lua(), "onCallback = nil");
}

// LeaveScene removes an effect at once unless its projectile has to play out first. The arrow and
// the beam fly between the same two units, so the projectile makes the difference.
TEST_F(FlyingEffectTest, LeavingTheSceneLetsABeamShrinkFirstAndEndsAShotAtOnce) {
    Unit(1, {0, 0, 0});
    Unit(2, {0, 0, 4});
    Effect("FlyEffect", 150, kShotBeam, 1, 2);
    Effect("FlyEffect", 151, kShot, 1, 2);
    Step(2);
    RunLua(lua(), "ObjectManager.Instance:GetObject(151):LeaveScene()");
    EXPECT_EQ(Get(151), nullptr);
    RunLua(lua(), "ObjectManager.Instance:GetObject(150):LeaveScene()");
    ASSERT_NE(Get(150), nullptr);
    int frames = 0;
    // The limit of 20 frames ends the loop if the beam never goes, and the check below then fails
    // instead of the test hanging.
    while (Get(150) && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_EQ(Get(150), nullptr);
    // More than one frame means that the beam took time to shrink and wasn't just removed on the
    // next update.
    EXPECT_GT(frames, 1);
}

TEST_F(FlyingEffectTest, ThePositionShotStartsWhereLuaSaysWithTheRecordOffset) {
    Unit(2, {4, 0, 0});
    RunLua(lua(), "prepare = function(e) e:SetStartPosition(Vector3(1, 0, 1)) end");
    // No attacker needed; a record that places nothing.
    Effect("PositionFlyEffect", 160, kShotPlain, 0, 2);
    RunLua(lua(), "prepare = nil");
    ParabolaTrajectory* flight = Flight(160);
    ASSERT_NE(flight, nullptr);
    // Lua's (1, 0, 1) plus the record's offset (0, 1, 0). The offset moves the start of the
    // flight, while the visual stays at the point Lua gave.
    EXPECT_TRUE(Near(flight->startPosition, {1, 1, 1}));
    EXPECT_TRUE(Near(flight->targetPosition, {4, 0, 0}));
    EXPECT_TRUE(Near(Get(160)->visual()->transform()->position(), {1, 0, 1}));
    // No end-hit time: the end follows in the frame after the hit.
    Step(8);
    // From (1, 1, 1) to (4, 0, 0) is about 3.3 units, which takes four one-unit steps, so the hit
    // comes at frame 6 as it does for four units.
    EXPECT_EQ(Got(), "6:1 7:2 7:3");
}

TEST_F(FlyingEffectTest, TheLaserHitsEveryAttackInterval) {
    Unit(1, {0, 0, 0});
    Unit(2, {4, 0, 0});
    struct Case {
        const char* delay;  // nil: the default second
        const char* hits;
    };
    // At 1/8 s a frame, 0.25 s gives a hit every second frame and the default second gives one at
    // frame 8. With 0 the laser hits once in each frame.
    const Case cases[] = {
        {"0.25", "2:1 4:1 6:1 8:1"}, {"0", "1:1 2:1 3:1 4:1 5:1 6:1 7:1 8:1"}, {"nil", "8:1"}};
    int id = 170;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Restart();
        // For nil the condition fails and SetAttackDelay is not called, which leaves the default
        // in place.
        RunLua(lua(), std::string("prepare = function(e) local d = ") + c.delay +
                          " if d then e:SetAttackDelay(d) end end");
        Effect("LaserEffect", ++id, kLaser, 1, 2);
        Step(8);
        EXPECT_EQ(Got(), c.hits);
        // The laser would go on hitting while both units live, and those hits would mix with the
        // next case's.
        RunLua(lua(), "ObjectManager.Instance:GetObject(" + std::to_string(id) + "):Destroy()");
    }
    RunLua(lua(), "prepare = nil");
}

TEST_F(FlyingEffectTest, TheLaserFollowsBothSidesAndTurnsTheAttackerUnlessTooClose) {
    MainCamera({0, 10, -10});
    auto attacker = Unit(1, {0, 0, 0});
    auto target = Unit(2, {4, 0, 0});
    Effect("LaserEffect", 180, kLaser, 1, 2);
    auto* beam = dynamic_cast<ProjectileLaser*>(Get(180)->GetProjectile());
    ASSERT_NE(beam, nullptr);
    Step();
    EXPECT_TRUE(Near(attacker->ActionPart()->forward(), {1, 0, 0}));
    ASSERT_NE(beam->bodyObject(), nullptr);
    // The body stands halfway between the two sides: (0, 0, 0) and (4, 0, 0) give (2, 0, 0).
    EXPECT_TRUE(Near(beam->bodyObject()->transform()->position(), {2, 0, 0}));

    // The target also rises by 1. The attacker must turn flat, without tilting up, while the
    // body's middle does rise, to 0.5.
    target->transform()->set_position({0, 1, -4});
    Step();
    EXPECT_TRUE(Near(attacker->ActionPart()->forward(), {0, 0, -1}));
    EXPECT_TRUE(Near(beam->bodyObject()->transform()->position(), {0, 0.5f, -2}));

    // Within the epsilon the attacker keeps its turn.
    target->transform()->set_position({0.02f, 0, 0.02f});
    Step();
    EXPECT_TRUE(Near(attacker->ActionPart()->forward(), {0, 0, -1}));

    // A laser that does not follow never turns its attacker.
    Unit(3, {0, 0, 4});
    Effect("LaserEffect", 181, kLaserStill, 3, 1);
    Step();
    // Unit 3 looks along +z and its target is behind it at the origin, so an attacker that turned
    // would face (0, 0, -1).
    EXPECT_TRUE(Near(Get<Character>(3)->ActionPart()->forward(), {0, 0, 1}));
    RunLua(lua(), "ObjectManager.Instance:GetObject(181):Destroy()");

    // Starts the frame count again, so the finish after the target's destroy is expected at frame
    // 1. The second step shows that it is sent once.
    Restart();
    target->Destroy();
    Step(2);
    EXPECT_EQ(Got(), "1:3");
    RunLua(lua(), "ObjectManager.Instance:GetObject(180):Destroy()");
}

// The delay is two frames. Until it is over the visual is inactive and the projectile has no body,
// and both appear in the same frame, with the beam already aimed: its middle is at half of the 4
// units.
TEST_F(FlyingEffectTest, ADelayedLaserShowsAndAimsWhenItsDelayIsOver) {
    MainCamera({0, 10, -10});
    Unit(1, {0, 0, 0});
    Unit(2, {0, 0, 4});
    Effect("LaserEffect", 190, kLaserLate, 1, 2);
    auto* e = Get(190);
    auto* beam = dynamic_cast<ProjectileLaser*>(e->GetProjectile());
    EXPECT_FALSE(e->visual()->activeSelf());
    Step();
    EXPECT_FALSE(e->visual()->activeSelf());
    EXPECT_EQ(beam->bodyObject(), nullptr);
    Step();
    EXPECT_TRUE(e->visual()->activeSelf());
    ASSERT_NE(beam->bodyObject(), nullptr);
    EXPECT_TRUE(Near(beam->bodyObject()->transform()->position(), {0, 0, 2}));
    RunLua(lua(), "ObjectManager.Instance:GetObject(190):Destroy()");
    Step();
    // Three frames are less than the default interval of one second, so there was no hit, and
    // Destroy by itself sends no callback.
    EXPECT_EQ(Got(), "");
}

}  // namespace
