// The kinds that show a visual on or near a character for a time and report only their finish:
// a required character missing finishes at once, the cast at a world point, the chant that
// finishes when its delay runs out, the hit spark's offset, the scaled spark, the scene visual
// hidden for its delay, the warning marker; all driven from Lua on the battle clock.
#include "EffectFixture.h"

#include "effects/CastEffect.h"
#include "effects/HitEffect.h"
#include "effects/ScaleHitEffect.h"
#include "engine/math/Random.h"

namespace {

using namespace Kiv::B3::Base;
using KivTest::EffectFixture;
using KivTest::RunLua;

// A unit 2 wide, 3 high and 4 long.
class SizedSoldier : public KivTest::TestSoldier {
public:
    float GetWidth() const override { return 2; }
    float GetHeight() const override { return 3; }
    float GetLength() const override { return 4; }
};

constexpr const char* kCast = "Assets/Effects/a_cast.prefab";
constexpr const char* kChant = "Assets/Effects/a_chant.prefab";
constexpr const char* kChantLate = "Assets/Effects/a_chant_late.prefab";
constexpr const char* kHit = "Assets/Effects/a_hit.prefab";
constexpr const char* kScaleHit = "Assets/Effects/a_scalehit.prefab";
constexpr const char* kScene = "Assets/Effects/a_scene.prefab";
constexpr const char* kWarning = "Assets/Effects/a_warning.prefab";

struct AttachedEffectTest : EffectFixture {
    void SetUp() override {
        KivTest::RegisterTestKindOnce<SizedSoldier, KivTest::TestSoldier>(
            "Kiv.B3.Base.SizedSoldier");
        EffectFixture::SetUp();
        // Lua makes the effects, as the battle scripts do.
        RunLua(lua(), KivTest::kMakeEffect);
    }
    void AddAssets(KivPack::BuildSet& set) override {
        EffectFixture::AddAssets(set);
        auto add = [&set](const char* path, const char* record, const char* fields) {
            set.AddAsset(
                path, "Engine.GameObject",
                std::string(R"({"name": "attached", "components": [{"type": "Kiv.B3.Base.)") +
                    record + R"(", "fields": {)" + fields + "}}]}",
                "assets/effects_assetbundle");
        };
        add(kCast, "CastEffectInfo",
            R"("_useWorldPosition": true, "_offsetPosition": [0, 1, 0], "_startHitTime": 0.125,
               "_lifeTime": 0.25, "_endHitTime": 0.125)");
        add(kChant, "ChantEffectInfo", R"("_pointion": 1, "_endHitTime": 1)");
        add(kChantLate, "ChantEffectInfo", R"("_pointion": 1, "_delayTime": 0.25)");
        add(kHit, "HitEffectInfo",
            R"("_pointion": 1, "_minOffset": [0.5, 1, -0.5], "_maxOffset": [0.5, 1, -0.5],
               "_lifeTime": 0.25)");
        add(kScaleHit, "ScaleHitEffectInfo", R"("_pointion": 1, "_rotationAngle": 0)");
        add(kScene, "SceneEffectInfo", R"("_pointion": 10, "_delayTime": 0.25, "_lifeTime": 0.25)");
        add(kWarning, "EffectInfo", R"("_pointion": 10)");
    }
    void BindLua(Engine::LuaState& state) override {
        EffectFixture::BindLua(state);
        Engine::LuaClass<SizedSoldier>(state, "Kiv.B3.Base.SizedSoldier")
            .Base<KivTest::TestSoldier>();
    }
    std::shared_ptr<Effect> Make(const char* kind, int id, const char* path, int attacker,
                                 int target, const char* at = nullptr) {
        RunLua(lua(), std::string("MakeEffect('") + kind + "', " + std::to_string(id) + ", '" +
                          path + "', " + std::to_string(attacker) + ", " + std::to_string(target) +
                          (at ? std::string(", ") + at : "") + ")");
        return std::dynamic_pointer_cast<Effect>(ObjectManager::Instance().GetObject(id));
    }
    std::shared_ptr<SizedSoldier> Unit(int id, const Engine::Vector3& at) {
        auto unit = std::dynamic_pointer_cast<SizedSoldier>(
            ObjectManager::Instance().CreateObject(std::to_string(id), "SizedSoldier"));
        unit->Init(id);
        unit->transform()->set_position(at);
        return unit;
    }
};

TEST_F(AttachedEffectTest, AMissingRequiredCharacterFinishesAtOnce) {
    auto unit = Unit(1, {3, 0, 3});
    struct Case {
        const char* kind;
        const char* path;
        int attacker, target;
    };
    const Case cases[] = {
        {"ChantEffect", kChant, 0, 1},  // the chant needs its attacker
        {"HitEffect", kHit, 1, 0},      // the sparks need their target
        {"ScaleHitEffect", kScaleHit, 1, 0},
    };
    int id = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Restart();
        auto e = Make(c.kind, ++id, c.path, c.attacker, c.target);
        EXPECT_EQ(Got(), "0:3");
        EXPECT_TRUE(e->IsFinish());
        Step(3);
        EXPECT_EQ(Got(), "0:3");
        e->Destroy();
    }
    unit->Destroy();
}

