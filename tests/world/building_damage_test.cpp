// Building damage on models from real bundles: fire chosen by the HP Lua reports, damage layers
// once a key is set, the destruction effect under the ruin parent, the dying base, the hit
// reactions on the model, and the same members driven by a Lua script.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BuildingFixture.h"
#include "engine/core/GameObject.h"
#include "world/ExplodeEffectHolder.h"
#include "world/anim/BattleHitObject.h"
#include "world/anim/ExplodeMaterials.h"
#include "world/anim/ScaleGameObject.h"
#include "world/anim/ShakeGameObject.h"
#include "support/LuaScript.h"

namespace KivTest {
namespace {

using Kiv::B3::Base::Building;

constexpr const char* kFireLight = "Assets/Effects/fire_light.prefab";
constexpr const char* kFireHeavy = "Assets/Effects/fire_heavy.prefab";
constexpr const char* kFireEdge = "Assets/Effects/fire_edge.prefab";
constexpr const char* kBoom = "Assets/Effects/boom.prefab";
constexpr const char* kRubble = "Assets/Models/Rubble.prefab";
constexpr const char* kCrack = "Assets/Mat/crack.mat";

// Puts the effects, the rubble model and the crack material into a bundle of their own, then
// registers keys for them with the object manager. The tests refer to effects by these keys, while
// the die base is asked for by path.
class BuildingDamageTest : public BuildingFixture {
protected:
    void AddAssets(KivPack::BuildSet& set) override {
        // The base adds its own assets to the same set, so it must still be called or the building
        // models would be absent.
        BuildingFixture::AddAssets(set);
        const std::string bundle = "assets/damage_assetbundle";
        set.AddAsset(kFireLight, "Engine.GameObject", R"({"name": "FireLight"})", bundle);
        set.AddAsset(kFireHeavy, "Engine.GameObject", R"({"name": "FireHeavy"})", bundle);
        set.AddAsset(kFireEdge, "Engine.GameObject", R"({"name": "FireEdge"})", bundle);
        set.AddAsset(kBoom, "Engine.GameObject", R"({"name": "Boom"})", bundle);
        set.AddAsset(kRubble, "Engine.GameObject", R"({"name": "Rubble"})", bundle);
        set.AddAsset(kCrack, "Engine.Material", R"({"colors": {"_Color": [0, 0, 0, 1]}})", bundle);
    }
    void SetUp() override {
        BuildingFixture::SetUp();
        // The number is the highest whole HP percent at which that fire still burns. Registering a
        // key does not give it to a building; each test adds the keys it wants with
        // AddBurningEffectId.
        objects().AddBurningEffect("f30", 30, kFireLight);
        objects().AddBurningEffect("f60", 60, kFireHeavy);
        objects().AddBurningEffect("f99", 99, kFireEdge);
        objects().AddExplodeEffect("boom", kBoom);
        objects().AddExplodeConfigOneItem("cracks", kCrack, 50);
    }
    // The template's name (a spawned copy is "<name>(Clone)").
    static std::string Name(Engine::GameObject* go) {
        // "FireLight(Clone)" becomes "FireLight". A name without a bracket is kept whole, since
        // find then returns npos and substr takes everything; null becomes "none".
        return go ? go->name().substr(0, go->name().find('(')) : "none";
    }
    static std::string FireName(Building& b) { return Name(b.fire()); }
};

TEST_F(BuildingDamageTest, FireFollowsTheWholePercentThroughTheKeysInOrder) {
    struct Case {
        float hp;
        const char* fire;
    };
    // Keys are tried in the order they were added, 30 and then 60. At 50 % the 30 is too low and
    // 60 takes it; at 20 % the 30 already fits. The limits are inclusive, so 30 % is still light
    // and 60 % still heavy, and at 90 % no key fits.
    auto rising = MakeBuilding(1);
    rising->AddBurningEffectId("f30");
    rising->AddBurningEffectId("f60");
    std::shared_ptr<Engine::GameObject> heavy;
    for (const Case& c : {Case{0.5f, "FireHeavy"},
                          {0.2f, "FireLight"},
                          {0.3f, "FireLight"},
                          {0.6f, "FireHeavy"},
                          {0.9f, "none"},
                          {0.15f, "FireLight"}}) {
        rising->SetHpPercent(c.hp);
        EXPECT_EQ(FireName(*rising), c.fire) << c.hp;
        if (rising->fire()) {
            EXPECT_TRUE(rising->fire()->activeSelf());
            // Without the effect layer the fire sits on the building's node.
            EXPECT_EQ(rising->fire()->transform()->parent(), rising->transform());
        }
        // Holds the first heavy fire by shared pointer, so it can still be examined after other
        // fires have replaced it.
        if (c.hp == 0.5f) heavy = rising->fire()->shared();
    }
    // A replaced fire went back: off the building.
    EXPECT_NE(heavy->transform()->parent(), rising->transform());

    // Falling order: the first key at or above the percent wins, so 60 covers everything.
    auto falling = MakeBuilding(2);
    falling->AddBurningEffectId("f60");
    falling->AddBurningEffectId("f30");
    falling->SetHpPercent(0.2f);
    EXPECT_EQ(falling->curFireEffectId(), "f60");

    // 0.999 is 99 %, not 100.
    auto edge = MakeBuilding(3);
    // The percent is cut down, not rounded: 99.9 becomes 99 and still meets the key. Full HP is
    // 100, above every key, so both the fire and the current id are cleared.
    edge->AddBurningEffectId("f99");
    edge->SetHpPercent(0.999f);
    EXPECT_EQ(FireName(*edge), "FireEdge");
    edge->SetHpPercent(1);
    EXPECT_EQ(FireName(*edge), "none");
    EXPECT_EQ(edge->curFireEffectId(), std::nullopt);

    // Removed with the building's end, and its keys are forgotten.
    rising->SetHpPercent(0.1f);
    // Taken before the building leaves the scene, because fire() returns null afterwards and the
    // object could not be checked for having been detached.
    auto fire = rising->fire()->shared();
    rising->LeaveVideoScene();
    EXPECT_EQ(rising->fire(), nullptr);
    EXPECT_NE(fire->transform()->parent(), rising->transform());
}

TEST_F(BuildingDamageTest, DamageLayersComeWithAKeyAndLeaveWithTheModel) {
    auto plain = MakeBuilding(1);
    // Damage alone adds nothing: without an explode key the model gets no ExplodeMaterials
    // component.
    plain->SetHpPercent(0.1f);
    EXPECT_EQ(plain->explodeEffect(), nullptr);
    EXPECT_EQ(plain->GetModel()->GetComponent<Kiv::B3::Battle::ExplodeMaterials>(), nullptr);

    auto b = MakeBuilding(2);
    b->SetExplodeId("cracks");
    b->SetHpPercent(0.8f);
    auto* layers = b->explodeEffect();
    ASSERT_NE(layers, nullptr);
    // The layers sit on the model, not on the building's own object, so they have to be taken off
    // before the model can serve another building.
    EXPECT_EQ(layers->gameObject(), b->GetModel().get());
    b->SetHpPercent(0.3f);
    EXPECT_EQ(b->explodeEffect(), layers);  // one component per life

    // The pooled model goes back without this building's layers or reactions.
    b->PlayHitScale(0.9f, 0.9f, 0.9f, 0.9f, 1, 1, 1, 1, 1, 1);
    b->HitShakeEffect(0.05f, 0.3f, 0.2f);
    // Destroy takes the model away from the building, so it is held here. The Step that follows
    // lets the removal of the components complete before they are looked for.
    auto model = b->GetModel();
    b->Destroy();
    Step();
    EXPECT_EQ(model->GetComponent<Kiv::B3::Battle::ExplodeMaterials>(), nullptr);
    EXPECT_EQ(model->GetComponent<Kiv::BattleHitObject>(), nullptr);
    EXPECT_EQ(model->GetComponent<Kiv::B3::Battle::ShakeGameObject>(), nullptr);
}

TEST_F(BuildingDamageTest, DeathPutsOutTheFireAndLeavesTheBurstUnderTheRuins) {
    // This building has a fire but no explode effect, so its death must put out the fire and leave
    // the ruin parent empty. That also gives the next part a clean count.
    auto quiet = MakeBuilding(1);
    quiet->AddBurningEffectId("f60");
    quiet->SetHpPercent(0.1f);
    quiet->Dead();
    EXPECT_EQ(quiet->fire(), nullptr);
    auto ruin = objects().GetRuinGameObject();
    EXPECT_EQ(ruin->transform()->childCount(), 0);

    auto b = MakeBuilding(2);
    b->transform()->set_position({4, 0, 6});
    b->SetExplodeEffectId("boom");
    // The ruin id is only stored: the single child found under the ruin parent after the death is
    // the burst.
    b->SetRuinId("rubble");
    EXPECT_EQ(b->ruinId(), "rubble");
    b->Dead();
    ASSERT_EQ(ruin->transform()->childCount(), 1);
    Engine::GameObject* boom = ruin->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(Name(boom), "Boom");
    EXPECT_TRUE(boom->activeSelf());
    const auto p = boom->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 4);
    // The burst appears half a unit above the building's position, whose height is 0.
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_FLOAT_EQ(p.z, 6);
    ASSERT_NE(boom->GetComponent<Kiv::ExplodeEffectHolder>(), nullptr);

