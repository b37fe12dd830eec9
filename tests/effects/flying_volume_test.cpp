// The flying kinds that report who their trigger volume touches: the level box that reports on
// every frame of its flight, and the fan turned towards its target that reports once; and the fan
// sensor's measure of a target against its reach and opening angle.
#include "ProjectileFixture.h"

#include "effects/FlyBoxEffect.h"
#include "effects/FlyFanEffect.h"
#include "effects/ProjectileParabola.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/NavMeshObstacle.h"
#include "world/FanColliderListener.h"

namespace {

using namespace Kiv::B3::Base;
using KivTest::Near;
using KivTest::ProjectileCatalogue;
using KivTest::ProjectileFixture;
using KivTest::RunLua;

// kBox and kBoxLate launch this prefab through their _flyingPrefab reference; it is not passed to
// Effect itself.
constexpr const char* kBoxArrow = "Assets/Effects/box_arrow.prefab";
constexpr const char* kBox = "Assets/Effects/fly_box.prefab";
constexpr const char* kBoxLate = "Assets/Effects/fly_box_late.prefab";
constexpr const char* kFan = "Assets/Effects/fly_fan.prefab";
// No start or end hit time is set in this one, so its report, end and finish are all expected in
// frame 1.
constexpr const char* kFanPlain = "Assets/Effects/fly_fan_plain.prefab";

// Turns Lua callbacks into short strings so that a whole flight compares as one line. "1:1[2,3]"
// is callback 1 in frame 1 with hits 2 and 3; "[]" means a hit list that was passed but empty, and
// no brackets means no list at all, as in "8:2".
struct FlyingVolumeTest : ProjectileFixture {
    void SetUp() override {
        // The base set-up has to come first, because the scripts below are run in the state that
        // lua() returns.
        ProjectileFixture::SetUp();
        // Each record as "frame:callbackId", the hit's ids after it in brackets.
        RunLua(lua(), R"(
            function LuaObjectCallbackDispatcher(cb)
                local s = (FightTime.frameCount - start) .. ":" .. cb.callbackId
                if cb.parameters then s = s .. "[" .. table.concat(cb.parameters, ",") .. "]" end
                got[#got + 1] = s
                if onCallback then onCallback(cb) end
            end
        )");
        // Defines the MakeEffect function that Effect() calls by name.
        RunLua(lua(), KivTest::kMakeEffect);
    }
    // The override would replace the fixture's own assets, so the base is called before the
    // prefabs of this test are added.
    void AddAssets(KivPack::BuildSet& set) override {
        ProjectileFixture::AddAssets(set);
        auto add = [&set](const char* path, const std::string& json) {
            set.AddAsset(path, "Engine.GameObject", json, "assets/effects_assetbundle");
        };
        // A flying trigger one unit wide that moves a unit per frame.
        add(kBoxArrow, R"({"name": "boxarrow", "components": [
            {"type": "Kiv.B3.Base.ParabolaTrajectory", "fields": {"trajectoryType": 1,
             "linearSpeed": 8}},
            {"type": "Engine.BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 1]}},
            {"type": "Kiv.B3.Base.ColliderListener"}]})");
        // The record is the inside of a JSON object without its braces, pasted into "fields"; it
        // must be valid there, with commas between entries and none at the end.
        auto box = [&](const char* path, const char* record) {
            add(path, std::string(R"({"name": "box", "components": [{"type":
                "Kiv.B3.Base.FlyBoxEffectInfo", "fields": {)") +
                          record + R"(}}, {"type": "Kiv.B3.Base.ProjectileParabola", "fields":
                {"_flyingPrefab": )" +
                          ProjectileCatalogue::Ref(kBoxArrow) + "}}]}");
        };
        // A frame is 0.125 s here (speed 8 moves one unit per frame), so the 0.25 s wait is two
        // frames.
        box(kBox, R"("_pointion": 1, "_joint": 1, "_endHitTime": 0.25)");
        box(kBoxLate, R"("_pointion": 1, "_joint": 1, "_delayTime": 0.25)");
        // The volume (10 by 10) and the fan sensor (reach 5, 60 degrees) on the visual itself.
        auto fan = [&](const char* path, const char* record) {
            add(path, std::string(R"({"name": "fan", "components": [{"type":
                "Kiv.B3.Base.FlyFanEffectInfo", "fields": {)") +
                          record + R"(}}, {"type": "Kiv.B3.Base.ProjectileFan", "fields":
                {"_fanPrefab": )" +
                          ProjectileCatalogue::Ref(ProjectileCatalogue::kFanModel) +
                          R"(}},
                {"type": "Engine.BoxCollider", "fields": {"isTrigger": true, "size": [10, 2, 10]}},
                {"type": "Kiv.B3.Base.FanColliderListener", "fields": {"radius": 5,
                 "angle": 60}}]})");
        };
        // One frame of 0.125 s before the report, then a wait of two frames that already counts
        // the frame of the report: report in frame 1, end in frame 2.
        fan(kFan, R"("_pointion": 1, "_joint": 1, "_startHitTime": 0.125, "_endHitTime": 0.25)");
        fan(kFanPlain, R"("_pointion": 1, "_joint": 1, "_offsetPosition": [0, 0, 0])");
    }

