// The repeated sparkle: its spawned effect, start slots taken in turn by instances that come
// into view together, the replay and Lua's callback every interval, going out of view, and
// Clear, with the instances driven from Lua as the scripts do.
#include <gtest/gtest.h>

#include <memory>

#include "EffectFixture.h"
#include "effects/KingdomGoldEffect.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace {

using Engine::GameObject;
using Kiv::KingdomGoldEffect;

constexpr const char* kSparkle = "Assets/Effects/sparkle.prefab";

struct KingdomGoldEffectTest : KivTest::EffectFixture {
    void AddAssets(KivPack::BuildSet& set) override {
        EffectFixture::AddAssets(set);
        set.AddAsset(kSparkle, "Engine.GameObject", R"({"name": "sparkle"})",
                     "assets/effects_assetbundle");
    }
    void SetUp() override {
        EffectFixture::SetUp();
        Engine::Time::SetRealtimeClock([this] { return now; });  // real time 0 from here
        KingdomGoldEffect::lastStartTime = 0;
        auto cam = GameObject::Create("MainCamera");
        cam->set_tag("MainCamera");
        cam->AddComponent<Engine::Camera>();
    }
    void TearDown() override {
        Engine::Time::SetRealtimeClock(nullptr);
        KingdomGoldEffect::lastStartTime = 0;
        EffectFixture::TearDown();
    }
    // A gold pile off screen, its sparkle set from Lua.
    std::shared_ptr<KingdomGoldEffect> Pile(const char* name) {
        auto go = GameObject::Create(name);
        go->AddComponent<Engine::MeshRenderer>()->bounds = Engine::Bounds({0, 0, 0}, {1, 1, 1});
        go->transform()->set_position({0, 0, -10});
        go->SetActive(false);
        auto gold = go->AddComponent<KingdomGoldEffect>();
        lua().SetGlobal(name, gold);
        KivTest::RunLua(lua(), std::string(name) + ".effectPath = '" + kSparkle + "'\n" + name +
                                   ".intervalTime = 1\n" + name +
                                   ".HitEvent = function(...) hits_" + name + " = (hits_" + name +
                                   " or 0) + 1 + select('#', ...) end");
        go->SetActive(true);
        return gold;
    }
    static void Show(KingdomGoldEffect& g, bool on) {
        g.transform()->set_position({0, 0, on ? 10.f : -10.f});  // its renderer's box follows
    }
    int Hits(const char* name) {
        return lua().Eval<int>(std::string("return hits_") + name + " or 0");
    }
};

TEST_F(KingdomGoldEffectTest, PilesSeenTogetherStartInTurnAndSparkleEveryInterval) {
    auto a = Pile("a");
    auto b = Pile("b");
    Step();  // started: each sparkle spawned under its pile and hidden, both unseen
    for (auto* g : {a.get(), b.get()}) {
        ASSERT_TRUE(g->effect);
        EXPECT_EQ(g->effect->transform()->parent(), g->transform());
        EXPECT_FALSE(g->effect->activeSelf());
        g->isVisible = false;  // as if out of view from the start
    }
    EXPECT_TRUE(lua().Eval<bool>("return a.effect ~= nil and a.HitEvent"));

    Show(*a, true);
    Show(*b, true);
    Step();  // both seen at the end of this frame
    EXPECT_TRUE(a->flag && b->flag);
    double aStart = -1, bStart = -1;
    for (int i = 0; i < 10 && (aStart < 0 || bStart < 0); ++i) {
        Step();
        if (!a->flag && aStart < 0) aStart = Engine::Time::realtimeSinceStartup();
        if (!b->flag && bStart < 0) bStart = Engine::Time::realtimeSinceStartup();
    }
    ASSERT_GE(aStart, 0);
    ASSERT_GE(bStart, 0);
    EXPECT_GT(aStart, 0.3);                  // the first slot only after the delay
    EXPECT_GE(bStart - aStart, 0.3 - 1e-6);  // and the second one delay later
    EXPECT_NE(aStart, bStart);

    // Once started, every second of frame time: a replay and one call with no arguments.
    EXPECT_EQ(Hits("a"), 0);
    Step(9);  // more than 1 s after a took its slot
    EXPECT_EQ(Hits("a"), 1);
    EXPECT_TRUE(a->effect->activeSelf());
    Step(8);
    EXPECT_EQ(Hits("a"), 2);
    EXPECT_GE(Hits("b"), 1);

    // Out of view: the sparkle goes off and the cycle stops.
    Show(*a, false);
    Step();
    EXPECT_FALSE(a->isVisible);
    EXPECT_FALSE(a->effect->activeSelf());
    const int before = Hits("a");
    Step(20);
    EXPECT_EQ(Hits("a"), before);

    // Clear gives the sparkle back and drops the callback.
    auto sparkle = a->effect;
    KivTest::RunLua(lua(), "a:Clear() cleared = a.effect == nil and not a.HitEvent");
    EXPECT_TRUE(lua().GetGlobal<bool>("cleared"));
    Step(4);
    EXPECT_FALSE(sparkle->activeSelf());
    Show(*a, true);
    Step(20);
    EXPECT_EQ(Hits("a"), before);
}

}  // namespace