    // It outlasts the building and goes back after five battle seconds.
    b->Destroy();
    // Frames are 0.125 s, so 39 of them stop just short of five seconds and two more reach 5.125
    // s. The building is already destroyed by then, so the burst keeps its own time.
    Step(39);  // 4.875 s
    EXPECT_EQ(ruin->transform()->childCount(), 1);
    Step(2);
    EXPECT_EQ(ruin->transform()->childCount(), 0);
}

TEST_F(BuildingDamageTest, TheDyingBaseAndTheHitReactions) {
    auto b = MakeBuilding(1);
    b->transform()->set_position({2, 0, 3});
    b->CreateDieBase(kRubble);
    ASSERT_NE(b->dieBase(), nullptr);
    EXPECT_EQ(Name(b->dieBase()), "Rubble");
    // The die base has no parent and only copies the building's position, so it would not follow
    // the building around.
    EXPECT_EQ(b->dieBase()->transform()->parent(), nullptr);
    EXPECT_FLOAT_EQ(b->dieBase()->transform()->position().x, 2);
    b->ReleaseDieBase();
    EXPECT_EQ(b->dieBase(), nullptr);

    // The first settings stay: a 0.3 s shake is over after half a second whatever the second
    // call asked for.
    b->HitShakeEffect(0.05f, 0.3f, 0.2f);
    // Four frames are 0.5 s, longer than the 0.3 s shake.
    Step(4);
    auto* shake = b->GetModel()->GetComponent<Kiv::B3::Battle::ShakeGameObject>().get();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->isFinish());
    // The second call restarts the shake on the same component but keeps its first duration. Had
    // the 10 been taken over, the shake would still be running after another 0.5 s.
    b->HitShakeEffect(0.01f, 10, 1);
    EXPECT_FALSE(shake->isFinish());
    Step(4);
    EXPECT_TRUE(shake->isFinish());
    EXPECT_EQ(b->GetModel()->GetComponents<Kiv::B3::Battle::ShakeGameObject>().size(), 1u);