    // A unit with a body the volumes can touch.
    std::shared_ptr<KivTest::TestSoldier> Unit(int id, const Engine::Vector3& at) {
        auto u = Make(id);
        u->transform()->set_position(at);
        // Half a unit wide, so it reaches 0.25 to each side of the unit's position; the touch
        // distances in the tests depend on this.
        u->gameObject()->AddComponent<Engine::BoxCollider>()->size = {0.5f, 2, 0.5f};
        return u;
    }
    // Builds the Lua call as text. The position is pasted in unquoted, so "4, 0, 0" becomes three
    // more number arguments, and null leaves them out, which is how a test gives no default
    // position.
    void Effect(const char* kind, int id, const char* path, int attacker, int target,
                const char* position = nullptr) {
        RunLua(lua(), std::string("MakeEffect('") + kind + "', " + std::to_string(id) + ", '" +
                          path + "', " + std::to_string(attacker) + ", " + std::to_string(target) +
                          (position ? std::string(", ") + position : "") + ")");
    }
    // Null when the id is unknown or the object is of another kind. The pointer does not keep the
    // object alive, so don't use it after DestroyFromLua.
    template <class Kind = Kiv::B3::Base::Effect>
    Kind* Get(int id) {
        return dynamic_cast<Kind*>(ObjectManager::Instance().GetObject(id).get());
    }
    void DestroyFromLua(int id) {
        RunLua(lua(), "ObjectManager.Instance:GetObject(" + std::to_string(id) + "):Destroy()");
    }
};

// Touching needs the centres closer than 0.5 + 0.25 = 0.75 along x. The box moves in whole units,
// so only its stop at x = 2 meets unit 2, and at the landing point 4 it is still 2 away from unit
// 3.
TEST_F(FlyingVolumeTest, TheBoxReportsWhoItTouchesEveryFrameOfItsFlight) {
    Unit(1, {0, 0, 0});
    Unit(2, {2, 0, 0});
    Unit(3, {6, 0, 0});  // past the landing point: never touched
    Effect("FlyBoxEffect", 200, kBox, 1, 0, "4, 0, 0");
    Step(10);
    // The box leaves from inside its attacker, meets the unit at 2 on the way and makes its last
    // report in the landing frame; the end and the finish come 0.25 s later.
    EXPECT_EQ(Got(), "1:1[1] 2:1[] 3:1[2] 4:1[] 5:1[] 6:1[] 8:2 8:3");
    DestroyFromLua(200);
}

TEST_F(FlyingVolumeTest, TheBoxFliesLevelToTheDefaultOrTheTargetPosition) {
    auto attacker = Unit(1, {0, 1, 0});
    Unit(2, {3, 0, 5});
    struct Case {
        const char* name;
        int type;
        Engine::Vector3 end;
    };
    const Case cases[] = {{"none", FlyBoxEffectType::None, {4, 1, 5}},
                          {"direct", FlyBoxEffectType::Direct, {4, 1, 5}},
                          {"target", FlyBoxEffectType::Target, {3.5f, 1, 5}}};
    int id = 210;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook sets the type and offset before the flight is laid out; the end points are
        // checked without a single step in between.
        RunLua(lua(), "prepare = function(e) e:SetEffectType(" + std::to_string(c.type) +
                          ") e:SetOffsetPosition(Vector3(0.5, 0, 0)) end");
        Effect("FlyBoxEffect", ++id, kBox, 1, 2, "3.5, 0, 5");
        auto* p = dynamic_cast<ProjectileParabola*>(Get(id)->GetProjectile());
        ASSERT_NE(p->parabolaControl(), nullptr);
        EXPECT_TRUE(Near(p->parabolaControl()->startPosition, {0, 1, 0}));
        EXPECT_TRUE(Near(p->parabolaControl()->targetPosition, c.end));
        DestroyFromLua(id);
    }
    // The hook is a Lua global and would otherwise stay set after the loop.
    RunLua(lua(), "prepare = nil");
}

