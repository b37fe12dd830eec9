// Trajectories on the battle clock: the parabola's modes and numbers, the apex and finish
// reports, the wave, zigzag, accelerating and stretching paths, and the arc that carries a
// character; driven from C++ and from Lua.
#include <cmath>

#include "EffectFixture.h"

#include "effects/AccelTrajectory.h"
#include "effects/CurveTrajectory.h"
#include "effects/ParabolaScaleTrajectory.h"
#include "effects/ParabolaTrajectoryCanCon.h"
#include "effects/PolygonalTrajectory.h"
#include "effects/ScaleTrajectory.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace {

using namespace Kiv::B3::Base;
using KivTest::EffectFixture;
using KivTest::RunLua;

struct TrajectoryTest : EffectFixture {
    // Makes a flying object with its end points and finish callback set but does not launch it. A
    // test sets the remaining fields first and then calls Init or Start, which work out the flight
    // from them.
    template <class T>
    std::shared_ptr<T> Add(const Engine::Vector3& from, const Engine::Vector3& to) {
        auto go = Engine::GameObject::Create("flying");
        objects.push_back(go);
        auto t = go->AddComponent<T>();
        t->startPosition = from;
        t->targetPosition = to;
        t->set_CallBack([this](const std::vector<Engine::Value>& args) {
            EXPECT_TRUE(args.empty());
            // One counter serves all flights of a test, so the expected values add up from one
            // flight to the next.
            ++finished;
        });
        return t;
    }
    Engine::Vector3 At(const Trajectory& t) const { return t.transform()->position(); }
    void TearDown() override {
        // Some flights destroy their own object, so those are passed over. The rest go while the
        // base fixture is still set up, and before the counter their callbacks write to
        // disappears.
        for (auto& go : objects)
            if (!go->IsDestroyed()) Engine::Destroy(go);
        EffectFixture::TearDown();
    }
    std::vector<std::shared_ptr<Engine::GameObject>> objects;
    int finished = 0;
};

// A position holding NaN fails here too, because a comparison with NaN is false.
bool Near(const Engine::Vector3& a, const Engine::Vector3& b, float eps = 1e-3f) {
    return Engine::Vector3::Distance(a, b) < eps;
}

