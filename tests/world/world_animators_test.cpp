// The components that make world objects react, on models from real bundles and a frame-stepped
// clock: damage layers by HP threshold, the hit squash, the scale pulse, the shake, the keyframe
// players (driven from Lua) and the developer material switch.
#include <cmath>
#include <vector>

#include "CharacterFixture.h"
#include "engine/assets/Material.h"
#include "engine/math/Random.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/LuaScript.h"
#include "world/anim/BattleHitObject.h"
#include "world/anim/ExplodeMaterials.h"
#include "world/anim/GOAnimCtrlAlpha.h"
#include "world/anim/GOAnimCtrlScale.h"
#include "world/anim/ScaleGameObject.h"
#include "world/anim/ShakeGameObject.h"
#include "world/anim/TestChangeMat.h"

void KivLuaBindings_world_anim(Engine::LuaState& lua);

namespace {

using Engine::Vector3;
using Kiv::B3::Base::ObjectManager;
using KivTest::CharacterFixture;
using KivTest::TestSoldier;
using KivTest::WorldCatalogue;

constexpr const char* kRuin = "Assets/Models/Ruin.prefab";
constexpr const char* kDisc = "Assets/Models/Disc.prefab";
constexpr const char* kDamage1 = "Assets/Mat/damage1.mat";
constexpr const char* kDamage2 = "Assets/Mat/damage2.mat";
constexpr const char* kGlow = "Assets/Mat/glow.mat";

std::string Skinned(const std::string& mat) {
    return R"({"type": "Engine.SkinnedMeshRenderer", "fields": {"sharedMaterials": [{"asset": ")" +
           mat + R"(", "type": "Engine.Material"}]}})";
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Kinds for the developer switch: each answers one of the kind questions.
class TestKind : public TestSoldier {
public:
    bool hero = false, soldier = false, building = false;
    bool IsHero() const override { return hero; }
    bool IsSoldier() const override { return soldier; }
    bool IsBuilding() const override { return building; }
};