// Each case must give callback 3 alone, in frame 0: no report and no end. The last one fails
// because the prefab carries a FlyFanEffectInfo where the box needs its own kind of record.
TEST_F(FlyingVolumeTest, WhatIsMissingAtInitFinishesAtOnce) {
    Unit(1, {0, 0, 0});
    Unit(2, {4, 0, 0});
    struct Case {
        const char* name;
        const char* kind;
        const char* path;
        int attacker, target;
        const char* prepare;
    };
    const Case cases[] = {
        {"box without attacker", "FlyBoxEffect", kBox, 0, 2, ""},
        {"box aimed at a missing target", "FlyBoxEffect", kBox, 1, 0, "e:SetEffectType(2)"},
        {"fan without attacker", "FlyFanEffect", kFan, 0, 2, ""},
        {"fan without target or default position", "FlyFanEffect", kFan, 1, 0, ""},
        {"box with a fan's record", "FlyBoxEffect", kFan, 1, 2, ""},
    };
    int id = 220;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames and records are compared per case, so both must start afresh here.
        Restart();
        // Set for each case, even with an empty body, so that the type chosen by an earlier case
        // does not carry over.
        RunLua(lua(), std::string("prepare = function(e) ") + c.prepare + " end");
        Effect(c.kind, ++id, c.path, c.attacker, c.target);
        // The finish is already due in frame 0; the extra frames show that nothing follows it.
        Step(4);
        EXPECT_EQ(Got(), "0:3");
        DestroyFromLua(id);
    }
    RunLua(lua(), "prepare = nil");
}

// The 0.25 s delay would last until frame 2, but the finish is expected in frame 1: the loss of
// the target is noticed during the wait, not at its end.
TEST_F(FlyingVolumeTest, ADelayedBoxWhoseTargetIsGoneFinishesWithoutAReport) {
    Unit(1, {0, 0, 0});
    auto target = Unit(2, {4, 0, 0});
    Effect("FlyBoxEffect", 230, kBoxLate, 1, 2);
    // The visual stays hidden while the delay runs.
    EXPECT_FALSE(Get(230)->visual()->activeSelf());
    target->Destroy();
    Step(4);
    EXPECT_EQ(Got(), "1:3");
    DestroyFromLua(230);
}

