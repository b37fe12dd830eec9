// The stretching kinds: a beam that grows to the target and shrinks into it before the effect
// finishes, a laser whose three pieces are re-aimed on every call and face the camera, and a fan
// opened level towards the target on the projectile's own object.
#include "ProjectileFixture.h"

#include "effects/ProjectileFan.h"
#include "effects/ProjectileLaser.h"
#include "effects/ProjectileScaleTrajectory.h"

namespace {

using namespace Kiv::B3::Base;
using KivTest::ProjectileCatalogue;
using KivTest::ProjectileFixture;

// Axes and scales come out of float rotation and normalising, so vectors match when they lie
// within 1e-4 of each other, not bit for bit.
bool Near(const Engine::Vector3& a, const Engine::Vector3& b) {
    return Engine::Vector3::Distance(a, b) < 1e-4f;
}

struct ProjectileBeamTest : ProjectileFixture {};

TEST_F(ProjectileBeamTest, TheBeamGrowsLandsAndShrinksBeforeTheEffectFinishes) {
    auto effect = Fly(500, ProjectileCatalogue::kBeam, {0, 0, 0}, {0, 0, 4});
    effect->shrinkAtEnd = true;
    auto* p = ProjectileOf<ProjectileScaleTrajectory>(*effect);
    ASSERT_NE(p, nullptr);
    auto head = p->headObject();
    ASSERT_TRUE(Alive(head));
    EXPECT_TRUE(Near(head->transform()->position(), {0, 0, 0}));
    // The head is stretched by its z scale to the whole distance as soon as the effect is aimed;
    // only the flying beam grows with the steps.
    EXPECT_TRUE(Near(head->transform()->localScale(), {1, 1, 4}));
    EXPECT_TRUE(Near(head->transform()->forward(), {0, 0, 1}));
    auto beam = p->flyingObject();
    ASSERT_TRUE(Alive(beam));
    EXPECT_EQ(p->GetMainObject(), beam);

    Step(2);
    EXPECT_FALSE(p->isHitPoint);
    EXPECT_TRUE(Near(beam->transform()->position(), {0, 0, 1}));  // the midpoint of 2 units
    Step(4);
    EXPECT_TRUE(p->isHitPoint);
    ASSERT_TRUE(Alive(p->hitObject()));
    EXPECT_TRUE(Near(p->hitObject()->transform()->position(), {0, 0, 4}));
    // Landed, the effect ends and lets the beam shrink into the target before it finishes.
    EXPECT_EQ(Got(), "6:1 6:2");
    EXPECT_TRUE(beam->activeSelf());
    // The far end now stays at z = 4 and the near end follows it in: after two steps 2 units are
    // left, from 2 to 4, with the midpoint at 3.
    Step(2);
    EXPECT_TRUE(Near(beam->transform()->position(), {0, 0, 3}));
    Step(4);
    EXPECT_EQ(Got(), "6:1 6:2 10:3");
    EXPECT_TRUE(p->IsFinished());
    effect->Destroy();
    Step();
    EXPECT_FALSE(Alive(beam));
    EXPECT_FALSE(Alive(head));
}

TEST_F(ProjectileBeamTest, ABeamToItsOwnStartAimsATenthAlongX) {
    auto effect = Fly(510, ProjectileCatalogue::kBeam, {1, 0, 1}, {1, 0, 1});
    auto* p = ProjectileOf<ProjectileScaleTrajectory>(*effect);
    // Start and end coincide, so there is no direction to look along. The end is moved from x = 1
    // to 1.1, which gives the head a length of 0.1 and a forward of +x.
    EXPECT_TRUE(Near(p->endPos(), {1.1f, 0, 1}));
    EXPECT_TRUE(Near(p->headObject()->transform()->localScale(), {1, 1, 0.1f}));
    EXPECT_TRUE(Near(p->headObject()->transform()->forward(), {1, 0, 0}));
    Step(3);
    EXPECT_TRUE(p->isHitPoint);
    effect->Destroy();
}

TEST_F(ProjectileBeamTest, TheLaserFacesTheCameraAndIsReAimedWithoutTouchingTheHitFlag) {
    // The camera has to exist before the effect is aimed, because the laser makes no pieces
    // without one.
    MainCamera({0, 10, -10});
    auto effect = Fly(520, ProjectileCatalogue::kLaser, {0, 0, 0}, {0, 0, 4});
    auto* p = ProjectileOf<ProjectileLaser>(*effect);
    ASSERT_NE(p, nullptr);
    // Its first aim cleans up first, and the clean-up raises the flag.
    EXPECT_TRUE(p->isHitPoint);
    Step();
    EXPECT_EQ(Got(), "1:1");
    auto head = p->headObject(), body = p->bodyObject(), hit = p->hitObject();
    ASSERT_TRUE(Alive(head) && Alive(body) && Alive(hit));
    EXPECT_TRUE(Near(head->transform()->forward(), {0, 0, 1}));
    EXPECT_TRUE(Near(body->transform()->position(), {0, 0, 2}));
    EXPECT_TRUE(Near(body->transform()->localScale(), {1, 1, 4}));
    EXPECT_TRUE(Near(body->transform()->forward(), {0, 0, -1}));
    // The body turns about its own length towards the camera. From its centre (0, 0, 2) the camera
    // lies at (0, 10, -12); without the part along z that leaves straight up.
    EXPECT_TRUE(Near(body->transform()->up(), {0, 1, 0}));
    // The hit piece sits a tenth of the way from the end point to the camera: (0, 0, 4) + (0, 10,
    // -14) / 10 = (0, 1, 2.6).
    EXPECT_TRUE(Near(hit->transform()->position(), {0, 1, 2.6f}));

    // The flag is lowered by hand, so a later aim that raised it again would show.
    p->isHitPoint = false;
    p->SetEndPosition({4, 0, 0});
    EXPECT_FALSE(p->isHitPoint);
    EXPECT_EQ(p->bodyObject(), body);
    // The head keeps its forward along +z here, although the beam now runs along +x.
    EXPECT_EQ(head->transform()->rotation(), Engine::Quaternion::identity());
    EXPECT_TRUE(Near(body->transform()->position(), {2, 0, 0}));
    EXPECT_TRUE(Near(body->transform()->localScale(), {1, 1, 4}));
    EXPECT_TRUE(Near(body->transform()->forward(), {-1, 0, 0}));
    // Seen from (2, 0, 0) and without the part along x, the camera lies at (0, 10, -10), so the up
    // axis has a y of about 0.71.
    EXPECT_GT(Engine::Vector3::Dot(body->transform()->up(), Engine::Vector3(0, 1, 0)), 0.5f);
    EXPECT_TRUE(Near(hit->transform()->position(), {3.6f, 1, -1}));
    EXPECT_EQ(p->GetMainObject(), nullptr);
    EXPECT_FALSE(p->IsFinished());

    p->Destroy();
    EXPECT_TRUE(p->isHitPoint);
    Step();
    EXPECT_FALSE(Alive(head) || Alive(body) || Alive(hit));
    effect->Destroy();
}

TEST_F(ProjectileBeamTest, TheLaserMakesNothingWithoutItsTemplatesACameraOrAfterItsSkill) {
    struct Case {
        const char* name;
        const char* path;
        bool camera, skillFinished;
    };
    const Case cases[] = {
        {"no camera", ProjectileCatalogue::kLaser, false, false},
        {"no body template", ProjectileCatalogue::kLaserBare, true, false},
        {"skill finished", ProjectileCatalogue::kLaser, true, true},
    };
    int id = 530;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first camera made stays for the cases after it, so the case without a camera has to
        // run first.
        if (c.camera && !camera) MainCamera({0, 10, -10});
        auto effect = Fly(++id, c.path, {0, 0, 0}, {0, 0, 4});
        auto* p = ProjectileOf<ProjectileLaser>(*effect);
        // Fly has already aimed the laser once. Clearing its pieces first means that whatever
        // exists afterwards was made by the aim below, under this case's conditions.
        p->Destroy();
        p->_skillFinished = c.skillFinished;
        p->SetEndPosition({0, 0, 4});
        EXPECT_EQ(p->headObject(), nullptr);
        EXPECT_EQ(p->bodyObject(), nullptr);
        EXPECT_EQ(p->hitObject(), nullptr);
        EXPECT_EQ(p->IsFinished(), c.skillFinished);
        effect->Destroy();
        Step();
    }
}