TEST_F(TrajectoryTest, TheParabolaPicksItsModeAndTimesFromTheGeometry) {
    using F = ParabolaTrajectory::FunctionType;
    struct Case {
        const char* name;
        Engine::Vector3 target;
        float angleToInterpolate, g;
        F mode;
        float totalTime, horizontalSpeed, b;
    };
    // Twice the fall time from the apex, sqrt(2h / g). The height follows from the starting slope
    // b = 0.35: a level path of 10 has a = -0.35 / 10 = -0.035, so at x = 5 it reaches 1.75 -
    // 0.875 = 0.875. The whole flight takes about 0.483 s.
    const float level = 2 * std::sqrt(2 * 0.875f / 30);
    // Curve is chosen when the line to the target is no steeper than angleToInterpolate and there
    // is gravity. Target (1, 2) rises at about 63 degrees, over the limit of 45. Interpolation
    // then takes its time from the height, sqrt(2 * 2 / 30), and gets 0 for no height or no
    // gravity instead of dividing by zero.
    const Case cases[] = {
        {"the same point", {0, 0, 0}, 45, 30, F::Interpolation, 0, 0, 0.35f},
        {"straight up", {0, 2, 0}, 45, 30, F::Interpolation, std::sqrt(4.0f / 30), 0, 0.35f},
        {"level, 10 away", {10, 0, 0}, 45, 30, F::Curve, level, 10 / level, 0.35f},
        {"steeper than the limit",
         {1, 2, 0},
         45,
         30,
         F::Interpolation,
         std::sqrt(4.0f / 30),
         0,
         0.35f},
        {"no gravity", {10, 0, 0}, 45, 0, F::Interpolation, 0, 0, 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Add<ParabolaTrajectory>({0, 0, 0}, c.target);
        p->angleToInterpolate = c.angleToInterpolate;
        p->g = c.g;
        p->Init();
        EXPECT_EQ(p->funcType(), c.mode);
        EXPECT_NEAR(p->totalTime, c.totalTime, 1e-4);
        EXPECT_NEAR(p->horizontalSpeed, c.horizontalSpeed, 1e-3);
        EXPECT_NEAR(p->b, c.b, 1e-6);
        // Every one of them lands on its target in its time.
        const int before = finished;
        float highest = 0;
        // 400 steps are about 0.78 s, longer than any flight in the table, so a flight that never
        // ends fails the checks below instead of hanging the test.
        for (int i = 0; i < 400 && p->isRunning(); ++i) {
            Step(1, 1.0 / 512);
            highest = std::max(highest, At(*p).y);
        }
        // The counter was read after Init, so even a flight of zero time has to report its end
        // from a step, and just once.
        EXPECT_EQ(finished, before + 1);
        EXPECT_TRUE(Near(At(*p), c.target, 0.05f));
        // The end is noticed on a step, so the clock may overshoot the total by up to one step.
        EXPECT_LE(p->costTime(), c.totalTime + 1.0f / 512 + 1e-5f);
        if (c.mode == F::Curve) {
            EXPECT_NEAR(highest, 0.875f, 2e-3);  // a = -0.035, apex at x 5
        }
    }
}

// A path through (2, 1.5) with the slope 0.35 would have a = (1.5 - 0.7) / 4 = 0.2 and bend
// upwards, with no apex at all. For the apex to lie before x = 2 the slope has to exceed 1.5, so
// Init must raise b. The line itself climbs at about 37 degrees, under the limit, which keeps the
// mode on Curve.
TEST_F(TrajectoryTest, AnArcTooShortForItsSlopeIsRaisedUntilItsApexLiesBeforeTheTarget) {
    auto p = Add<ParabolaTrajectory>({0, 0, 0}, {2, 1.5f, 0});
    p->angleToInterpolate = 45;
    p->Init();
    ASSERT_EQ(p->funcType(), ParabolaTrajectory::FunctionType::Curve);
    EXPECT_GT(p->b, std::tan(std::atan(1.5f / 2)));  // steeper than the straight line
    bool apexBeforeTarget = false;
    p->set_HighestCallBack([&](const std::vector<Engine::Value>&) {
        // The position is read at the moment of the report, so this also shows that the report
        // comes on the way, above the target's height, and not at landing.
        apexBeforeTarget = At(*p).x < 2 && At(*p).y > 1.5f;
    });
    for (int i = 0; i < 400 && p->isRunning(); ++i) Step(1, 1.0 / 512);
    EXPECT_TRUE(apexBeforeTarget);
    EXPECT_TRUE(Near(At(*p), {2, 1.5f, 0}, 0.05f));
}

TEST_F(TrajectoryTest, TheLinearModeRunsAtItsSpeedOrEndsInInitWhenTooShort) {
    auto p = Add<ParabolaTrajectory>({0, 0, 0}, {0, 0, 10});
    p->SetTrajectoryType(1);
    p->Init();
    EXPECT_FLOAT_EQ(p->totalTime, 1);
    // Four steps of 0.125 s at speed 10 cover 5 of the 10 units.
    Step(4);
    EXPECT_TRUE(Near(At(*p), {0, 0, 5}));
    EXPECT_EQ(p->transform()->forward(), Engine::Vector3(0, 0, 1));
    Step(4);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->isRunning());

    // Shorter than one frame's travel (10 x 0.125), or inside the stopping distance.
    for (float stop : {0.0f, 3.0f}) {
        // The distance of 1 is under a frame's travel of 1.25. The distance of 2.5 is not, so in
        // the second case the stopping distance of 3 alone can end the flight.
        auto shortOne = Add<ParabolaTrajectory>({0, 0, 0}, {stop > 0 ? 2.5f : 1.0f, 0, 0});
        shortOne->SetTrajectoryType(1);
        shortOne->stoppingDistance = stop;
        Step();  // the engine's frame time is one step
        shortOne->Init();
        EXPECT_FALSE(shortOne->isRunning());
        Step(3);
        EXPECT_EQ(At(*shortOne), Engine::Vector3(0, 0, 0));
    }
    // Neither short flight moved its object or called back: a flight that ends in Init makes no
    // finish report, so a caller cannot wait for one.
    EXPECT_EQ(finished, 1);
}