TEST_F(AttachedEffectTest, TimedKindsFinishWhenTheirTimersRunOut) {
    auto attacker = Unit(1, {2, 0, 0});
    auto target = Unit(2, {6, 0, 0});
    struct Case {
        const char* name;
        const char* kind;
        const char* path;
        int attacker, target;
        const char* at;
        const char* got;
    };
    const Case cases[] = {
        // Without an attacker, at a world point: start-hit and life end in frames 1 and 2,
        // the end-hit wait in frame 3.
        {"cast at a point", "CastEffect", kCast, 0, 0, nullptr, "3:3"},
        // Only the delay counts (the record's end-hit wait is not taken).
        {"chant without delay", "ChantEffect", kChant, 1, 0, nullptr, "1:3"},
        {"chant with delay", "ChantEffect", kChantLate, 1, 0, nullptr, "2:3"},
        {"hit", "HitEffect", kHit, 1, 2, nullptr, "3:3"},
        // The delay runs out in frame 2, the life in frame 3.
        {"scene", "SceneEffect", kScene, 0, 0, "5, 0, 5", "4:3"},
    };
    int id = 610;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto e = Make(c.kind, ++id, c.path, c.attacker, c.target, c.at);
        Step(8);
        EXPECT_EQ(Got(), c.got);
        e->Destroy();
    }
    attacker->Destroy();
    target->Destroy();
}

TEST_F(AttachedEffectTest, EachKindPlacesItsVisual) {
    auto attacker = Unit(1, {2, 0, 0});
    auto target = Unit(2, {6, 0, 0});

    RunLua(lua(), "prepare = function(e) e:SetStartPosition(Vector3(1, 0, 1)) end");
    auto cast = Make("CastEffect", 620, kCast, 0, 0);
    RunLua(lua(), "prepare = nil");
    EXPECT_EQ(cast->visual()->transform()->position(), Engine::Vector3(1, 1, 1));

    // An offset range of one point always lands there.
    for (int id = 621; id < 624; ++id) {
        auto hit = Make("HitEffect", id, kHit, 1, 2);
        EXPECT_EQ(Effect::GetObjectBaseByGameObject(hit->visual().get()), target.get());
        EXPECT_EQ(hit->visual()->transform()->localPosition(), Engine::Vector3(0.5f, 1, -0.5f));
        hit->Destroy();
    }

    // Sized to the target; an angle of 0 draws from [0, 0), which is no turn.
    Engine::Random::InitState(7);
    auto spark = Make("ScaleHitEffect", 625, kScaleHit, 1, 2);
    EXPECT_EQ(spark->visual()->transform()->localScale(), Engine::Vector3(2, 3, 4));
    EXPECT_EQ(spark->visual()->transform()->localRotation(), Engine::Quaternion::identity());

    // Hidden while its delay runs, at the default position without an attacker.
    auto scene = Make("SceneEffect", 626, kScene, 0, 0, "5, 0, 5");
    EXPECT_EQ(scene->visual()->transform()->position(), Engine::Vector3(5, 0, 5));
    EXPECT_FALSE(scene->visual()->activeSelf());
    Step();
    EXPECT_FALSE(scene->visual()->activeSelf());
    Step();
    EXPECT_TRUE(scene->visual()->activeSelf());
    RunLua(lua(), "ObjectManager.Instance:GetObject(626):SetPosition(Vector3(1, 2, 3))");
    EXPECT_EQ(scene->visual()->transform()->position(), Engine::Vector3(1, 2, 3));

    for (auto& e : {cast, spark, scene}) e->Destroy();

    // The warning without an attacker stands at the target point; it never finishes by itself.
    Restart();
    auto warning = Make("EarlyWarningEffect", 627, kWarning, 0, 2);
    EXPECT_EQ(warning->visual()->transform()->position(), Engine::Vector3(6, 0, 0));
    RunLua(lua(), "ObjectManager.Instance:GetObject(627):SetEffectScale(2, 1, 2)");
    EXPECT_EQ(warning->visual()->transform()->localScale(), Engine::Vector3(2, 1, 2));
    Step(20);
    EXPECT_EQ(Got(), "");
    RunLua(lua(), "ObjectManager.Instance:GetObject(627):Destroy()");
    EXPECT_EQ(ObjectManager::Instance().GetObject(627), nullptr);

    attacker->Destroy();
    target->Destroy();
}

}  // namespace
