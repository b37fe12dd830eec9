// The instanced crowd player: play requests before and after its baked data is loaded, clip
// queries and events, the shared vertex caches around a material change, and the animation
// player serving through it when the crowd switch is on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/SystemInfo.h"
#include "engine/assets/Material.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "util/Debugger.h"
#include "world/AnimationPlayer.h"
#include "world/HerdAnimation.h"
#include "world/HerdAnimationMgr.h"

namespace {

using Kiv::AnimationID;
using Kiv::AnimationPlayer;
using Kiv::HerdAnimation;
using Kiv::HerdAnimationMgr;

// Keeps each message in arrival order, so a test can read the latest one with lines.back(). The
// fixture adds it as a debugger in SetUp and removes it in TearDown.
struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

// Clip length is (frames - 1) / fps, since the last frame closes the final interval: stand is
// 30/30 = 1 s, attack 15/30 = 0.5 s, run 10/20 = 0.5 s. Only attack does not loop, and only attack
// carries events.
std::vector<HerdAnimation::AnimationInfo> Clips() {
    HerdAnimation::AnimationInfo stand{"stand", 0, 31, 30, true, {}};
    HerdAnimation::AnimationInfo attack{"attack", 0, 16, 30, false, {}};
    attack.events = {{0.25f, "OnActionEvent", "", 0, 0}, {0.5f, "OnActionEndEvent", "", 0, 0}};
    HerdAnimation::AnimationInfo run{"run", 0, 11, 20, true, {}};
    return {stand, attack, run};
}

// Members are built in declaration order and destroyed in reverse, so the runtime exists before
// the prototype object is created and outlives it. Keep it first.
struct HerdAnimationTest : ::testing::Test {
    Engine::Runtime runtime;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    std::shared_ptr<HerdAnimationMgr> mgr;
    std::shared_ptr<Engine::GameObject> prototype = Engine::GameObject::Create("soldier_01");

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        AnimationPlayer::RegisterTypes();
        mgr = HerdAnimationMgr::Instance();
        // The manager is shared between tests, so caches left by an earlier one would upset the
        // reference counts and the cache total checked below.
        mgr->Clear();
        mgr->useInstancing = true;
    }
    // Undoes SetUp on the process-wide objects: the crowd switch goes back off, the caches are
    // dropped and the log listener is removed.
    void TearDown() override {
        mgr->useInstancing = false;
        mgr->Clear();
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }

    // A model with one skinned body and two bones in its single level of detail.
    std::shared_ptr<HerdAnimation> Model(const std::shared_ptr<Engine::Material>& material) {
        auto go = Engine::GameObject::Create("Soldier");
        auto body = Engine::GameObject::Create("body");
        body->transform()->SetParent(go->transform());
        auto skin = body->AddComponent<Engine::SkinnedMeshRenderer>();
        // Each model gets its own mesh object. Two models with the same material still produce one
        // cache key, so the key cannot depend on which mesh object is used.
        skin->sharedMesh = std::make_shared<Engine::Mesh>();
        skin->sharedMaterials = {material};
        for (const char* name : {"hip", "spine"}) {
            auto bone = Engine::GameObject::Create(name);
            bone->transform()->SetParent(go->transform());
            skin->bones.emplace_back(bone->transform());
        }
        auto herd = go->AddComponent<HerdAnimation>();
        // All models share one prototype, and its name, not the name of the model's own object, is
        // what the vertex cache records.
        herd->prototype = prototype;
        // The same two bones serve the renderer and the crowd player; this is where the cache's
        // bone count of 2 comes from.
        herd->bones = skin->bones;
        herd->lodInfo.push_back({{skin}, {}, {}});
        return herd;
    }
    // Reaches the single renderer of the single level of detail. Both front() calls need non-empty
    // lists, which Model() provides.
    static Engine::SkinnedMeshRenderer& Skin(HerdAnimation& h) {
        return *h.lodInfo.front().skinnedMeshRenderer.front().get();
    }
};