struct WorldAnimatorsTest : CharacterFixture {
    void SetUp() override {
        static const bool registered = [] {
            Engine::TypeRegistry::Get().Register<TestKind, TestSoldier>("Kiv.B3.Base.TestKind");
            return true;
        }();
        (void)registered;
        CharacterFixture::SetUp();
        KivLuaBindings_world_anim(lua());
        Engine::Random::InitState(7);
    }
    void AddAssets(KivPack::BuildSet& set) override {
        const char* bundle = "assets/mat_assetbundle";
        for (const char* name : {"bstone", "wood", "bark", "damage1", "damage2", "glow"})
            set.AddAsset(std::string("Assets/Mat/") + name + ".mat", "Engine.Material",
                         R"({"colors": {"_Color": [1, 1, 1, 1]}})", bundle);
        // Only "b1" qualifies for a damage layer: "b2"'s material and "roof"'s object do not
        // begin with "b", and "b3" is inactive.
        set.AddAsset(kRuin, "Engine.GameObject",
                     R"({"name": "Ruin", "children": [
              {"name": "b1", "components": [)" +
                         Skinned("Assets/Mat/bstone.mat") + R"(]},
              {"name": "b2", "components": [)" +
                         Skinned("Assets/Mat/wood.mat") + R"(]},
              {"name": "roof", "components": [)" +
                         Skinned("Assets/Mat/bark.mat") + R"(]},
              {"name": "b3", "active": false, "components": [)" +
                         Skinned("Assets/Mat/bstone.mat") + R"(]}]})",
                     "assets/models_assetbundle");
        // A range disc: grows in (state 0), shrinks out (1); fades out, and a broken one-key state.
        set.AddAsset(kDisc, "Engine.GameObject",
                     R"({"name": "Disc",
              "transform": {"scale": [10, 10, 1]},
              "components": [)" +
                         Skinned("Assets/Mat/glow.mat") + R"(,
                {"type": "GOAnimCtrlScale", "fields": {"stateList": [
                  [[0, 0.5], [1]], [[1, 0.25], [0.5, 0.25], [0]]]}},
                {"type": "GOAnimCtrlAlpha", "fields": {"stateList": [
                  [[0, 0.25], [1, 0.5], [0, 0]], [[0, 0.25], [1, 0], [0.5, 0.25], [0]], [[1]]]}}]})",
                     "assets/models_assetbundle");
        set.AddAsset("Assets/Models/Painted.prefab", "Engine.GameObject",
                     R"({"name": "Painted", "children": [{"name": "body", "components": [)" +
                         Skinned("Assets/Mat/bark.mat") + R"(]}]})",
                     "assets/models_assetbundle");
    }

    std::shared_ptr<Engine::GameObject> Spawn(const std::string& path) {
        auto go = WorldCatalogue::Spawn(path);
        go->transform()->set_position({0, 0, 0});
        return go;
    }
    static Engine::SkinnedMeshRenderer& RendererOf(Engine::GameObject& go,
                                                   const std::string& name) {
        Engine::Transform* t = name.empty() ? go.transform() : go.transform()->Find(name);
        return *t->gameObject()->GetComponent<Engine::SkinnedMeshRenderer>();
    }
    std::vector<std::string> Names(Engine::GameObject& go, const std::string& name) {
        std::vector<std::string> out;
        for (const auto& m : RendererOf(go, name).sharedMaterials) out.push_back(m->name());
        return out;
    }
    std::shared_ptr<Engine::Material> Load(const std::string& path) {
        return std::dynamic_pointer_cast<Engine::Material>(
            manager->SpawnRawResources(path, Engine::AssetTypes::Material()));
    }
};

TEST_F(WorldAnimatorsTest, DamageLayersFollowTheThresholdsOneAtATime) {
    auto& objects = ObjectManager::Instance();
    objects.AddExplodeConfigOneItem("tower", kDamage1, 70);
    objects.AddExplodeConfigOneItem("tower", kDamage2, 40);
    auto ruin = Spawn(kRuin);
    auto layers = ruin->AddComponent<Kiv::B3::Battle::ExplodeMaterials>();
    layers->SetConfig(objects.GetExplodeConfig("tower"));
    EXPECT_EQ(layers->curPercentage(), 70);

    layers->Check(80);
    EXPECT_EQ(Names(*ruin, "b1"), (std::vector<std::string>{"bstone"}));
    layers->Check(65);
    EXPECT_EQ(Names(*ruin, "b1"), (std::vector<std::string>{"bstone (Instance)", "damage1"}));
    for (const char* other : {"b2", "roof", "b3"})
        EXPECT_EQ(Names(*ruin, other).size(), 1u) << other;
    EXPECT_EQ(layers->curPercentage(), 40);
    layers->Check(65);  // the same HP again: nothing more
    EXPECT_EQ(Names(*ruin, "b1").size(), 2u);

    // The later threshold shows in the slot the first one took.
    layers->Check(35);
    EXPECT_EQ(Names(*ruin, "b1"), (std::vector<std::string>{"bstone (Instance)", "damage2"}));
    EXPECT_EQ(layers->materialList(), (std::vector{Load(kDamage2)}));
    EXPECT_TRUE(layers->isFinish());
    layers->Check(5);
    EXPECT_EQ(Names(*ruin, "b1").size(), 2u);
}

TEST_F(WorldAnimatorsTest, AFallPastTwoThresholdsTakesOnePerCheck) {
    auto& objects = ObjectManager::Instance();
    objects.AddExplodeConfigOneItem("wall", kDamage1, 70);
    objects.AddExplodeConfigOneItem("wall", kDamage2, 40);
    auto ruin = Spawn(kRuin);
    auto layers = ruin->AddComponent<Kiv::B3::Battle::ExplodeMaterials>();
    layers->SetConfig(objects.GetExplodeConfig("wall"));
    layers->Check(20);
    EXPECT_EQ(Names(*ruin, "b1").back(), "damage1");
    EXPECT_FALSE(layers->isFinish());
    layers->Check(20);
    EXPECT_EQ(Names(*ruin, "b1").back(), "damage2");
    EXPECT_TRUE(layers->isFinish());

    // Without thresholds nothing is ever added.
    auto bare = Spawn(kRuin);
    auto none = bare->AddComponent<Kiv::B3::Battle::ExplodeMaterials>();
    none->SetConfig(Kiv::B3::Base::ExplodeConfig{});
    EXPECT_TRUE(none->isFinish());
    none->Check(0);
    EXPECT_EQ(Names(*bare, "b1").size(), 1u);
}

TEST_F(WorldAnimatorsTest, AFirstLayerThatDoesNotLoadLayersNoRenderer) {
    auto& objects = ObjectManager::Instance();
    objects.AddExplodeConfigOneItem("gate", kDamage1, 70);
    objects.AddExplodeConfigOneItem("gate", kDamage2, 40);
    auto ruin = Spawn(kRuin);
    auto layers = ruin->AddComponent<Kiv::B3::Battle::ExplodeMaterials>();
    layers->SetConfig(objects.GetExplodeConfig("gate"));
    Kiv::ResourceManager::settings().useAssetBundle = [] { return false; };  // nothing loads
    layers->Check(65);
    Kiv::ResourceManager::settings().useAssetBundle = nullptr;
    EXPECT_EQ(log->Count(std::string("can't find material ") + kDamage1), 1);
    for (const char* name : {"b1", "b2", "roof", "b3"})
        EXPECT_EQ(Names(*ruin, name).size(), 1u) << name;
    EXPECT_TRUE(layers->materialList().empty());
    // The threshold is spent all the same; a later one has no layer to show in.
    EXPECT_TRUE(layers->isInit());
    EXPECT_EQ(layers->curPercentage(), 40);
    layers->Check(35);
    EXPECT_EQ(Names(*ruin, "b1").size(), 1u);
    EXPECT_TRUE(layers->isFinish());
}

TEST_F(WorldAnimatorsTest, HitSquashEasesThroughItsKeyScalesBackToRest) {
    auto go = Engine::GameObject::Create("hit");
    auto hit = go->AddComponent<Kiv::BattleHitObject>();
    hit->Play();
    const double dt = 1.0 / 64;
    Step(1, dt);
    // The first play eases from (0, 0, 0): the clamps hold it at the rest side of the squash.
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 0.8f, 1));
    float widest = 0, tallest = 0;
    int frames = 1;
    for (; hit->mEnable && frames < 200; ++frames) {
        Step(1, dt);
        const Vector3 s = go->transform()->localScale();
        ASSERT_TRUE(Finite(s));
        widest = std::max(widest, s.x);
        tallest = std::max(tallest, s.y);
    }
    EXPECT_FLOAT_EQ(widest, 1.2f);
    EXPECT_FLOAT_EQ(tallest, 1.2f);
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(hit->mStep, 4);
    // Within the phase times (a frame per change of phase): the easing reaches keys early.
    EXPECT_LE(frames * dt, 0.1 + 0.166 + 0.333 + 0.4 + 5 * dt);

    // A second play eases on from where the first one left the animated scale.
    hit->Play();
    Step(1, dt);
    const Vector3 s = go->transform()->localScale();
    EXPECT_GT(s.x, 1);
    EXPECT_LT(s.x, 1.2f);
    EXPECT_GT(s.y, 0.8f);
}