    b->HitScaleEffect(1, 1.1f, 2, 1, 0.5f);
    // Repeated hits must reuse the reaction component. A second one on the same model would scale
    // it at the same time as the first.
    b->HitScaleEffect(1, 2, 9, 1, 0.5f);
    EXPECT_EQ(b->GetModel()->GetComponents<Kiv::B3::Battle::ScaleGameObject>().size(), 1u);

    b->PlayHitScale(0.9f, 0.9f, 0.9f, 0.9f, 1, 1, 1, 1, 1, 1);
    b->PlayHitScale(0.9f, 0.9f, 0.9f, 0.9f, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(b->GetModel()->GetComponents<Kiv::BattleHitObject>().size(), 1u);
    // A new model: the squash does not stay on the old one.
    auto old = b->GetModel();
    // The old model is held across the swap, and the Step gives the component's removal time to
    // finish.
    b->Metamorphose(kHouse2);
    Step();
    EXPECT_EQ(old->GetComponent<Kiv::BattleHitObject>(), nullptr);
}

TEST_F(BuildingDamageTest, AScriptBurnsAndBreaksABuilding) {
    auto b = MakeBuilding(7);
    // At 0.25 the percent is 25, which fits the f30 key, so the light fire is expected.
    RunLua(lua(), R"(
        local b = ObjectManager.Instance:GetObject(7)
        b:SetExplodeId("cracks")
        b:AddBurningEffectId("f30")
        b:SetExplodeEffectId("boom")
        b:SetRuinId("r1")
        b:SetHpPercent(0.25)
        b:HitShakeEffect(0.05, 0.3, 0.2)
        b:HitScaleEffect(1, 1.1, 2, 1, 0.5)
        b:PlayHitScale(0.9, 0.9, 0.9, 0.9, 1, 1, 1, 1, 1, 1)
        b:CreateDieBase("Assets/Models/Rubble.prefab")
    )");
    EXPECT_EQ(FireName(*b), "FireLight");
    EXPECT_NE(b->explodeEffect(), nullptr);
    EXPECT_NE(b->dieBase(), nullptr);
    // The fire and the die base are removed by their own calls before OnDead, and OnDead then
    // leaves the one "boom" burst that is counted under the ruin parent.
    RunLua(lua(), R"(
        local b = ObjectManager.Instance:GetObject(7)
        b:RemoveFireEffect()
        b:ReleaseDieBase()
        b:RemoveHitObject()
        b:OnDead()
    )");
    EXPECT_EQ(b->fire(), nullptr);
    EXPECT_EQ(b->dieBase(), nullptr);
    EXPECT_EQ(objects().GetRuinGameObject()->transform()->childCount(), 1);
}

}  // namespace
}  // namespace KivTest