TEST_F(HerdAnimationTest, PlaysBeforeItIsPreparedAreRememberedAndOnlyTheLastIsPlayed) {
    auto material = std::make_shared<Engine::Material>();
    auto herd = Model(material);
    // Both requests come before Prepare, so there is no clip to start yet. The second replaces the
    // first instead of queueing behind it.
    herd->PlayAnimation("attack");
    herd->PlayAnimation("run");
    EXPECT_FALSE(herd->IsPlayingAniByName("run"));
    EXPECT_FALSE(herd->HasAnimationInfo("run"));
    // Before the clips are loaded a duration query answers 0 rather than failing, the same answer
    // an unknown clip gets later.
    EXPECT_EQ(herd->GetAnimationDuration("stand"), 0);
    // Loading the clips is what carries out the remembered request.
    herd->Prepare(Clips());
    EXPECT_TRUE(herd->IsPlayingAniByName("run"));
    EXPECT_FALSE(herd->IsPlayingAniByName("attack"));

    // Without a remembered name the first clip of the sorted list plays.
    auto other = Model(material);
    other->Prepare(Clips());
    ASSERT_EQ(other->GetCurrentAnimationIndex(), 0);
    // The expected name is read from the list because the order follows the name hashes, not the
    // order in Clips(); "stand" need not be first.
    EXPECT_TRUE(other->IsPlayingAniByName(other->aniInfo()[0].animationName));
    for (size_t i = 1; i < other->aniInfo().size(); ++i)
        EXPECT_LT(other->aniInfo()[i - 1].animationNameHash, other->aniInfo()[i].animationNameHash);
}

TEST_F(HerdAnimationTest, QueriesByNameAndUnknownClipsKeepTheCurrentOne) {
    auto herd = Model(std::make_shared<Engine::Material>());
    herd->Prepare(Clips());
    herd->PlayAnimation("stand");
    EXPECT_FLOAT_EQ(herd->GetAnimationDuration("stand"), 1.0f);  // 31 frames at 30 fps
    // (11 - 1) / 20 = 0.5 s.
    EXPECT_FLOAT_EQ(herd->GetAnimationDuration("run"), 0.5f);
    EXPECT_EQ(herd->GetAnimationDuration("walk"), 0);
    EXPECT_TRUE(herd->HasAnimationInfo("attack"));
    EXPECT_FALSE(herd->HasAnimationInfo("Attack"));
    EXPECT_FALSE(herd->IsPlayingAniByName("Stand"));  // exact names only

    // An unknown name is reported in the log and otherwise ignored, so the clip started above
    // stays current.
    herd->PlayAnimation("walk");
    EXPECT_EQ(log->lines.back(), "The requested animation index is out of the count.");
    EXPECT_TRUE(herd->IsPlayingAniByName("stand"));

    // The current clip keeps running when asked again; once stopped it starts over.
    runtime.Step(0.4);
    // The time reached is kept to tell apart the two cases below: asking for the running clip
    // leaves it as it is, while asking after Stop() resets it to 0.
    const float t = herd->GetCurrentTime();
    EXPECT_GT(t, 0);
    herd->PlayAnimation("stand");
    EXPECT_EQ(herd->GetCurrentTime(), t);
    herd->Stop();
    herd->PlayAnimation("stand");
    EXPECT_EQ(herd->GetCurrentTime(), 0);

    herd->SetAnimationSpeed(2);
    // Speed scales the step: 0.3 s at speed 2 moves the clip by 0.6 s. The second step reaches 1.2
    // s, and taking off the 1 s length leaves 0.2 s.
    herd->Advance(0.3f);
    EXPECT_FLOAT_EQ(herd->GetCurrentTime(), 0.6f);
    herd->Advance(0.3f);  // past the end of a looping clip it wraps
    EXPECT_NEAR(herd->GetCurrentTime(), 0.2f, 1e-5);
}