TEST_F(TrajectoryTest, ApexAndFinishAreReportedOncePerFlightAndPauseHoldsTheClock) {
    auto p = Add<ParabolaTrajectory>({0, 0, 0}, {10, 0, 0});
    p->angleToInterpolate = 45;
    int apex = 0;
    float apexHeight = 0;
    p->set_HighestCallBack([&](const std::vector<Engine::Value>&) {
        ++apex;
        apexHeight = At(*p).y;
    });
    p->Init();
    Step(4, 1.0 / 64);
    // Four steps are 0.0625 s, well before the apex at about 0.24 s, so both reports are still to
    // come after the pause.
    p->SetPauseState(true);
    const Engine::Vector3 held = At(*p);
    const float clock = p->costTime();
    Step(10, 1.0 / 64);
    EXPECT_EQ(At(*p), held);
    EXPECT_EQ(p->costTime(), clock);
    p->SetPauseState(false);
    Step(60, 1.0 / 64);
    EXPECT_EQ(apex, 1);
    EXPECT_NEAR(apexHeight, 0.875f, 0.01f);
    EXPECT_EQ(finished, 1);
    // A second flight from the same fields; the apex callback was used up.
    p->Init();
    Step(60, 1.0 / 64);
    // The finish callback stays set for later flights, unlike the apex one, which would have to be
    // set again before each Init.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(apex, 1);

    // The grown arc lands exactly on its target at full scale; one that destroys its object
    // does so after the callback.
    auto grow = Add<ParabolaScaleTrajectory>({0, 0, 0}, {10, 0, 0});
    grow->angleToInterpolate = 45;
    grow->m_scaleParam = 2;
    grow->isFinishDestroy = true;
    grow->Init();
    EXPECT_EQ(grow->transform()->localScale(), Engine::Vector3(0, 0, 0));
    Step(2, 1.0 / 64);
    // The scale grows with the share of time flown: 2 * 0.03125 / 0.483 is about 0.13 after two
    // steps.
    EXPECT_NEAR(grow->transform()->localScale().x, 2 * (2.0f / 64) / grow->totalTime, 1e-4);
    // A shared pointer taken before the end keeps the object readable once the flight has
    // destroyed it.
    auto go = grow->gameObject()->shared();
    Step(60, 1.0 / 64);
    EXPECT_EQ(finished, 3);
    EXPECT_TRUE(go->IsDestroyed());
}

TEST_F(TrajectoryTest, WavesAndZigzagsKeepToTheirShapesAndFlyStraightWithoutOne) {
    // Speed 8 moves one unit a step. With a wave length of 4 the offset is swing * sin(2 * pi * z
    // / 4): 2 at z = 1 and 0 at z = 2. Setting the length to 0 in mid-flight leaves the straight
    // line and keeps the distance already covered.
    auto wave = Add<CurveTrajectory>({0, 0, 0}, {0, 0, 100});
    wave->horizontalSpeed = 8;
    wave->wave = 4;
    wave->swing = 2;
    wave->totalTime = 10;
    wave->isForwardLine = false;
    wave->Init();
    Step();  // 1 along: a quarter wave up
    EXPECT_TRUE(Near(At(*wave), {0, 2, 1}));
    Step();
    EXPECT_TRUE(Near(At(*wave), {0, 0, 2}));
    wave->wave = 0;
    Step();
    EXPECT_TRUE(Near(At(*wave), {0, 0, 3}));

    Engine::Random::InitState(7);
    auto zig = Add<PolygonalTrajectory>({0, 0, 0}, {8, 0, 0});
    zig->count = 2;
    // Equal limits fix the angle at each peak. Two tents over 8 units are 4 wide each, so a leg
    // runs 2 along and, at 45 degrees, 2 up or down.
    zig->minAngle = zig->maxAngle = 90;  // legs rising and falling at 45 degrees
    zig->horizontalSpeed = 8;
    zig->totalTime = 5;
    zig->Start();
    // Two tents on either side of the line; the flight ends on the target.
    const float expected[] = {1, 2, 1, 0, -1, -2, -1, 0};
    for (float y : expected) {
        Step();
        EXPECT_NEAR(At(*zig).y, y, 1e-4) << "at " << At(*zig).x;
    }
    EXPECT_FALSE(zig->isRunning());
    // A target moved on beyond the legs: straight on past the last one.
    zig->Start();
    // The legs were laid out by Start for the old target at 8. Ten steps go 10 units, so the last
    // two lie past the legs and must stay on the line at y = 0.
    zig->targetPosition = {20, 0, 0};
    Step(10);
    EXPECT_TRUE(Near(At(*zig), {10, 0, 0}));

    auto line = Add<PolygonalTrajectory>({0, 0, 0}, {0, 0, 4});
    line->horizontalSpeed = 8;
    line->totalTime = 1;
    line->Start();
    Step();
    EXPECT_TRUE(Near(At(*line), {0, 0, 1}));
}

