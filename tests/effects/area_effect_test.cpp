// Area effects on the battle clock, driven from Lua: the ground area that hits on its beats, the
// box and the beam that report the characters standing in their trigger volumes (real colliders,
// the engine's trigger pass), and the rain whose items fly their arcs and report where they land.
#include "EffectFixture.h"

#include "effects/EndBoxEffect.h"
#include "effects/EndBoxLaserEffect.h"
#include "effects/EndEffect.h"
#include "effects/EndFireRainEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/math/Random.h"

namespace {

using namespace Kiv::B3::Base;
using KivTest::EffectFixture;
using KivTest::RunLua;

constexpr const char* kBox0 = "Assets/Effects/box_beat0.prefab";
constexpr const char* kBox1 = "Assets/Effects/box_beat1.prefab";
constexpr const char* kBoxAim = "Assets/Effects/box_aim.prefab";
constexpr const char* kBeam = "Assets/Effects/beam_box.prefab";
constexpr const char* kDrop = "Assets/Effects/drop.prefab";
constexpr const char* kSplash = "Assets/Effects/splash.prefab";
constexpr const char* kRing = "Assets/Effects/ring.prefab";
constexpr const char* kRain = "Assets/Effects/rain.prefab";
constexpr const char* kRainOne = "Assets/Effects/rain_one.prefab";
constexpr const char* kRainShort = "Assets/Effects/rain_short.prefab";
constexpr const char* kRainDry = "Assets/Effects/rain_dry.prefab";
constexpr const char* kRainNoPoints = "Assets/Effects/rain_nopoints.prefab";
constexpr const char* kRainDisc = "Assets/Effects/rain_disc.prefab";

std::string Ref(const char* path) {
    return std::string(R"({"asset": ")") + path + R"(", "type": "Engine.GameObject"})";
}

// An area record with these values (multiples of 1/8 s, except the life of the beat example).
struct Area {
    float beat, startHit, life, delay, endHit;
};

std::string AreaPath(const Area& a) {
    char name[112];
    std::snprintf(name, sizeof name, "Assets/Effects/area_%g_%g_%g_%g_%g.prefab", a.beat,
                  a.startHit, a.life, a.delay, a.endHit);
    return name;
}

const Area kAreas[] = {
    {0.5f, 0, 1.2f, 0, 0}, {0, 0, 0.25f, 0, 0},     {0.25f, 0.25f, 0.25f, 0, 0.25f},
    {0, 0, 0, 0.25f, 0},   {1, 0, 0.5f, 0, 0.125f},
};

std::string AreaFields(const Area& a) {
    char fields[200];
    std::snprintf(fields, sizeof fields,
                  R"("_pointion": 10, "_beat": %g, "_startHitTime": %g, "_lifeTime": %g,)"
                  R"( "_delayTime": %g, "_endHitTime": %g)",
                  a.beat, a.startHit, a.life, a.delay, a.endHit);
    return fields;
}

struct AreaEffectTest : EffectFixture {
    void SetUp() override {
        EffectFixture::SetUp();
        // Lua makes the effects and keeps every hit's parameters.
        RunLua(lua(), R"(
            params = {}
            onCallback = function(cb)
                if cb.callbackId == 1 then
                    params[#params + 1] = cb.parameters and table.concat(cb.parameters, ",") or "-"
                end
            end
            function Params() local s = table.concat(params, " ") params = {} return s end
        )");
        RunLua(lua(), KivTest::kMakeEffect);
    }
    void AddAssets(KivPack::BuildSet& set) override {
        EffectFixture::AddAssets(set);
        auto add = [&set](const char* path, const std::string& json) {
            set.AddAsset(path, "Engine.GameObject", json, "assets/effects_assetbundle");
        };
        for (const Area& a : kAreas) {
            add(AreaPath(a).c_str(), R"({"name": "area", "components": [{"type":
                "Kiv.B3.Base.EndEffectInfo", "fields": {)" +
                                         AreaFields(a) + "}}]}");
        }
        // A box 4 wide around its centre, its volume on a child.
        auto box = [&add](const char* path, const std::string& fields) {
            add(path, R"({"name": "box", "components": [{"type": "Kiv.B3.Base.EndEffectInfo",
                "fields": {"_pointion": 10, )" +
                          fields + R"(}}],
                "children": [{"name": "volume", "components": [
                    {"type": "Kiv.B3.Base.ColliderListener"},
                    {"type": "Engine.BoxCollider", "fields": {"isTrigger": true,
                                                              "size": [4, 2, 4]}}]}]})");
        };
        box(kBox0, R"("_beat": 0, "_lifeTime": 1)");
        box(kBox1, R"("_beat": 1, "_lifeTime": 2.5)");
        box(kBoxAim, R"("_beat": 0, "_lifeTime": 1, "_isRotationToTarget": true)");
        // A beam 10 long and 1 wide, from 1 unit ahead of its origin.
        add(kBeam, R"({"name": "beam", "components": [
            {"type": "Kiv.B3.Base.EndEffectInfo", "fields": {"_pointion": 10, "_beat": 0.25,
                                                              "_lifeTime": 0.5}},
            {"type": "Kiv.B3.Base.ColliderListener"},
            {"type": "Engine.BoxCollider", "fields": {"isTrigger": true, "center": [0, 0, 6],
                                                      "size": [1, 2, 10]}}]})");
        // Items fall 2 units at 1 unit a frame.
        add(kDrop, R"({"name": "drop", "components": [{"type": "Kiv.B3.Base.ParabolaTrajectory",
            "fields": {"trajectoryType": 1, "linearSpeed": 8}}]})");
        add(kSplash, R"({"name": "splash"})");
        add(kRing, R"({"name": "ring"})");
        auto rain = [&add](const char* path, const std::string& fields, bool items = true) {
            std::string refs = items ? R"(, "_fireRain": )" + Ref(kDrop) + R"(, "_endEffect": )" +
                                           Ref(kSplash) + R"(, "_circleEffect": )" + Ref(kRing)
                                     : std::string();
            add(path, R"({"name": "rain", "components": [{"type":
                "Kiv.B3.Base.EndFireRainEffectInfo", "fields": {"_offsetPosition": [0, 2, 0], )" +
                          fields + refs + "}}]}");
        };
        rain(kRain, R"("_random": false, "_positions": [[1, 0], [2, 0], [3, 0]], "_beat": 0.25,
                       "_lifeTime": 1, "_endHitTime": 0.25)");
        rain(kRainOne, R"("_random": false, "_positions": [[0, 0]], "_lifeTime": 0)");
        rain(kRainShort, R"("_random": false, "_positions": [[0, 0]], "_beat": 2,
                            "_lifeTime": 3, "_endHitTime": 0.125)");
        rain(kRainDry, R"("_lifeTime": 1)", false);
        rain(kRainNoPoints, R"("_random": false, "_lifeTime": 1)");
        rain(kRainDisc, R"("_radius": 2, "_beat": 0.125, "_lifeTime": 2)");
    }

    std::shared_ptr<Effect> Make(const char* kind, int id, const std::string& path, int attacker,
                                 int target, const char* at = nullptr) {
        RunLua(lua(), std::string("MakeEffect('") + kind + "', " + std::to_string(id) + ", '" +
                          path + "', " + std::to_string(attacker) + ", " + std::to_string(target) +
                          (at ? std::string(", ") + at : "") + ")");
        return std::dynamic_pointer_cast<Effect>(ObjectManager::Instance().GetObject(id));
    }
    // A unit with a body one unit across.
    std::shared_ptr<KivTest::TestSoldier> Unit(int id, const Engine::Vector3& at) {
        auto unit = CharacterFixture::Make(id);
        unit->transform()->set_position(at);
        unit->gameObject()->AddComponent<Engine::BoxCollider>();
        return unit;
    }
    std::string Params() { return lua().Eval<std::string>("return Params()"); }
};