// The sensor's 60 degrees allow 30 to each side. Unit 3 at 18 degrees and 3.2 away passes; unit 4
// is only 3.6 away, so it is the angle alone that keeps it out. The volume extends 5 each way and
// therefore touches unit 5 too, which the sensor must drop.
TEST_F(FlyingVolumeTest, TheFanTurnsToItsTargetAndReportsOnceWhoIsInsideIt) {
    Unit(1, {0, 0, 0});
    Unit(2, {0, 0, 4});   // the target, ahead
    Unit(3, {1, 0, 3});   // ahead, 18 degrees off
    Unit(4, {3, 0, 2});   // in the volume, 56 degrees off
    Unit(5, {0, 0, -3});  // behind
    Effect("FlyFanEffect", 240, kFan, 1, 2);
    auto* fan = Get<FlyFanEffect>(240);
    EXPECT_TRUE(Near(fan->visual()->transform()->forward(), {0, 0, 1}));
    Step(6);
    // The end-hit wait starts in the frame of the report.
    EXPECT_EQ(Got(), "1:1[2,3] 2:2 2:3");
    DestroyFromLua(240);
}

// Attacker and target share one position, which gives no direction to turn to, so the default
// position at x = 4 decides. The expected forward is x, unlike the z of an unturned object, so the
// check does prove a turn.
TEST_F(FlyingVolumeTest, AFanAimedAtItsOwnAttackerUsesTheDefaultPosition) {
    Unit(1, {0, 0, 0});
    Effect("FlyFanEffect", 250, kFanPlain, 1, 1, "4, 0, 0");
    auto* fan = Get<FlyFanEffect>(250);
    EXPECT_TRUE(Near(fan->visual()->transform()->forward(), {1, 0, 0}));
    auto main = fan->GetEndAnimateObject();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(Near(main->transform()->forward(), {1, 0, 0}));
    Step(2);
    // A fan that hits nobody still reports, with an empty list.
    EXPECT_EQ(Got(), "1:1[] 1:2 1:3");
    DestroyFromLua(250);
}

TEST_F(FlyingVolumeTest, APooledVisualReportsOnlyToItsNewEffect) {
    Unit(1, {0, 0, 0});
    Unit(2, {0, 0, 3});
    Effect("FlyFanEffect", 260, kFanPlain, 1, 2);
    auto visual = Get(260)->visual();
    // Lets the first effect make its report, so that the visual goes back to the pool after real
    // use.
    Step();
    DestroyFromLua(260);
    Restart();
    Effect("FlyFanEffect", 261, kFanPlain, 1, 2);
    // Guards the point of the test: with a different visual, the records below would say nothing
    // about listeners left over from effect 260.
    EXPECT_EQ(Get(261)->visual(), visual);
    Step(2);
    EXPECT_EQ(Got(), "1:1[2] 1:2 1:3");
    DestroyFromLua(261);
}

struct FanSensorTest : ProjectileFixture {};

