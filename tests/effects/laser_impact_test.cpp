// The laser's impact: the particle systems on its children take their template children's start
// size times the hit scale, when made and whenever the scale changes, from a stored template or
// from a live object.
#include "ProjectileFixture.h"

#include "effects/ProjectileLaser.h"
#include "engine/render/ParticleSystem.h"

namespace {

using namespace Kiv::B3::Base;
using KivTest::ProjectileCatalogue;

constexpr const char* kSparks = "Assets/Effects/sparks.prefab";
constexpr const char* kSparkLaser = "Assets/Effects/spark_laser.prefab";

struct LaserImpactTest : KivTest::ProjectileFixture {
    void AddAssets(KivPack::BuildSet& set) override {
        ProjectileFixture::AddAssets(set);
        set.AddAsset(kSparks, "Engine.GameObject", R"({"name": "sparks", "children": [
            {"name": "big", "components": [{"type": "Engine.ParticleSystem",
                                            "fields": {"startSize": 0.5}}]},
            {"name": "plain"},
            {"name": "default", "components": [{"type": "Engine.ParticleSystem"}]}]})",
                     "assets/effects_assetbundle");
        set.AddAsset(kSparkLaser, "Engine.GameObject",
                     std::string(R"({"name": "visual", "components": [
            {"type": "Kiv.B3.Base.FlyEffectInfo"}, {"type": "Kiv.B3.Base.ProjectileLaser",
             "fields": {"_laserHeadPrefab": )") +
                         ProjectileCatalogue::Ref(ProjectileCatalogue::kHead) +
                         R"(, "_laserBodyPrefab": )" +
                         ProjectileCatalogue::Ref(ProjectileCatalogue::kLaserBody) +
                         R"(, "_laserHitPrefab": )" + ProjectileCatalogue::Ref(kSparks) + "}}]}",
                     "assets/effects_assetbundle");
    }
    static float StartSize(const std::shared_ptr<Engine::GameObject>& hit, size_t child) {
        auto ps = hit->transform()
                      ->children()[child]
                      ->gameObject()
                      ->GetComponent<Engine::ParticleSystem>();
        return ps ? ps->startSize.Evaluate(0.5f) : -1;
    }
};

TEST_F(LaserImpactTest, ImpactParticlesFollowTheHitScale) {
    MainCamera({0, 10, -10});
    auto effect = Fly(530, kSparkLaser, {0, 0, 0}, {0, 0, 4});
    auto* p = ProjectileOf<ProjectileLaser>(*effect);
    ASSERT_NE(p, nullptr);
    auto hit = p->hitObject();
    ASSERT_TRUE(Alive(hit));
    ASSERT_EQ(hit->transform()->children().size(), 3u);
    EXPECT_FLOAT_EQ(StartSize(hit, 0), 1);  // 0.5 x the default scale 2
    EXPECT_FLOAT_EQ(StartSize(hit, 1), -1);
    EXPECT_FLOAT_EQ(StartSize(hit, 2), 2);  // the template's own default 1 x 2

    p->SetHitScale(3);
    EXPECT_FLOAT_EQ(StartSize(hit, 0), 1.5f);
    EXPECT_FLOAT_EQ(StartSize(hit, 2), 3);
    p->SetHitScale(3);  // from the template, not from the sizes already scaled
    EXPECT_FLOAT_EQ(StartSize(hit, 0), 1.5f);

    // A live object as the impact template: its children give the sizes.
    auto live = Engine::GameObject::Create("liveSparks");
    auto child = Engine::GameObject::Create("one");
    child->transform()->SetParent(live->transform());
    child->AddComponent<Engine::ParticleSystem>()->set_startSizeConstant(0.25f);
    p->Destroy();
    p->_laserHitPrefab = live;
    p->SetEndPosition({0, 0, 4});
    ASSERT_TRUE(Alive(p->hitObject()));
    EXPECT_FLOAT_EQ(StartSize(p->hitObject(), 0), 0.75f);
    effect->Destroy();
}

}  // namespace