TEST_F(AreaEffectTest, TheGroundAreaHitsWhenItsLifeStartsThenOnEachBeat) {
    struct Case {
        Area area;
        const char* got;
    };
    const Case cases[] = {
        // Beats at 0, 0.5 and 1 s of life; the life is over in frame 10, the end in frame 11.
        {kAreas[0], "1:1 4:1 8:1 11:2 11:3"},
        // Without a beat, one hit.
        {kAreas[1], "1:1 4:2 4:3"},
        // The start-hit wait, two beats, then the end-hit wait.
        {kAreas[2], "2:1 3:1 6:2 6:3"},
        // The frame that shows the area after its delay does nothing else.
        {kAreas[3], "3:1 4:2 4:3"},
        // A beat longer than the life: the first hit only.
        {kAreas[4], "1:1 6:2 6:3"},
    };
    int id = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(AreaPath(c.area));
        Restart();
        auto e = Make("EndEffect", ++id, AreaPath(c.area), 0, 0, "1, 0, 2");
        EXPECT_EQ(e->visual()->transform()->position(), Engine::Vector3(1, 0, 2));
        EXPECT_EQ(e->visual()->activeSelf(), c.area.delay == 0);
        Step(14);
        EXPECT_EQ(Got(), c.got);
        // The area's hits carry nothing.
        EXPECT_EQ(Params().find_first_not_of("- "), std::string::npos);
        e->Destroy();
    }
}

