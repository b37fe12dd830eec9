// A volley of shots from one start to one end point on engine time: shots leave every interval,
// each landing is counted (and reported by the effect to Lua), each shot is removed half a second
// after it landed, and the volley clears itself once every shot is done.
#include "ProjectileFixture.h"

#include "effects/MutilProjectileParabola.h"

namespace {

using Kiv::B3::Base::MutilProjectileParabola;
using KivTest::ProjectileCatalogue;
using KivTest::ProjectileFixture;

struct ProjectileVolleyTest : ProjectileFixture {};

TEST_F(ProjectileVolleyTest, ThreeShotsLandAreCountedAndAreRemovedAfterTheirWait) {
    auto effect = Fly(400, ProjectileCatalogue::kVolley, {0, 0, 0}, {0, 0, 4});
    auto* p = ProjectileOf<MutilProjectileParabola>(*effect);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetMainObject(), nullptr);
    // Per frame: shots launched, landings counted, shots done, shots in the air or waiting.
    std::string trace;
    std::vector<std::shared_ptr<Engine::GameObject>> flights;
    for (int frame = 1; frame <= 20; ++frame) {
        Step();
        if (auto main = p->GetMainObject(); main && (flights.empty() || flights.back() != main))
            flights.push_back(main);
        trace += std::to_string(p->curPlayingCount()) + std::to_string(p->hitPointCount) +
                 std::to_string(p->curFinishCount()) + std::to_string(p->runningItems().size()) +
                 " ";
    }
    // Shots leave at frames 1, 3 and 5 and land four frames later; a landing ends that frame's
    // step, so the earlier shots' waits skip it.
    EXPECT_EQ(trace,
              "1001 1001 2002 2002 3003 3103 3103 3203 3203 3303 3303 3312 3321 3330 3330 3330 "
              "3330 3330 3330 3330 ");
    EXPECT_FALSE(p->isHitPoint);
    EXPECT_EQ(flights.size(), 3u);
    for (auto& f : flights) EXPECT_FALSE(Alive(f));
    EXPECT_EQ(Got(), "7:1 9:1 11:1 15:2 15:3");
    effect->Destroy();
    Step();

    // Taken again from the pool, the volley starts from zero.
    Restart();
    auto again = Fly(401, ProjectileCatalogue::kVolley, {0, 0, 0}, {0, 0, 4});
    ASSERT_EQ(ProjectileOf<MutilProjectileParabola>(*again), p);
    EXPECT_EQ(p->hitPointCount, 0);
    Step(15);
    EXPECT_EQ(Got(), "7:1 9:1 11:1 15:2 15:3");
    again->Destroy();
}

TEST_F(ProjectileVolleyTest, AVolleyOfNoShotsIsDoneInItsFirstFrame) {
    auto effect = Fly(410, ProjectileCatalogue::kVolleyNone, {0, 0, 0}, {0, 0, 4});
    auto* p = ProjectileOf<MutilProjectileParabola>(*effect);
    Step(3);
    EXPECT_EQ(p->curPlayingCount(), 0);
    EXPECT_TRUE(p->runningItems().empty());
    EXPECT_EQ(Got(), "1:2 1:3");
    effect->Destroy();
}

}  // namespace