TEST_F(WorldAnimatorsTest, AHitPhaseEndingExactlyOnAFrameLandsOnItsKeyScale) {
    auto go = Engine::GameObject::Create("hit");
    auto hit = go->AddComponent<Kiv::BattleHitObject>();
    // Phases of one frame each; the squash keeps x and z at 0, the eased change of which is 0.
    hit->PlayP(0.125f, 0.125f, 0.125f, 0.125f, 0, 0, 0.8f, 1.2f, 1.1f, 0.9f);
    Step(1);
    EXPECT_EQ(go->transform()->localScale(), Vector3(0, 0.8f, 0));
    EXPECT_EQ(hit->mScale, Vector3(0, 0.8f, 0));
    for (int i = 0; i < 8 && hit->mEnable; ++i) {
        Step(1);
        ASSERT_TRUE(Finite(go->transform()->localScale()));
        ASSERT_TRUE(Finite(hit->mScale));
    }
    EXPECT_FALSE(hit->mEnable);
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(WorldAnimatorsTest, ScalePulsesSwingWithDampedAmplitudeAndStandAtTheStart) {
    struct Case {
        float start, end;
        // Far ends of the two swings, then the returns past the start.
        float far1Lo, far1Hi, far2Lo, far2Hi;
    };
    const Case cases[] = {
        {1, 1.01f, 1.01f, 1.0112f, 1.005f, 1.0062f},
        // Shrinking mirrors growing: a full first swing, then half of it.
        {1, 0.99f, 0.9888f, 0.99f, 0.9938f, 0.995f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        auto go = Engine::GameObject::Create("pulse");
        auto pulse = go->AddComponent<Kiv::B3::Battle::ScaleGameObject>();
        pulse->SetConfigByParam(c.start, c.end, 2, 0.001f, 0.5f);
        pulse->Play();
        const bool growing = c.end > c.start;
        std::vector<float> turns;  // the values at which the direction changed
        float prev = 1, dir = growing ? 1.f : -1.f;
        int frames = 0;
        for (; !pulse->isFinish() && frames < 200; ++frames) {
            Step();
            const float v = go->transform()->localScale().x;
            const float d = v > prev ? 1.f : -1.f;
            if (d != dir && !pulse->isFinish()) turns.push_back(prev);
            dir = d;
            prev = v;
        }
        ASSERT_TRUE(pulse->isFinish());
        ASSERT_EQ(turns.size(), 3u);
        EXPECT_TRUE(turns[0] >= std::min(c.far1Lo, c.far1Hi) &&
                    turns[0] <= std::max(c.far1Lo, c.far1Hi))
            << turns[0];
        EXPECT_TRUE(growing ? turns[1] < c.start : turns[1] > c.start) << turns[1];
        EXPECT_TRUE(turns[2] >= std::min(c.far2Lo, c.far2Hi) &&
                    turns[2] <= std::max(c.far2Lo, c.far2Hi))
            << turns[2];
        EXPECT_EQ(go->transform()->localScale(), Vector3(c.start, c.start, c.start));
        EXPECT_EQ(pulse->curTimes(), 2);
    }
}

TEST_F(WorldAnimatorsTest, APulseStartedDuringAPulseContinuesFromTheRunningValue) {
    auto go = Engine::GameObject::Create("pulse");
    auto pulse = go->AddComponent<Kiv::B3::Battle::ScaleGameObject>();
    pulse->SetConfigByParam(1, 1.01f, 2, 0.001f, 0.5f);
    pulse->Play();
    Step(15);  // on the way back from the first swing
    ASSERT_EQ(pulse->curTimes(), 0);
    const float running = go->transform()->localScale().x;
    go->transform()->set_localScale({3, 3, 3});  // ignored: the pulse keeps its own value
    pulse->Play();
    Step();
    EXPECT_NEAR(go->transform()->localScale().x, running - 0.001f, 1e-6f);
    // The inspector switch starts one too.
    pulse->_selectTest = true;
    Step();
    EXPECT_FALSE(pulse->_selectTest);
    EXPECT_FALSE(pulse->isFinish());
}

TEST_F(WorldAnimatorsTest, ShakeJoltsAroundTheRestPositionThenRestsThere) {
    auto go = Engine::GameObject::Create("shake");
    go->transform()->set_position({3, 2, 5});
    auto shake = go->AddComponent<Kiv::B3::Battle::ShakeGameObject>();
    shake->SetConfigByParam(0.001f, 0.5f, 0.1f);  // a jolt every frame for half a second
    shake->Play();
    std::vector<Vector3> seen;
    for (int i = 0; i < 4; ++i) {
        Step();
        seen.push_back(go->transform()->position());
        if (i == 1) shake->Play();  // keeps the first rest position
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        const Vector3 p = seen[i];
        EXPECT_FLOAT_EQ(p.y, 2);
        EXPECT_LE(std::hypot(p.x - 3, p.z - 5), 0.1f + 1e-6f);
        EXPECT_NE(p, Vector3(3, 2, 5));
        if (i) {
            EXPECT_NE(p, seen[i - 1]);
        }
    }
    EXPECT_EQ(shake->orgPos(), Vector3(3, 2, 5));
    // The second play started the time again: 0.5 s since then is not past the shake time.
    Step(2);
    EXPECT_FALSE(shake->isFinish());
    Step();
    EXPECT_TRUE(shake->isFinish());
    EXPECT_EQ(go->transform()->position(), Vector3(3, 2, 5));
}

TEST_F(WorldAnimatorsTest, ScaleKeyframesGrowTheDiscFromItsOwnScale) {
    auto disc = Spawn(kDisc);
    auto scale = disc->GetComponent<GOAnimCtrlScale>();
    ASSERT_TRUE(scale);
    scale->Play(0);
    EXPECT_EQ(disc->transform()->localScale(), Vector3(0, 0, 0));
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        Step(1, 0.375);
        xs.push_back(disc->transform()->localScale().x);
    }
    // Clamped at the last key: 0.75 s of a 0.5 s segment stands at the end.
    EXPECT_EQ(xs, (std::vector<float>{7.5f, 10, 10}));
    EXPECT_EQ(disc->transform()->localScale(), Vector3(10, 10, 10));
    EXPECT_FALSE(scale->isPlay());

    // Shrinking out takes its factors of the scale the state starts from.
    scale->Play(1);
    Step(2);
    EXPECT_EQ(disc->transform()->localScale(), Vector3(5, 5, 5));
    Step(2);
    EXPECT_EQ(disc->transform()->localScale(), Vector3(0, 0, 0));
    EXPECT_FALSE(scale->isPlay());
    scale->Play(5);
    EXPECT_EQ(log->Count("GOAnimCtrlScale: no state 5"), 1);
}

TEST_F(WorldAnimatorsTest, LuaPlaysAlphaKeyframesWithACallback) {
    auto disc = Spawn(kDisc);
    lua().SetGlobal("alpha", disc->GetComponent<GOAnimCtrlAlpha>());
    KivTest::RunLua(lua(), R"(
        calls = 0
        alpha:Play(0, function() calls = calls + 1 end)
    )");
    auto shared = Load(kGlow);
    std::vector<float> seen;
    for (int i = 0; i < 7; ++i) {
        Step();
        seen.push_back(RendererOf(*disc, "").sharedMaterials[0]->GetColor("_Color")[3]);
    }
    // In over 0.25 s, out over 0.5 s; each segment starts from its own first alpha.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1, 0.75f, 0.5f, 0.25f, 0, 0}));
    EXPECT_EQ(lua().GetGlobal<int>("calls"), 1);
    EXPECT_EQ(shared->GetColor("_Color"), (Engine::Material::Color{1, 1, 1, 1}));  // own copy

    // A keyframe of no duration is passed at once; a play without a function keeps the last.
    KivTest::RunLua(lua(), "alpha:Play(1)");
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        Step();
        seen.push_back(RendererOf(*disc, "").sharedMaterials[0]->GetColor("_Color")[3]);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1, 0.5f, 0.25f}));
    EXPECT_EQ(lua().GetGlobal<int>("calls"), 2);

    // One keyframe is no state; enabling the object again stops a play.
    KivTest::RunLua(lua(), "alpha:Play(2, function() calls = calls + 10 end)");
    EXPECT_EQ(log->Count("ainelist 至少有两个entry"), 1);
    Step(4);
    EXPECT_EQ(lua().GetGlobal<int>("calls"), 2);
    KivTest::RunLua(lua(), "alpha:Play(0, nil)");
    Step();
    disc->SetActive(false);
    disc->SetActive(true);
    EXPECT_FALSE(disc->GetComponent<GOAnimCtrlAlpha>()->isPlay());
    Step(8);
    EXPECT_EQ(lua().GetGlobal<int>("calls"), 2);
}