TEST_F(AreaEffectTest, TheBoxReportsWhoStandsInItOnItsBeats) {
    auto inside = Unit(1, {1, 0, 0});
    auto leaving = Unit(2, {-1, 0, 1});
    auto outside = Unit(3, {6, 0, 0});

    // Without a beat: one report, in the second life frame; the first, spent collecting, costs
    // no life. Without rotation flags the box takes Lua's default rotation.
    RunLua(lua(), "prepare = function(e) e:SetDefaultRotation(Vector3(0, 90, 0)) end");
    auto once = Make("EndBoxEffect", 710, kBox0, 0, 0, "0, 0, 0");
    RunLua(lua(), "prepare = nil");
    EXPECT_NEAR(Engine::Quaternion::Angle(once->visual()->transform()->localRotation(),
                                          Engine::Quaternion::Euler({0, 90, 0})),
                0, 1e-3);
    Step(12);
    EXPECT_EQ(Got(), "2:1 11:2 11:3");
    EXPECT_EQ(Params(), "1,2");
    once->Destroy();

    // Every second, the first after one second of life; unit 2 walks out before the second beat
    // and unit 3 walks in.
    Restart();
    auto beating = Make("EndBoxEffect", 711, kBox1, 0, 0, "0, 0, 0");
    Step(8);
    EXPECT_EQ(Got(), "8:1");
    leaving->transform()->set_position({-8, 0, 0});
    outside->transform()->set_position({0, 0, -1});
    Step(8);
    EXPECT_EQ(Got(), "8:1 16:1");
    EXPECT_EQ(Params(), "1,2 1,3");
    Step(8);
    EXPECT_EQ(Got(), "8:1 16:1 23:2 23:3");

    // The pooled box goes away: its visual is a new instance, destroyed with the effect.
    auto visual = beating->visual();
    beating->Destroy();
    EXPECT_FALSE(visual->activeSelf());
    Step(4);
    EXPECT_TRUE(visual->IsDestroyed());

    // A box turned to a target that is gone finishes at once.
    Restart();
    auto aimed = Make("EndBoxEffect", 712, kBoxAim, 0, 99, "0, 0, 0");
    EXPECT_EQ(Got(), "0:3");
    aimed->Destroy();
}

TEST_F(AreaEffectTest, TheBeamReportsTheCharactersAlongItsDirection) {
    auto attacker = Unit(1, {0, 0, 0});
    auto onBeam = Unit(2, {4, 0, 4});
    // Inside the beam's bounding box, but beside the beam.
    auto beside = Unit(3, {4, 0, 0});
    auto behind = Unit(4, {-3, 0, -3});

    RunLua(lua(), "prepare = function(e) e:SetDefaultDirection(Vector3(1, 0, 1)) end");
    auto beam = Make("EndBoxLaserEffect", 720, kBeam, 1, 0);
    RunLua(lua(), "prepare = nil");
    // Shown from its first frame, it collects at once: the first hit already has the unit.
    Step(8);
    EXPECT_EQ(Got(), "1:1 2:1 4:1 6:2 6:3");
    EXPECT_EQ(Params(), "2 2 2");
    beam->Destroy();

    // The beam starts at its attacker: without one it finishes at once.
    Restart();
    auto lost = Make("EndBoxLaserEffect", 721, kBeam, 0, 0);
    EXPECT_EQ(Got(), "0:3");
    lost->Destroy();
    EXPECT_EQ(ObjectManager::Instance().GetObject(721), nullptr);
}

TEST_F(AreaEffectTest, RainItemsFallInTurnAndReportWhereTheyLand) {
    auto rain = std::dynamic_pointer_cast<EndFireRainEffect>(
        Make("EndFireRainEffect", 730, kRain, 0, 0, "10, 0, 0"));
    ASSERT_NE(rain, nullptr);
    // The first item drops at once, from the record's height; the marker marks the centre.
    ASSERT_EQ(rain->fireRainList().size(), 1u);
    EXPECT_EQ(rain->fireRainList()[0].itemFire->transform()->position(), Engine::Vector3(11, 2, 0));
    ASSERT_NE(rain->circleEffect(), nullptr);
    EXPECT_EQ(rain->circleEffect()->transform()->position(), Engine::Vector3(10, 0, 0));
    Step(16);
    // One more item every two frames of the one-second life, at positions 0, 1, 2, 0, ...
    EXPECT_EQ(rain->count(), 5);
    EXPECT_EQ(Params(), "11000,0,0 12000,0,0 13000,0,0 11000,0,0 12000,0,0");
    // The end-hit wait runs only while no item is pending.
    EXPECT_EQ(Got(), "3:1 5:1 7:1 9:1 11:1 14:2 14:3");
    const auto& items = rain->fireRainList();
    for (const auto& item : items) {
        EXPECT_TRUE(item.finish);
        EXPECT_EQ(item.itemFire, nullptr);
    }
    // The marker and the attached object go with the rain.
    auto attached = Engine::GameObject::Create("attached");
    rain->AddAttachObject(attached);
    auto ring = rain->circleEffect();
    rain->Destroy();
    Step();
    EXPECT_TRUE(ring->IsDestroyed());
    EXPECT_TRUE(attached->IsDestroyed());
}

