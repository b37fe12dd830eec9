// What the effect base asks of a projectile: pause passed on to the trajectories of its moving
// objects, the two end flags set only when the effect has an end animation, and a clean start
// each time the visual is shown again.
#include "EffectFixture.h"

#include "effects/ParabolaTrajectory.h"
#include "effects/ProjectileBase.h"

namespace {

using Kiv::B3::Base::ParabolaTrajectory;
using Kiv::B3::Base::ProjectileBase;
using KivTest::EffectCatalogue;
using KivTest::EffectFixture;
using KivTest::RunLua;

// One flying object on a straight line.
class TestProjectile : public ProjectileBase {
public:
    int destroyed = 0;
    std::shared_ptr<Engine::GameObject> flying;

    bool IsFinished() const override { return false; }
    void SetStartPosition(const Engine::Vector3& p) override { _start = p; }
    void SetEndPosition(const Engine::Vector3& p) override {
        flying = Engine::GameObject::Create("flying");
        auto t = flying->AddComponent<ParabolaTrajectory>();
        t->SetTrajectoryType(1);
        t->startPosition = _start;
        t->targetPosition = p;
        t->Init();
    }
    void SetSpeed(float) override {}
    void Destroy() override {
        ++destroyed;
        if (flying) Engine::Destroy(flying);
        flying.reset();
    }
    std::vector<std::shared_ptr<Engine::GameObject>> GetPauseObject() override {
        return {flying, nullptr};
    }

private:
    Engine::Vector3 _start;
};

struct ProjectileBaseTest : EffectFixture {};

TEST_F(ProjectileBaseTest, TheEffectsPauseReachesTheFlightAndItsEndFlagsNeedAnEndAnimation) {
    auto effect = MakeEffect(210, EffectCatalogue::kFade);
    auto projectile = effect->visual()->AddComponent<TestProjectile>();
    effect->projectile = projectile;
    EXPECT_EQ(projectile->destroyed, 1);  // enabled: a clean start
    projectile->SetStartPosition({0, 0, 0});
    projectile->SetEndPosition({0, 0, 100});
    auto flight = projectile->flying->GetComponent<ParabolaTrajectory>();

    RunLua(lua(), "ObjectManager.Instance:GetObject(210):SetPauseState(true)");
    EXPECT_TRUE(projectile->IsPause());
    EXPECT_TRUE(flight->IsPause());
    Step(3);
    EXPECT_EQ(flight->transform()->position(), Engine::Vector3(0, 0, 0));
    effect->SetPauseState(false);
    Step(2);
    EXPECT_FLOAT_EQ(flight->transform()->position().z, 2.5f);

    effect->SetProjectleState(false);
    EXPECT_FALSE(projectile->IsEndChangeVisible());
    EXPECT_FALSE(projectile->IsEndDestroy());
    effect->SetProjectleState(true);
    EXPECT_TRUE(projectile->IsEndChangeVisible());
    EXPECT_TRUE(projectile->IsEndDestroy());

    // Hidden and shown again: destroyed each time, and it starts unpaused.
    projectile->SetPauseState(true);
    effect->visual()->SetActive(false);
    EXPECT_EQ(projectile->destroyed, 2);
    effect->visual()->SetActive(true);
    EXPECT_EQ(projectile->destroyed, 3);
    EXPECT_FALSE(projectile->IsPause());
    Engine::DestroyImmediate(projectile.get());

    // Without an end animation the flags stay as they are.
    auto plain = MakeEffect(211, EffectCatalogue::Cast({0, 0, 1, 0}));
    auto other = plain->visual()->AddComponent<TestProjectile>();
    plain->projectile = other;
    plain->SetProjectleState(false);
    EXPECT_TRUE(other->IsEndChangeVisible());
    EXPECT_TRUE(other->IsEndDestroy());
    Engine::DestroyImmediate(other.get());
    effect->Destroy();
    plain->Destroy();
}

}  // namespace