// The corner case has its centre at 6.5, beyond the reach of 5. Half extents 1.5 and 2 put the
// near corner at (1.5, 4.5), which is 4.74 away and 18 degrees off, so it counts. The last row
// expects a target 500 ahead to count with reach 100, so at that value the reach is no plain
// distance limit.
TEST_F(FanSensorTest, ATargetIsInTheFanByItsNearestSampleWithinReachAndHalfTheAngle) {
    auto sensorObject = Engine::GameObject::Create("sensor");
    auto sensor = sensorObject->AddComponent<FanColliderListener>();
    auto target = Engine::GameObject::Create("target");
    struct Case {
        const char* name;
        Engine::Vector3 at;
        Engine::Vector3 obstacle;  // zero: none
        float r, ang;
        bool in;
    };
    // About 1.09 to the side at 3 ahead, which is 20 degrees: inside half of 60 but outside half
    // of 30, while the distance of 3.2 stays in reach.
    const float off20 = std::tan(20 * 3.14159265f / 180) * 3;
    const Case cases[] = {
        {"ahead at 3", {0, 0, 3}, {}, 5, 60, true},
        {"ahead at 6", {0, 0, 6}, {}, 5, 60, false},
        {"20 degrees off in 60", {off20, 0, 3}, {}, 5, 60, true},
        {"20 degrees off in 30", {off20, 0, 3}, {}, 5, 30, false},
        {"behind in 360", {0, 0, -3}, {}, 5, 360, false},
        {"a corner in reach", {0, 0, 6.5f}, {2.5f, 1, 4}, 5, 60, true},
        {"far in reach 100", {0, 0, 500}, {}, 100, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->transform()->set_position(c.at);
        // One target serves all rows, so an obstacle from the row before must go at once; a
        // removal put off to the end of the frame would let it enlarge the next row's target.
        auto obstacle = target->GetComponent<Engine::NavMeshObstacle>();
        if (c.obstacle != Engine::Vector3{}) {
            if (!obstacle) obstacle = target->AddComponent<Engine::NavMeshObstacle>();
            obstacle->size = c.obstacle;
        } else if (obstacle) {
            Engine::DestroyImmediate(obstacle.get());
        }
        EXPECT_EQ(sensor->IsInCircle(target->transform(), c.r, c.ang), c.in);
    }
    // The footprint 2.5 by 4 counts with half extents 1.5 and 2.
    const auto size = FanColliderListener::GetTargetSize(target->transform());
    // Relies on the last row having no obstacle; a row added after it with one would change this
    // width.
    EXPECT_FLOAT_EQ(size.width, 0);
    target->AddComponent<Engine::NavMeshObstacle>()->size = {2.5f, 1, 4};
    const auto big = FanColliderListener::GetTargetSize(target->transform());
    EXPECT_FLOAT_EQ(big.width, 1.5f);
    EXPECT_FLOAT_EQ(big.height, 2);
    target->transform()->set_position({0, 0, -3});
    target->GetComponent<Engine::NavMeshObstacle>()->size = {0, 0, 0};
    EXPECT_NEAR(sensor->GetTargetResult(target->transform(), {0, 0}).Angle, 180 * 57.29578f, 0.01);
    for (const auto& go : {sensorObject, target}) Engine::DestroyImmediate(go);
}

// Whether the sensor is in or out is held once, not per collider, so b can end what a began: b's
// stay outside gives "exit b" although b never entered, and a's next stay then counts as an entry.
TEST_F(FanSensorTest, OneFlagServesTheWholeSensor) {
    auto sensorObject = Engine::GameObject::Create("sensor");
    auto sensor = sensorObject->AddComponent<FanColliderListener>();
    sensor->radius = 5;
    sensor->angle = 60;
    std::vector<std::string> seen;
    auto record = [&seen](const char* what) {
        // The text pointer is captured by value because the listener outlives this call; the list
        // is captured by reference and must outlive the sensor.
        return [&seen, what](const std::vector<Engine::Value>& args) {
            auto c = std::dynamic_pointer_cast<Engine::Collider>(args.at(0).AsObject());
            seen.push_back(std::string(what) + " " + c->gameObject()->name());
        };
    };
    sensor->_onTriggerEnterListener = record("enter");
    sensor->_onTriggerExitListener = record("exit");
    sensor->_onTriggerStayListener = record("stay");
    auto body = [](const char* name, const Engine::Vector3& at) {
        auto go = Engine::GameObject::Create(name);
        go->transform()->set_position(at);
        return go->AddComponent<Engine::BoxCollider>();
    };
    auto a = body("a", {0, 0, 3});
    auto b = body("b", {0, 0, 8});
    sensor->OnTriggerEnter(b);  // out of reach
    sensor->OnTriggerEnter(a);
    sensor->OnTriggerStay(a);
    sensor->OnTriggerStay(b);  // one outside turns the whole sensor out
    sensor->OnTriggerStay(a);  // and the one inside comes in again
    // The flag stays in after this call, which is what lets the next exit report.
    sensor->OnTriggerExit(a);  // left the volume inside the fan: nothing
    // Still in reach at 4.1, but 76 degrees off where 30 are allowed, so the same call now does
    // report.
    a->transform()->set_position({4, 0, 1});
    sensor->OnTriggerExit(a);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter a", "stay a", "exit b", "enter a", "exit a"}));
    EXPECT_TRUE(sensor->isOut());
    for (const auto& go : {sensorObject, a->gameObject()->shared(), b->gameObject()->shared()})
        Engine::DestroyImmediate(go);
}

}  // namespace
