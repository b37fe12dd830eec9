// What cameras see: culling-group spheres against a camera's frustum with their change events,
// renderers told when they come into and go out of view, and the particle system's live
// particles, pause and children.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/CullingGroup.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace Engine;

namespace {

struct VisibilityTest : ::testing::Test {
    Runtime engine;
    Camera* camera = nullptr;
    void SetUp() override {
        Screen::SetResolution(1280, 720);
        auto go = GameObject::Create("Cam");
        go->set_tag("MainCamera");
        camera = go->AddComponent<Camera>().get();  // at the origin, looking along +Z
    }
};

TEST_F(VisibilityTest, SpheresAreTestedAgainstTheFrustumAndEveryChangeIsReported) {
    struct Case {
        const char* name;
        Vector3 center;
        float radius;
        bool visible;
    } cases[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"far to the right", {40, 0, 10}, 1, false},
        {"centre outside, edge inside", {11, 0, 10}, 2, true},
        {"beyond the far plane", {0, 0, 1002}, 1, false},
        {"reaching over the far plane", {0, 0, 1002}, 3, true},
    };
    CullingGroup group;
    group.targetCamera = WeakRef<Camera>(camera);
    std::vector<BoundingSphere> spheres;
    for (const auto& c : cases) spheres.emplace_back(c.center, c.radius);
    group.SetBoundingSpheres(spheres);
    std::vector<CullingGroupEvent> events;
    group.onStateChanged = [&](const CullingGroupEvent& e) { events.push_back(e); };
    for (const auto& c : cases) EXPECT_FALSE(group.IsVisible(&c - cases)) << "before any test";

    engine.Step(0.02);
    std::vector<int> shown;
    for (const auto& e : events) {
        EXPECT_TRUE(e.hasBecomeVisible());
        shown.push_back(e.index);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 3, 5}));
    for (const auto& c : cases) EXPECT_EQ(group.IsVisible(&c - cases), c.visible) << c.name;

    // No change, no event; turning the camera round swaps the first two.
    events.clear();
    engine.Step(0.02);
    EXPECT_TRUE(events.empty());
    camera->transform()->set_eulerAngles({0, 180, 0});
    engine.Step(0.02);
    EXPECT_TRUE(group.IsVisible(1));
    EXPECT_FALSE(group.IsVisible(0));

    // Without its camera nothing is seen; a disabled or disposed group reports nothing.
    events.clear();
    group.enabled = false;
    camera->set_enabled(false);
    engine.Step(0.02);
    EXPECT_TRUE(events.empty());
    group.enabled = true;
    engine.Step(0.02);
    for (const auto& c : cases) EXPECT_FALSE(group.IsVisible(&c - cases)) << c.name;
    EXPECT_FALSE(events.empty());
    events.clear();
    camera->set_enabled(true);
    group.Dispose();
    engine.Step(0.02);
    EXPECT_TRUE(events.empty());
}

struct VisibilityLog : Behaviour {
    std::vector<std::string>* log = nullptr;
    void Seen() { log->push_back("visible"); }
    void Unseen() { log->push_back("invisible"); }
};

TEST_F(VisibilityTest, RenderersHearWhenTheyComeIntoAndGoOutOfView) {
    TypeRegistry::Get()
        .Register<VisibilityLog, Behaviour>("Test.VisibilityLog")
        .Message("OnBecameVisible", &VisibilityLog::Seen)
        .Message("OnBecameInvisible", &VisibilityLog::Unseen);
    auto go = GameObject::Create("rock");
    auto renderer = go->AddComponent<MeshRenderer>();
    renderer->bounds = Bounds({0, 0, 10}, {1, 1, 1});
    std::vector<std::string> log;
    go->AddComponent<VisibilityLog>()->log = &log;

    engine.Step(0.02);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"visible"}));
    engine.Step(0.02);
    EXPECT_EQ(log.size(), 1u);

    renderer->bounds.center = {0, 0, -10};
    engine.Step(0.02);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(log.back(), "invisible");

    // A camera that does not draw the renderer's layer does not see it.
    renderer->bounds.center = {0, 0, 10};
    camera->cullingMask = ~(1 << 3);
    go->set_layer(3);
    engine.Step(0.02);
    EXPECT_FALSE(renderer->isVisible());
    go->set_layer(0);
    engine.Step(0.02);
    EXPECT_TRUE(renderer->isVisible());

    // Switched off it counts as unseen; switched on again it is tested afresh.
    renderer->set_enabled(false);
    EXPECT_FALSE(renderer->isVisible());
    renderer->set_enabled(true);
    engine.Step(0.02);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"visible", "invisible", "visible", "visible"}));
}

TEST_F(VisibilityTest, ARendererIsSeenWhereItsObjectAndMeshAre) {
    // A mesh one unit round its middle, drawn by an object moved about: the box follows both.
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    auto go = GameObject::Create("pile");
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto renderer = go->AddComponent<MeshRenderer>();
    struct Case {
        Vector3 position;
        bool seen;
    } cases[] = {{{0, 0, 10}, true}, {{0, 0, -10}, false}, {{40, 0, 10}, false},
                 {{0, 0, 0.1f}, true}};  // its far half reaches past the near plane
    for (const auto& c : cases) {
        go->transform()->set_position(c.position);
        engine.Step(0.02);
        EXPECT_EQ(renderer->isVisible(), c.seen) << c.position.z;
    }
}