TEST_F(ProjectileBeamTest, TheFanOpensLevelOnTheProjectileAndIsReplacedByANewAim) {
    auto effect = Fly(540, ProjectileCatalogue::kFan, {0, 1, 0}, {3, 5, 4});
    auto* p = ProjectileOf<ProjectileFan>(*effect);
    ASSERT_NE(p, nullptr);
    // The end takes the start's height, 1 instead of 5. The direction is then (3, 0, 4) / 5 =
    // (0.6, 0, 0.8), with no tilt.
    EXPECT_TRUE(Near(p->endPos(), {3, 1, 4}));
    auto fan = p->GetMainObject();
    ASSERT_TRUE(Alive(fan));
    EXPECT_EQ(fan->transform()->parent(), effect->visual()->transform());
    EXPECT_EQ(fan->transform()->localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_TRUE(Near(fan->transform()->forward(), {0.6f, 0, 0.8f}));
    EXPECT_FALSE(p->IsFinished());

    p->SetEndPosition({-4, 0, 3});
    auto second = p->GetMainObject();
    ASSERT_NE(second, fan);
    EXPECT_TRUE(Near(second->transform()->forward(), {-0.8f, 0, 0.6f}));
    Step();
    EXPECT_FALSE(Alive(fan));
    EXPECT_TRUE(Alive(second));
    // Only the current fan is handed out for pausing; the replaced one must not linger in the
    // list.
    EXPECT_EQ(p->GetPauseObject(), std::vector<std::shared_ptr<Engine::GameObject>>{second});
    effect->Destroy();
    Step();
    EXPECT_FALSE(Alive(second));
}

}  // namespace
