// Afterimages of a skinned model on the real-time clock: the default timeline (made every
// interval until outOfCreateTime, each gone after lifeCycle, the end effect, the clearing), how
// each copy takes its look, and the templates and sources it cannot use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/GhostEffect.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "util/Debugger.h"

namespace {

using Engine::GameObject;
using Kiv::GhostEffect;

struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

struct GhostEffectTest : ::testing::Test {
    Engine::Runtime engine;
    double now = 100;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    std::shared_ptr<GameObject> model = GameObject::Create("hero");
    std::shared_ptr<GameObject> body = GameObject::Create("body");
    std::shared_ptr<GameObject> ghostTemplate = GameObject::Create("ghost");
    std::shared_ptr<Engine::Texture2D> skin = std::make_shared<Engine::Texture2D>(2, 2);

    void SetUp() override {
        Engine::Time::SetRealtimeClock([this] { return now; });
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        GhostEffect::RegisterTypes();
        body->transform()->SetParent(model->transform());
        body->transform()->set_position({1, 0, 2});
        body->transform()->set_eulerAngles({0, 90, 0});
        auto skinned = body->AddComponent<Engine::SkinnedMeshRenderer>();
        skinned->sharedMesh = std::make_shared<Engine::Mesh>();
        skinned->sharedMesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
        auto material = std::make_shared<Engine::Material>();
        material->set_mainTexture(skin);
        skinned->sharedMaterials = {material};
        ghostTemplate->AddComponent<Engine::MeshFilter>();
        ghostTemplate->AddComponent<Engine::MeshRenderer>()->sharedMaterials = {
            std::make_shared<Engine::Material>()};
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
        Engine::Time::SetRealtimeClock(nullptr);
    }
    void Advance(double dt) {
        now += dt;
        engine.Step(dt);
    }
    // Seconds of the effect's timeline.
    static double Elapsed(const GhostEffect& fx) {
        return Engine::Time::realtimeSinceStartupAsDouble() - fx.runningTime;
    }
    // The afterimages alive now.
    std::vector<std::shared_ptr<GameObject>> Ghosts(GhostEffect& fx) const {
        std::vector<std::shared_ptr<GameObject>> out;
        for (const auto& g : fx._ghosts) {
            if (auto go = g.lock()) out.push_back(go);
        }
        return out;
    }
    bool Logged(const std::string& text) const {
        for (const auto& l : log->lines)
            if (l == text) return true;
        return false;
    }
};

TEST_F(GhostEffectTest, DefaultTimelineMakesClearsAndFinishes) {
    auto animatorGo = GameObject::Create("anim");
    animatorGo->transform()->SetParent(ghostTemplate->transform());
    animatorGo->AddComponent<Engine::Animator>()->set_enabled(false);
    auto child = GameObject::Create("aura");
    child->transform()->SetParent(model->transform());
    child->SetActive(false);
    auto fx = model->AddComponent<GhostEffect>();
    fx->_ghostModel = ghostTemplate;
    fx->endEffectType = GhostEffect::EndAnimationType::AnimatorEffect;
    EXPECT_TRUE(child->activeSelf());  // activeTime 10 switches the children on

    // Steps of 0.125 s: a copy once more than 0.3 s passed since the last, i.e. every third.
    std::vector<double> made;
    Engine::WeakRef<GameObject> last;
    for (int guard = 0; guard < 100 && !fx->isEnded; ++guard) {
        Advance(0.125);
        if (!fx->_ghosts.empty() && !fx->_ghosts.back().SameAs(last)) {
            last = fx->_ghosts.back();
            made.push_back(Elapsed(*fx));
        }
    }
    EXPECT_DOUBLE_EQ(Elapsed(*fx), 5);  // the end effect
    ASSERT_EQ(made.size(), 13u);        // 0.375, 0.75, ... 4.875
    EXPECT_DOUBLE_EQ(made.front(), 0.375);
    EXPECT_DOUBLE_EQ(made.back(), 4.875);
    // Each lives one second: those made after t 4 are left, with their animators on.
    EXPECT_EQ(Ghosts(*fx).size(), 3u);
    for (const auto& g : Ghosts(*fx)) {
        auto anim = g->GetComponentInChildren<Engine::Animator>(true);
        ASSERT_TRUE(anim);
        EXPECT_TRUE(anim->enabled());
    }

    for (int step = 0; step < 48; ++step) Advance(0.125);  // to t = 11
    EXPECT_TRUE(fx->isFinish);
    EXPECT_TRUE(fx->_ghosts.empty());
    // The clearing at 10 s came first: no first copy, and the children stay on.
    EXPECT_FALSE(fx->firstGhostCreated);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(made.size(), 13u);
}

TEST_F(GhostEffectTest, EachCopyTakesThePoseThePlaceAndTheLook) {
    auto fx = model->AddComponent<GhostEffect>();
    fx->_ghostModel = ghostTemplate;
    fx->controlDestroy = false;
    Advance(0.01);  // started
    fx->CreateGhost();
    auto ghosts = Ghosts(*fx);
    ASSERT_EQ(ghosts.size(), 1u);
    auto ghost = ghosts[0];
    EXPECT_TRUE(Engine::HasFlags(ghost->hideFlags, Engine::HideFlags::HideAndDontSave));
    auto mesh = ghost->GetComponent<Engine::MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name(), "GhostEffect");
    EXPECT_EQ(mesh->vertices.size(), 3u);
    EXPECT_NEAR(ghost->transform()->position().x, 1, 1e-5f);
    EXPECT_NEAR(ghost->transform()->position().z, 2, 1e-5f);
    EXPECT_NEAR(ghost->transform()->eulerAngles().y, 90, 1e-3f);
    auto ghostMaterial = ghost->GetComponent<Engine::MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(ghostMaterial->mainTexture(), skin);  // MainTex: the texture, not the material
    EXPECT_NE(ghostMaterial, body->GetComponent<Engine::SkinnedMeshRenderer>()->sharedMaterial());