// Follows two caches by reference count. The old one goes from 2 to 1 to removed and then back to
// 1, while the new one is made at 1 and stays there.
TEST_F(HerdAnimationTest, CacheReferencesAreSharedReleasedAndRebuiltAroundAMaterialChange) {
    auto oldMaterial = std::make_shared<Engine::Material>();
    auto a = Model(oldMaterial);
    auto b = Model(oldMaterial);
    a->Prepare(Clips());
    b->Prepare(Clips());
    // The key comes from the renderer's current materials and the alias, so equal materials share
    // a cache and the alias "gold" leads to a different key.
    const int32_t oldKey = HerdAnimationMgr::VertexCacheKey(Skin(*a), "");
    ASSERT_EQ(oldKey, HerdAnimationMgr::VertexCacheKey(Skin(*b), ""));
    ASSERT_NE(oldKey, HerdAnimationMgr::VertexCacheKey(Skin(*a), "gold"));
    // Asserted, not just expected, because the next lines dereference the result.
    ASSERT_NE(mgr->FindVertexCache(oldKey), nullptr);
    EXPECT_EQ(mgr->FindVertexCache(oldKey)->refCount, 2);
    EXPECT_EQ(mgr->FindVertexCache(oldKey)->prototypeName, "soldier_01");
    EXPECT_EQ(mgr->FindVertexCache(oldKey)->boneCount, 2);

    // The swap on one instance: release under the old materials, swap, register again.
    mgr->DelMeshVertex(a.get(), "");
    auto newMaterial = std::make_shared<Engine::Material>();
    Skin(*a).sharedMaterials = {newMaterial};
    a->UpdateMeshVertexWhenChangeMaterial();
    const int32_t newKey = HerdAnimationMgr::VertexCacheKey(Skin(*a), "");
    ASSERT_NE(newKey, oldKey);
    EXPECT_EQ(mgr->FindVertexCache(oldKey)->refCount, 1);
    EXPECT_EQ(mgr->FindVertexCache(newKey)->refCount, 1);
    // The mesh started out empty; by now it holds one bind pose for each of the two bones.
    EXPECT_EQ(Skin(*a).sharedMesh->bindposes.size(), 2u);

    // The last reference removes the cache; releasing again or under a wrong alias is ignored.
    mgr->DelMeshVertex(b.get(), "");
    EXPECT_EQ(mgr->FindVertexCache(oldKey), nullptr);
    mgr->DelMeshVertex(b.get(), "");
    mgr->DelMeshVertex(a.get(), "gold");
    EXPECT_EQ(mgr->FindVertexCache(newKey)->refCount, 1);
    mgr->DelMeshVertex(nullptr, "");
    // b still holds the old material, so registering it again arrives at the old key and creates
    // that cache with a count of 1.
    b->UpdateMeshVertexWhenChangeMaterial();
    EXPECT_EQ(mgr->FindVertexCache(oldKey)->refCount, 1);  // made anew

    // An instance not yet prepared neither releases nor rebuilds.
    auto c = Model(oldMaterial);
    c->UpdateMeshVertexWhenChangeMaterial();
    mgr->DelMeshVertex(c.get(), "");
    EXPECT_EQ(mgr->FindVertexCache(oldKey)->refCount, 1);
    // One cache for b under the old key and one for a under the new key.
    EXPECT_EQ(mgr->VertexCacheCount(), 2u);
}

TEST_F(HerdAnimationTest, TheAnimationPlayerServesThroughTheCrowdPlayerAndGetsItsClipEvents) {
    auto herd = Model(std::make_shared<Engine::Material>());
    auto animator = herd->gameObject()->AddComponent<Engine::Animator>();
    auto player = herd->gameObject()->AddComponent<AnimationPlayer>();
    // Init picks the crowd player on the same object because the switch is on. Its clips may
    // arrive afterwards, but before the first Play here.
    player->Init();
    ASSERT_EQ(player->instancing(), herd.get());
    herd->Prepare(Clips());

    int hits = 0;
    int ends = 0;
    // The clip's OnActionEvent arrives as HitEvent and its OnActionEndEvent as EndEvent.
    player->HitEvent = [&](const std::vector<Engine::Value>&) { ++hits; };
    player->EndEvent = [&](const std::vector<Engine::Value>&) { ++ends; };
    player->Play(AnimationID::attack, {}, {}, false);
    EXPECT_TRUE(player->IsPlaying(AnimationID::attack));
    EXPECT_TRUE(player->HasState(AnimationID::run));
    EXPECT_FALSE(player->HasState(AnimationID::magic));
    EXPECT_FALSE(player->HasState(AnimationID::is_null));
    EXPECT_FLOAT_EQ(player->GetActionLength(static_cast<int>(AnimationID::attack)), 0.5f);
    // Time played after each step is 0.1, 0.3, 0.6 and 0.9 s. The hit is absent at 0.1 and present
    // at 0.3; the end has come by 0.6 and is not repeated at 0.9.
    runtime.Step(0.1);
    EXPECT_FALSE(animator->enabled());  // the crowd player took over at its start
    EXPECT_EQ(hits, 0);
    runtime.Step(0.2);
    EXPECT_EQ(hits, 1);
    runtime.Step(0.3);
    EXPECT_EQ(ends, 1);
    runtime.Step(0.3);  // a clip that does not loop fires its events once
    EXPECT_EQ(ends, 1);

    // One call sets the speed of the crowd player and also the value reported as attack speed.
    player->SetAnimationSpeed(1.5f);
    EXPECT_EQ(herd->GetAnimationSpeed(), 1.5f);
    EXPECT_EQ(player->GetAttackSpeed(), 1.5f);
    player->SetAnimateEnabled(false);
    EXPECT_FALSE(herd->enabled());
    player->Play(AnimationID::run, {}, {}, false);  // inactive: ignored
    EXPECT_FALSE(player->IsPlaying(AnimationID::run));
    // Unlike Play, a YaPlay made while disabled is not lost: the clip is playing once animation is
    // enabled again.
    player->YaPlay(AnimationID::run, {}, {}, true);
    player->SetAnimateEnabled(true);
    EXPECT_TRUE(player->IsPlaying(AnimationID::run));
}