TEST_F(TrajectoryTest, TheChaseTakesItsSpeedStepsInTimeOrderOnePerFrame) {
    auto chase = Add<AccelTrajectory>({0, 0, 0}, {0, 0, 100});
    chase->wave = 1;
    chase->totalTime = 100;
    // Each node is a time and the speed it adds. They are listed out of order on purpose, so
    // taking them as listed would begin with 2 instead of 1.
    chase->addSpeedNodes = {{0.25f, 2}, {0, 1}, {0.125f, 5}};
    chase->Start();
    // Speeds 1, 6, 8, 10: a node per frame even when two are due.
    const float z[] = {0.125f, 0.875f, 1.875f, 3.125f};
    for (float want : z) {
        Step();
        EXPECT_NEAR(At(*chase).z, want, 1e-4);
    }
    EXPECT_FLOAT_EQ(chase->_startSpeed, 10);

    // A 3-4-5 triangle: the target is 5 away in the direction (0.6, 0, 0.8), and speed 8 covers
    // one unit a step. The four further steps therefore bring it to the target. The large
    // totalTime keeps the clock from ending it first.
    auto flat = Add<AccelTrajectory>({0, 0, 0}, {3, 0, 4});
    flat->_startSpeed = 8;
    flat->swing = 1;
    flat->totalTime = 100;
    flat->Start();
    EXPECT_EQ(log->Count("wave can not be 0"), 1);
    Step();
    EXPECT_TRUE(Near(At(*flat), {0.6f, 0, 0.8f}));  // no swing without a wave, no NaN
    Step(4);
    EXPECT_EQ(finished, 1);  // passed the target
}

TEST_F(TrajectoryTest, ABeamGrowsToItsTargetThenShrinksIntoIt) {
    auto beam = Add<ScaleTrajectory>({0, 0, 0}, {0, 0, 10});
    // The length at scale 1 is 2, so the scale is the current length / 2, and x takes scaleXRate
    // of that. Halfway the beam is 5 long: y and z are 2.5, x is 1.25, and its centre sits at 2.5.
    beam->lineInitLength = 2;
    beam->scaleXRate = 0.5f;
    beam->Start();
    EXPECT_EQ(beam->transform()->localScale(), Engine::Vector3(1, 1, 0));
    EXPECT_FLOAT_EQ(beam->totalTime, 1);
    Step(4);
    EXPECT_TRUE(Near(At(*beam), {0, 0, 2.5f}));
    EXPECT_TRUE(Near(beam->transform()->localScale(), {1.25f, 2.5f, 2.5f}));
    EXPECT_TRUE(Near(beam->transform()->forward(), {0, 0, -1}));  // faces the start
    Step(4);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Near(beam->transform()->localScale(), {2.5f, 5, 5}));

    // This starts a second flight in which the tail follows to the target. Halfway, the beam spans
    // 5 to 10, so its centre is at 7.5 and its scale matches the half-grown one. The end is
    // reported again, so one beam calls back twice.
    beam->StarDestroy();
    EXPECT_TRUE(beam->isShrinking());
    EXPECT_TRUE(beam->isRunning());
    Step(4);
    EXPECT_TRUE(Near(At(*beam), {0, 0, 7.5f}));
    EXPECT_TRUE(Near(beam->transform()->localScale(), {1.25f, 2.5f, 2.5f}));
    Step(4);
    EXPECT_EQ(finished, 2);

    auto plain = Add<ScaleTrajectory>({0, 0, 0}, {0, 0, 10});
    plain->hasDestroyAnimate = false;
    plain->linearSpeed = 0;  // no speed: the flight ends at its first step
    plain->Start();
    Step();
    EXPECT_EQ(finished, 3);
    // Without the shrinking there is no second flight: the report comes inside this call, with no
    // step after it.
    plain->StarDestroy();
    EXPECT_EQ(finished, 4);
}