    fx->copyMode = GhostEffect::CopyType::Material;
    fx->CreateGhost();
    ghosts = Ghosts(*fx);
    ASSERT_EQ(ghosts.size(), 2u);
    EXPECT_EQ(ghosts[1]->GetComponent<Engine::MeshRenderer>()->sharedMaterial(),
              body->GetComponent<Engine::SkinnedMeshRenderer>()->sharedMaterial());

    // A stored template serves as well as a live object.
    fx->_ghostModel = Engine::Template::Parse(R"({"name": "stored", "components": [
        {"type": "Engine.MeshFilter"}, {"type": "Engine.MeshRenderer"}]})");
    ASSERT_TRUE(fx->_ghostModel);
    fx->CreateGhost();
    ghosts = Ghosts(*fx);
    ASSERT_EQ(ghosts.size(), 3u);
    EXPECT_EQ(ghosts[2]->name(), "stored(Clone)");
    EXPECT_EQ(ghosts[2]->GetComponent<Engine::MeshFilter>()->sharedMesh->vertices.size(), 3u);

    // Switched off, every copy goes; switched on, a fresh timeline starts.
    fx->set_enabled(false);
    Advance(0.01);
    EXPECT_TRUE(fx->_ghosts.empty());
    EXPECT_TRUE(ghosts[0]->IsDestroyed());
    EXPECT_TRUE(ghosts[1]->IsDestroyed());
    fx->set_enabled(true);
    EXPECT_FALSE(fx->isFinish);
    EXPECT_DOUBLE_EQ(Elapsed(*fx), 0);
}

TEST_F(GhostEffectTest, TemplatesAndSourcesItCannotUse) {
    // A destroyed source is skipped with a warning; the others still give copies.
    auto second = GameObject::Create("cape");
    second->transform()->SetParent(model->transform());
    second->AddComponent<Engine::SkinnedMeshRenderer>();
    auto fx = model->AddComponent<GhostEffect>();
    fx->_ghostModel = ghostTemplate;
    Advance(0.01);
    ASSERT_EQ(fx->skinedMeshRenderers.size(), 2u);
    Engine::DestroyImmediate(body->GetComponent<Engine::SkinnedMeshRenderer>());
    fx->CreateGhost();
    EXPECT_TRUE(Logged("GhostEffect用到的skinedMeshRenderer被销毁"));
    EXPECT_EQ(Ghosts(*fx).size(), 1u);

    struct Case {
        const char* name;
        bool meshFilter, renderer;
        GhostEffect::CopyType mode;
        const char* warning;  // null: a copy is made
    } cases[] = {
        {"no mesh filter", false, true, GhostEffect::CopyType::MainTex,
         "检查放置的预制件资源 MeshFilter"},
        {"no renderer, texture copied", true, false, GhostEffect::CopyType::MainTex,
         "检查放置的预制件资源 Renderer"},
        {"no renderer, material copied", true, false, GhostEffect::CopyType::Material,
         "检查放置的预制件资源 Renderer"},
        {"no renderer, nothing copied", true, false, GhostEffect::CopyType::None, nullptr},
    };
    for (const auto& c : cases) {
        log->lines.clear();
        auto bad = GameObject::Create("bad");
        if (c.meshFilter) bad->AddComponent<Engine::MeshFilter>();
        if (c.renderer) bad->AddComponent<Engine::MeshRenderer>();
        fx->_ghostModel = bad;
        fx->copyMode = c.mode;
        fx->set_enabled(true);
        fx->_ghosts.clear();
        fx->CreateGhost();
        if (c.warning) {
            EXPECT_TRUE(Logged(c.warning)) << c.name;
            EXPECT_FALSE(fx->enabled()) << c.name;
            EXPECT_TRUE(Ghosts(*fx).empty()) << c.name;
            Advance(0);  // the destroyed copy goes at the end of the frame
            EXPECT_FALSE(GameObject::Find("bad(Clone)")) << c.name << ": the copy is not left";
        } else {
            EXPECT_TRUE(fx->enabled()) << c.name;
            EXPECT_EQ(Ghosts(*fx).size(), 1u) << c.name;
        }
    }

    // Without a template it switches itself off at its next frame.
    fx->_ghostModel = nullptr;
    fx->set_enabled(true);
    Advance(0.01);
    EXPECT_FALSE(fx->enabled());
}

}  // namespace