TEST_F(HerdAnimationTest, WithTheSwitchOffTheAnimatorServesAndTheCrowdCopyIsHidden) {
    // Has to be set before Init, which decides there whether the crowd player is used.
    mgr->useInstancing = false;
    auto herd = Model(std::make_shared<Engine::Material>());
    auto animator = herd->gameObject()->AddComponent<Engine::Animator>();
    auto player = herd->gameObject()->AddComponent<AnimationPlayer>();
    player->Init();
    EXPECT_EQ(player->instancing(), nullptr);
    herd->Prepare(Clips());
    player->Play(AnimationID::attack, {}, {}, false);
    // The animator is driven through its integer parameter "state", which receives the number of
    // the AnimationID.
    EXPECT_EQ(animator->GetInteger("state"), static_cast<int>(AnimationID::attack));
    EXPECT_FALSE(herd->IsPlayingAniByName("attack"));
    runtime.Step(0.1);
    // The whole game object is deactivated, not just the crowd component.
    EXPECT_FALSE(herd->gameObject()->activeSelf());
}

TEST(HerdAnimationMgrDeviceTest, VersionDigitsAreMatchedAsPatternsAndInitClearsTheCaches) {
    Engine::Runtime runtime;
    Engine::Debug::SetConsoleEcho(false);
    HerdAnimationMgr::RegisterTypes();
    auto mgr = HerdAnimationMgr::Instance();
    auto go = Engine::GameObject::Create("body");
    auto skin = go->AddComponent<Engine::SkinnedMeshRenderer>();
    skin->sharedMesh = std::make_shared<Engine::Mesh>();
    // Puts one cache in place so that the count of 0 after the loop shows InitMgr cleared it.
    mgr->AddMeshVertex("m", {{skin}, {}, {}}, 1, 4, "");
    ASSERT_EQ(mgr->VertexCacheCount(), 1u);
    struct Case {
        const char* version;
        // "331" and "3_2" are accepted although neither contains a dotted 3.1 or 3.2, so the
        // character between the digits is not compared literally. The 30 in brackets does not
        // qualify.
        bool on;
    } cases[] = {{"OpenGL ES 331", true}, {"OpenGL ES 3.0 (30)", false}, {"OpenGL ES3_2", true}};
    for (const auto& c : cases) {
        Engine::SystemInfo::SetGraphicsDevice("gpu", Engine::GraphicsDeviceType::OpenGLES3,
                                              c.version);
        // The flag goes on, off and on again, so each call has to decide it afresh from the
        // current device.
        mgr->InitMgr();
        EXPECT_EQ(mgr->useInstancing, c.on) << c.version;
    }
    EXPECT_EQ(mgr->VertexCacheCount(), 0u);
    // This test has no fixture to clean up after it, so it resets the shared manager, device and
    // console settings itself.
    mgr->useInstancing = false;
    Engine::SystemInfo::SetGraphicsDevice("", Engine::GraphicsDeviceType::Null, "");
    Engine::Debug::SetConsoleEcho(true);
}

}  // namespace