TEST_F(TrajectoryTest, ACarriedCharacterIsHeldStillInFlightAndGetsItsSpeedBack) {
    auto unit = Make(30);
    unit->SetAnimationSpeed(1.5f);
    auto go = Engine::GameObject::Create("carrier");
    // The arc hangs under the unit whose animation speed it changes, which is why it is built here
    // and not by Add.
    go->transform()->SetParent(unit->transform());
    auto arc = go->AddComponent<ParabolaTrajectoryCanCon>();
    arc->startPosition = {0, 0, 0};
    arc->targetPosition = {10, 0, 0};
    arc->angleToInterpolate = 45;
    arc->set_HasChangeAnimate(true);
    arc->set_CallBack([&](const std::vector<Engine::Value>&) { ++finished; });
    Step();  // started: idle, the speed kept
    EXPECT_FALSE(arc->isRunning());
    unit->SetAnimationSpeed(1.5f);
    bool apexStep = false;
    arc->set_HighestCallBack([&](const std::vector<Engine::Value>&) { apexStep = true; });
    arc->StartAction();
    std::string speeds;
    for (int i = 0; i < 40 && arc->isRunning(); ++i) {
        // Cleared before each step, so that an A marks just the step in which the apex was
        // reported.
        apexStep = false;
        Step(1, 1.0 / 32);
        // One letter per step: A for the apex, 0 for a held animation, 1 for a playing one. A
        // hides the speed of its step.
        speeds += apexStep ? "A" : unit->GetAnimationSpeed() == 0 ? "0" : "1";
    }
    EXPECT_EQ(finished, 1);
    // Four steps playing, held still, playing at the apex, held, then back at the end.
    EXPECT_EQ(speeds.substr(0, 6), "111100");
    // Both searches also agree when there is no A at all; the next check rules that out.
    EXPECT_EQ(speeds.find('A'), speeds.rfind('A'));
    EXPECT_NE(speeds.find("0A0"), std::string::npos);
    EXPECT_FLOAT_EQ(unit->GetAnimationSpeed(), 1.5f);
    EXPECT_TRUE(Near(go->transform()->position(), {10, 0, 0}));
    EXPECT_FALSE(arc->enabled());
}

TEST_F(TrajectoryTest, LuaSetsAFlightUpAndHearsItsEnd) {
    auto p = Add<ParabolaTrajectory>({0, 0, 0}, {0, 0, 0});
    // This one is never started. It is here to show that a Lua list of nodes arrives in the C++
    // vector with its values.
    auto accel = Add<AccelTrajectory>({0, 0, 0}, {0, 0, 0});
    lua().SetGlobal("p", p);
    lua().SetGlobal("accel", accel);
    RunLua(lua(), R"(
        ends = 0
        p.startPosition = Vector3(0, 0, 0)
        p.targetPosition = Vector3(0, 0, 5)
        p.trajectoryType = ParabolaTrajectory.TrajectoryType.Linear
        p.linearSpeed = 20
        p.CallBack = function() ends = ends + 1 end
        p:Init()
        total = p.totalTime
        running = p.isRunning
        local n = AccelTrajectory.AddSpeedNode()
        n.timeNode = 0.5
        n.addSpeed = 3
        accel.addSpeedNodes = {n}
        nodes = #accel.addSpeedNodes
        accel.wave = 2
    )");
    // 5 units at speed 20 take 0.25 s, which is two steps of 0.125. The script's own callback
    // counts the end, so the result is read from the Lua global.
    EXPECT_DOUBLE_EQ(lua().GetGlobal<double>("total"), 0.25);
    EXPECT_TRUE(lua().GetGlobal<bool>("running"));
    EXPECT_EQ(lua().GetGlobal<int>("nodes"), 1);
    ASSERT_EQ(accel->addSpeedNodes.size(), 1u);
    EXPECT_FLOAT_EQ(accel->addSpeedNodes[0].addSpeed, 3);
    Step(2);
    EXPECT_EQ(lua().GetGlobal<int>("ends"), 1);
    EXPECT_TRUE(Near(At(*p), {0, 0, 5}));
}

}  // namespace