TEST_F(WorldAnimatorsTest, TheDeveloperSwitchReMaterialsOneKindOfCharacter) {
    auto make = [&](int id, bool soldier, bool building) {
        auto unit = std::dynamic_pointer_cast<TestKind>(
            ObjectManager::Instance().CreateObject(std::to_string(id), "TestKind"));
        unit->modelPath = "Assets/Models/Painted.prefab";
        unit->soldier = soldier;
        unit->building = building;
        unit->Init(id);
        return unit;
    };
    auto soldier = make(1, true, false);
    auto building = make(2, false, true);
    auto body = [](TestKind& k) { return RendererOf(*k.GetModel(), "body").sharedMaterial(); };
    auto bark = body(*soldier);

    auto go = Engine::GameObject::Create("switch");
    auto sw = go->AddComponent<Kiv::B3::Base::TestChangeMat>();
    lua().SetGlobal("switch", sw);
    KivTest::RunLua(lua(), "switch:ChangeType(2)");  // buildings
    sw->actionChangeMat = true;                      // no path: nothing
    Step();
    EXPECT_FALSE(sw->actionChangeMat);
    EXPECT_EQ(body(*building), bark);

    sw->matPath = kGlow;
    sw->actionChangeMat = true;
    Step();
    EXPECT_EQ(body(*building), Load(kGlow));
    EXPECT_EQ(body(*soldier), bark);

    // Soldiers now; one left the registry before the switch acts.
    auto other = make(3, true, false);
    sw->ChangeType(static_cast<int>(Kiv::B3::Base::TestChangeMat::ChangeTypes::Soldier));
    soldier->Destroy();
    sw->actionChangeMat = true;
    Step();
    EXPECT_EQ(body(*other), Load(kGlow));
}

}  // namespace
