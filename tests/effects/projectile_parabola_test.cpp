// One shot on an arc, carried by a flying effect on the battle clock: its landing raises the hit
// flag once (the effect's hit reaches Lua), the shadow follows on the ground, the impact shows at
// the end point, and the flight is cleared or kept by the end flags; a pooled visual flies again
// like new, and pause holds the flight.
#include "ProjectileFixture.h"

#include "effects/ProjectileParabola.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {

using Kiv::B3::Base::ParabolaTrajectory;
using Kiv::B3::Base::ProjectileParabola;
using KivTest::ProjectileCatalogue;
using KivTest::ProjectileFixture;
using KivTest::RunLua;

struct ProjectileParabolaTest : ProjectileFixture {};

TEST_F(ProjectileParabolaTest, AShotLandsOnceAndLeavesItsImpactForAMoment) {
    struct Case {
        const char* name;
        const char* path;
        Engine::Vector3 to;
        bool flightKept;  // the effect has an end animation: the end flags are cleared
        const char* got;
        bool impact;
    };
    const Case cases[] = {
        {"four units", ProjectileCatalogue::kShot, {0, 0, 4}, false, "6:1 6:2 6:3", true},
        // The hit starts the end animation, which ends the effect at once.
        {"kept flight", ProjectileCatalogue::kShotKept, {0, 0, 4}, true, "6:1 6:3", true},
        // Ended in the frame it was aimed: no landing step, but the flag still rises once.
        {"no distance", ProjectileCatalogue::kShot, {0, 0, 0}, false, "2:1 2:2 2:3", false},
    };
    int id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto effect = Fly(++id, c.path, {0, 0, 0}, c.to);
        auto* p = ProjectileOf<ProjectileParabola>(*effect);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->isHitPoint);
        EXPECT_FALSE(p->IsFinished());
        auto flying = p->flyingObject();
        auto shadow = p->shadowObject();
        ASSERT_TRUE(Alive(flying));
        ASSERT_TRUE(Alive(shadow));
        EXPECT_EQ(shadow->transform()->localScale(), Engine::Vector3(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(p->GetMainObject(), flying);

        std::shared_ptr<Engine::GameObject> impact;
        int hitsSeen = 0;
        bool wasHit = false;
        for (int frame = 1; frame <= 8; ++frame) {
            // The shadow takes the place the flight had when the projectile stepped.
            Engine::Vector3 ground = flying->transform()->position();
            ground.y = 0;
            Step();
            if (Alive(shadow)) {
                EXPECT_EQ(shadow->transform()->position(), ground) << frame;
            }
            hitsSeen += p->isHitPoint && !wasHit;
            wasHit = p->isHitPoint;
            if (!impact)
                for (auto& root : Engine::SceneManager::GetActiveScene().GetRootGameObjects())
                    if (root->name().find("piece") != std::string::npos &&
                        root->transform()->position() == c.to && root != shadow)
                        impact = root;
        }
        EXPECT_EQ(Got(), c.got);
        EXPECT_EQ(hitsSeen, 1);
        EXPECT_TRUE(p->IsFinished());
        EXPECT_FALSE(Alive(shadow));
        EXPECT_EQ(Alive(flying), c.flightKept);
        if (c.flightKept) {
            EXPECT_TRUE(flying->activeSelf());  // not hidden either
        }
        EXPECT_EQ(impact != nullptr, c.impact);
        if (impact) {
            EXPECT_TRUE(Alive(impact));
            Step(8);
            EXPECT_FALSE(Alive(impact));
        }
        effect->Destroy();
        Step();
        if (c.flightKept) {
            EXPECT_FALSE(Alive(flying));  // the visual's despawn clears it
        }
    }
}

TEST_F(ProjectileParabolaTest, APooledVisualFliesAgainLikeNewAndPauseHoldsTheFlight) {
    // Destroyed by Lua in mid-flight: the visual goes back to the pool with its flight cleared.
    auto first = Fly(320, ProjectileCatalogue::kShot, {0, 0, 0}, {0, 0, 4});
    auto visual = first->visual();
    auto* p = ProjectileOf<ProjectileParabola>(*first);
    auto oldFlight = p->flyingObject();
    Step(2);
    RunLua(lua(), "ObjectManager.Instance:GetObject(320):Destroy()");
    Step();
    EXPECT_FALSE(Alive(oldFlight));
    EXPECT_EQ(p->hitObject(), nullptr);

    Restart();
    auto second = Fly(321, ProjectileCatalogue::kShot, {0, 0, 0}, {0, 0, 4});
    ASSERT_EQ(second->visual(), visual);
    ASSERT_EQ(ProjectileOf<ProjectileParabola>(*second), p);
    ASSERT_TRUE(Alive(p->flyingObject()));
    Step(2);
    EXPECT_FLOAT_EQ(p->flyingObject()->transform()->position().z, 2);

    // The effect's pause reaches the projectile and its flight; both resume where they stood.
    RunLua(lua(), "ObjectManager.Instance:GetObject(321):SetPauseState(true)");
    EXPECT_TRUE(p->IsPause());
    EXPECT_TRUE(p->parabolaControl()->IsPause());
    Step(4);
    EXPECT_FLOAT_EQ(p->flyingObject()->transform()->position().z, 2);
    EXPECT_EQ(Got(), "");
    second->SetPauseState(false);
    Step(4);
    EXPECT_EQ(Got(), "10:1 10:2 10:3");
    second->Destroy();
}

TEST_F(ProjectileParabolaTest, WithoutAFlyingTemplateTheShotFliesItsOwnObject) {
    auto effect = Fly(330, ProjectileCatalogue::kShotOwn, {0, 0, 0}, {4, 0, 0});
    auto* p = ProjectileOf<ProjectileParabola>(*effect);
    EXPECT_EQ(p->flyingObject(), nullptr);
    ASSERT_EQ(p->parabolaControl(), effect->visual()->GetComponent<ParabolaTrajectory>().get());
    Step(2);
    EXPECT_FLOAT_EQ(effect->visual()->transform()->position().x, 2);
    Step(4);
    EXPECT_EQ(Got(), "6:1 6:2 6:3");
    effect->Destroy();
}

}  // namespace