// Does something when its object comes into view.
struct OnSeen : Behaviour {
    std::function<void()> deed;
    void Seen() {
        if (deed) deed();
    }
};

TEST_F(VisibilityTest, HandlersMayTakeOutDestroyAndAddRenderersDuringThePass) {
    TypeRegistry::Get()
        .Register<OnSeen, Behaviour>("Test.OnSeen")
        .Message("OnBecameVisible", &OnSeen::Seen);
    auto rock = [](const char* name) {
        auto r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->bounds = Bounds({0, 0, 10}, {1, 1, 1});
        return r;
    };
    auto first = rock("first"), switched = rock("switched"), doomed = rock("doomed");
    std::shared_ptr<MeshRenderer> late;
    first->gameObject()->AddComponent<OnSeen>()->deed = [&] {
        switched->set_enabled(false);
        DestroyImmediate(doomed->gameObject());
        late = rock("late");
        for (int i = 0; i < 64; ++i) rock("more");  // the list grows under the walk
    };
    engine.Step(0.02);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(switched->isVisible());
    EXPECT_FALSE(doomed->isVisible());
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->isVisible());  // added during the pass: tested from the next one
    engine.Step(0.02);
    EXPECT_TRUE(late->isVisible());
    EXPECT_FALSE(switched->isVisible());
    switched->set_enabled(true);
    engine.Step(0.02);
    EXPECT_TRUE(switched->isVisible());
}

TEST(VisibilityPassTest, ALaterRuntimeGetsThePassAfterAnEarlierOneWentAway) {
    Screen::SetResolution(1280, 720);
    auto first = std::make_unique<Runtime>();
    auto left = std::make_unique<CullingGroup>();  // still registered when its runtime goes
    left->SetBoundingSpheres({BoundingSphere({0, 0, 10}, 1)});
    first->Step(0.02);
    first.reset();
    auto second = std::make_unique<Runtime>();  // may well sit where the first one was
    GameObject::Create("Cam")->AddComponent<Camera>();
    auto go = GameObject::Create("rock");
    auto renderer = go->AddComponent<MeshRenderer>();
    renderer->bounds = Bounds({0, 0, 10}, {1, 1, 1});
    second->Step(0.02);
    EXPECT_TRUE(renderer->isVisible());
    left->Dispose();
}

TEST(ParticleSystemTest, LiveParticlesPauseAndChildren) {
    Runtime engine;
    auto root = GameObject::Create("fx");
    auto ps = root->AddComponent<ParticleSystem>();
    auto child = GameObject::Create("sparks");
    child->transform()->SetParent(root->transform());
    auto childPs = child->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());  // plays on awake

    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    EXPECT_TRUE(childPs->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    childPs->Play(false);
    EXPECT_TRUE(childPs->isPlaying());
    EXPECT_TRUE(ps->isPaused());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop(false);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(childPs->isPlaying());

    // Written back, particles without remaining life end, and the system holds at most its
    // maximum.
    ps->maxParticles = 2;
    std::vector<ParticleSystem::Particle> in(4);
    for (int i = 0; i < 4; ++i) {
        in[i].position = {float(i), 0, 0};
        in[i].remainingLifetime = i == 0 ? 0.f : 1.f;
    }
    ps->SetParticles(in);
    EXPECT_EQ(ps->particleCount(), 2);
    std::vector<ParticleSystem::Particle> out(1);
    EXPECT_EQ(ps->GetParticles(out), 1);  // no more than the buffer holds
    EXPECT_EQ(out[0].position.x, 1);
    out.resize(8);
    EXPECT_EQ(ps->GetParticles(out), 2);
    EXPECT_EQ(out[1].position.x, 2);
}

TEST(SkinnedMeshRendererTest, BakeGivesThePoseAsPlainGeometry) {
    Runtime engine;
    auto go = GameObject::Create("body");
    auto skinned = go->AddComponent<SkinnedMeshRenderer>();
    Mesh baked;
    baked.vertices = {{9, 9, 9}};
    skinned->BakeMesh(baked);
    EXPECT_TRUE(baked.vertices.empty());  // no mesh, nothing baked
    skinned->sharedMesh = std::make_shared<Mesh>();
    skinned->sharedMesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    skinned->sharedMesh->uv = {{0, 0}, {1, 0}, {0, 1}};
    skinned->sharedMesh->SetTriangles({0, 1, 2});
    skinned->sharedMesh->bindposes.resize(2);
    skinned->BakeMesh(baked);
    EXPECT_EQ(baked.vertices.size(), 3u);
    EXPECT_EQ(baked.uv.size(), 3u);
    EXPECT_EQ(baked.triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(baked.bindposes.empty());
}

}  // namespace