TEST_F(AreaEffectTest, ALandingReportsItsPointTimesAThousandTowardZero) {
    auto rain = Make("EndFireRainEffect", 740, kRainOne, 0, 0, "1.2345, 0, -2.5");
    Step(6);
    EXPECT_EQ(Params(), "1234,0,-2500");
    rain->Destroy();
    EXPECT_EQ(EndFireRainEffect::LandingReport({-0.0009f, 3e9f, -3e9f}),
              Engine::Value(
                  Engine::Value::Array{int64_t{0}, int64_t{2147483647}, int64_t{-2147483648LL}}));
}

TEST_F(AreaEffectTest, ARainEndsEarlyOrAtOnceWhenNothingIsPending) {
    struct Case {
        const char* name;
        const char* path;
        const char* got;
    };
    const Case cases[] = {
        // Its only item lands in frame 3 and is gone in frame 4, which ends the rain: the next
        // beat would come at 2 s of its 3 s life.
        {"items all gone between beats", kRainShort, "3:1 4:2 4:3"},
        {"no falling item", kRainDry, "1:2 1:3"},
        {"no positions to drop at", kRainNoPoints, "1:2 1:3"},
    };
    int id = 750;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto e = Make("EndFireRainEffect", ++id, c.path, 0, 0, "0, 0, 0");
        Step(8);
        EXPECT_EQ(Got(), c.got);
        e->Destroy();
    }
    EXPECT_EQ(log->Count("has no positions"), 1);
}

TEST_F(AreaEffectTest, RandomDropsStayInsideTheDisc) {
    Engine::Random::InitState(11);
    auto rain = std::dynamic_pointer_cast<EndFireRainEffect>(
        Make("EndFireRainEffect", 760, kRainDisc, 0, 0, "5, 0, 5"));
    Step(10);
    ASSERT_GE(rain->count(), 8);
    std::string params = Params();
    int landings = 0;
    for (size_t at = 0; at < params.size();) {
        size_t end = params.find(' ', at);
        if (end == std::string::npos) end = params.size();
        int x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(params.substr(at, end - at).c_str(), "%d,%d,%d", &x, &y, &z), 3);
        EXPECT_EQ(y, 0);
        const double dx = x / 1000.0 - 5, dz = z / 1000.0 - 5;
        EXPECT_LE(dx * dx + dz * dz, 4.01);
        ++landings;
        at = end + 1;
    }
    EXPECT_GE(landings, 6);
    rain->Destroy();
}

TEST_F(AreaEffectTest, LuaMayDestroyAnAreaInsideItsHit) {
    // The first report destroys the effect: nothing more of it is reported, with items still
    // in the air.
    RunLua(lua(), R"(
        local inner = onCallback
        onCallback = function(cb)
            inner(cb)
            if cb.callbackId == 1 then ObjectManager.Instance:GetObject(cb.objectId):Destroy() end
        end
    )");
    struct Case {
        const char* kind;
        std::string path;
        const char* got;
    };
    const Case cases[] = {
        {"EndEffect", AreaPath(kAreas[0]), "1:1"},
        {"EndFireRainEffect", kRain, "3:1"},
    };
    int id = 770;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Restart();
        Make(c.kind, ++id, c.path, 0, 0, "0, 0, 0");
        Step(20);
        EXPECT_EQ(Got(), c.got);
        EXPECT_EQ(ObjectManager::Instance().GetObject(id), nullptr);
    }
}

TEST_F(AreaEffectTest, APausedAreaKeepsItsBeat) {
    auto e = Make("EndEffect", 780, AreaPath(kAreas[0]), 0, 0, "0, 0, 0");
    Step(2);
    RunLua(lua(), "ObjectManager.Instance:GetObject(780):SetPauseState(true)");
    Step(5);
    RunLua(lua(), "ObjectManager.Instance:GetObject(780):SetPauseState(false)");
    Step(12);
    // The beats of frames 4 and 8 come five frames late.
    EXPECT_EQ(Got(), "1:1 9:1 13:1 16:2 16:3");
    e->Destroy();
}

}  // namespace
