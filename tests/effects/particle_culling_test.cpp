// Culling by the main camera: a particle system paused and hidden while its sphere is off
// screen, and the followed objects shown or hidden by one sphere, with its self-switch-off, the
// latter also driven from Lua.
#include <gtest/gtest.h>

#include <memory>

#include "EffectFixture.h"
#include "effects/OptimizeParticleCulling.h"
#include "effects/OptimizeParticleCullingObject.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

const Vector3 kOnScreen{0, 0, 10}, kOffScreen{0, 0, -30};

void MakeMainCamera() {
    Engine::Screen::SetResolution(1280, 720);
    auto cam = GameObject::Create("MainCamera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Engine::Camera>();  // at the origin, looking along +Z
}

struct ParticleCullingTest : ::testing::Test {
    Engine::Runtime engine;
    void SetUp() override {
        Kiv::OptimizeParticleCulling::RegisterTypes();
        Kiv::OptimizeParticleCullingObject::RegisterTypes();
        MakeMainCamera();
    }
};

TEST_F(ParticleCullingTest, AnOffScreenSystemIsPausedAndHiddenUntilSeenOrReleased) {
    auto fx = GameObject::Create("smoke");
    fx->transform()->set_position(kOnScreen);
    auto ps = fx->AddComponent<Engine::ParticleSystem>();
    auto piece = GameObject::Create("puff");
    piece->transform()->SetParent(fx->transform());
    auto childPs = piece->AddComponent<Engine::ParticleSystem>();
    auto renderer = piece->AddComponent<Engine::MeshRenderer>();
    auto cull = fx->AddComponent<Kiv::OptimizeParticleCulling>();
    cull->cullingRadius = 1;
    // Nothing seen yet: paused and hidden until the first test.
    EXPECT_TRUE(ps->isPaused());
    EXPECT_TRUE(childPs->isPaused());
    EXPECT_FALSE(renderer->enabled());

    engine.Step(0.02);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(childPs->isPlaying());
    EXPECT_TRUE(renderer->enabled());

    fx->transform()->set_position(kOffScreen);  // the sphere follows the object
    engine.Step(0.02);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_TRUE(childPs->isPaused());
    EXPECT_FALSE(renderer->enabled());

    // Switched off, the system plays and shows wherever it is.
    cull->set_enabled(false);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(renderer->enabled());
    engine.Step(0.02);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(renderer->enabled());

    // Switched on again it culls again.
    cull->set_enabled(true);
    fx->transform()->set_position(kOnScreen);
    engine.Step(0.02);
    fx->transform()->set_position(kOffScreen);
    engine.Step(0.02);
    EXPECT_TRUE(ps->isPaused());
    Engine::DestroyImmediate(fx);  // disposes of the group with it
    engine.Step(0.02);
}

TEST_F(ParticleCullingTest, ASystemAfterItsCullingOnTheNodeStaysPausedOffScreen) {
    // Built from a template, the culling wakes first and pauses a system not yet awake.
    auto t = Engine::Template::Parse(R"({"name": "smoke",
        "transform": {"position": [0, 0, -30]}, "components": [
        {"type": "Kiv.OptimizeParticleCulling", "fields": {"cullingRadius": 1}},
        {"type": "Engine.ParticleSystem"}]})");
    ASSERT_TRUE(t);
    auto fx = t->Instantiate();
    auto ps = fx->GetComponent<Engine::ParticleSystem>();
    ASSERT_TRUE(ps);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_TRUE(ps->isPaused()) << frame;
        EXPECT_FALSE(ps->isPlaying()) << frame;
        engine.Step(0.02);
    }
    fx->transform()->set_position(kOnScreen);
    engine.Step(0.02);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isPaused());
}

TEST_F(ParticleCullingTest, FollowedChildrenShowAndHideByTheSphere) {
    auto holder = GameObject::Create("torches");
    holder->transform()->set_position(kOnScreen);
    holder->SetActive(false);
    std::shared_ptr<GameObject> kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = GameObject::Create("torch" + std::to_string(i));
        kids[i]->transform()->SetParent(holder->transform());
    }
    kids[2]->SetActive(false);  // not followed
    auto cull = holder->AddComponent<Kiv::OptimizeParticleCullingObject>();
    holder->SetActive(true);
    ASSERT_EQ(cull->m_GameObjects.size(), 2u);
    EXPECT_TRUE(cull->enabled());
    EXPECT_FALSE(kids[0]->activeSelf());  // unseen until the first test
    engine.Step(0.02);
    EXPECT_TRUE(kids[0]->activeSelf());
    EXPECT_TRUE(kids[1]->activeSelf());
    EXPECT_FALSE(kids[2]->activeSelf());

    holder->transform()->set_position(kOffScreen);
    engine.Step(0.02);  // moved the sphere
    engine.Step(0.02);
    EXPECT_FALSE(kids[0]->activeSelf());
    EXPECT_FALSE(kids[1]->activeSelf());

    // The check time loses the update step at every check, so it keeps running at ordinary
    // frame rates; a first frame longer than the check time switches it off.
    for (int i = 0; i < 200; ++i) engine.Step(0.05);
    EXPECT_TRUE(cull->enabled());
    auto other = GameObject::Create("lamps");
    GameObject::Create("lamp")->transform()->SetParent(other->transform());
    auto late = other->AddComponent<Kiv::OptimizeParticleCullingObject>();
    engine.Step(2.5);
    EXPECT_FALSE(late->enabled());
}

TEST_F(ParticleCullingTest, WithoutActiveChildrenItSwitchesOffAndTouchesNothing) {
    auto holder = GameObject::Create("empty");
    holder->transform()->set_position(kOffScreen);
    auto child = GameObject::Create("asleep");
    child->transform()->SetParent(holder->transform());
    child->SetActive(false);
    auto cull = holder->AddComponent<Kiv::OptimizeParticleCullingObject>();
    EXPECT_FALSE(cull->enabled());
    EXPECT_FALSE(cull->m_CullingGroup);
    holder->transform()->set_position(kOnScreen);
    engine.Step(0.02);
    cull->UpdatePosition();
    cull->ShowGameObject(true);  // nothing listed
    EXPECT_FALSE(child->activeSelf());
    cull->InitComponent();  // once only
    EXPECT_FALSE(cull->enabled());
}

struct ParticleCullingLua : KivTest::EffectFixture {};

TEST_F(ParticleCullingLua, LuaAddsFollowedObjectsAndTunesTheCheck) {
    MakeMainCamera();
    auto holder = GameObject::Create("flags");
    holder->transform()->set_position(kOnScreen);
    auto first = GameObject::Create("first");
    first->transform()->SetParent(holder->transform());
    auto cull = holder->AddComponent<Kiv::OptimizeParticleCullingObject>();
    auto extra = GameObject::Create("extra");
    extra->SetActive(false);
    lua().SetGlobal("cull", cull);
    lua().SetGlobal("extra", extra);
    KivTest::RunLua(lua(), R"(
        cull:AddFollowObject(extra)
        cull.cullingRadius = 2
        cull.m_forceUpdate = true
        cull.m_updateCheckTime = 0.5
        radius, forced, check = cull.cullingRadius, cull.m_forceUpdate, cull.m_updateCheckTime
    )");
    EXPECT_EQ(lua().GetGlobal<float>("radius"), 2);
    EXPECT_TRUE(lua().GetGlobal<bool>("forced"));
    EXPECT_EQ(cull->m_updateCheckTime, 0.5f);
    Step();
    EXPECT_TRUE(extra->activeSelf());  // shown with the others
    EXPECT_TRUE(first->activeSelf());

    // Forced, it keeps checking however long it runs; the sphere moves only every update step.
    Step(40);
    EXPECT_TRUE(cull->enabled());
    holder->transform()->set_position(kOffScreen);
    KivTest::RunLua(lua(), "cull:UpdatePosition()");
    Step();
    EXPECT_FALSE(extra->activeSelf());
    KivTest::RunLua(lua(), "cull:ClearObjectList()");
    holder->transform()->set_position(kOnScreen);
    KivTest::RunLua(lua(), "cull:UpdatePosition()");  // nothing listed: the sphere stays
    Step();
    EXPECT_FALSE(extra->activeSelf());
    EXPECT_FALSE(first->activeSelf());
}

}  // namespace
