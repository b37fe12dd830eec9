// The one-shot vertex-animation parameters: what each material gets, drawn from the ranges,
// and a model without materials.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/VertexAnimate.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/math/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "util/Debugger.h"

namespace {

using Engine::Material;

// Keeps the logged texts in order, so a test can compare the complete output and notice extra
// lines as well as wrong ones.
struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

std::shared_ptr<Material> WithProperties(const std::vector<std::string>& floats,
                                         const std::vector<std::string>& vectors) {
    auto m = std::make_shared<Material>();
    // Setting a value is what gives a material the property. The -1 lies outside what the tests
    // expect to be written, so an untouched property can be recognized.
    for (const auto& f : floats) m->SetFloat(f, -1);
    for (const auto& v : vectors) m->SetVector(v, {-1, -1, -1, -1});
    return m;
}

TEST(VertexAnimateTest, EachMaterialGetsOnlyThePropertiesItHasOnceAtStart) {
    Engine::Runtime engine;
    Kiv::VertexAnimate::RegisterTypes();
    Engine::Random::InitState(11);
    auto root = Engine::GameObject::Create("tree");
    auto go = Engine::GameObject::Create("leaves");
    go->transform()->SetParent(root->transform());
    go->transform()->set_position({3, 4, 5});
    auto renderer = go->AddComponent<Engine::SkinnedMeshRenderer>();
    renderer->sharedMaterials = {
        WithProperties({"_TimeScale", "_TimeDelay", "_Offset"}, {"_Position", "_Direction"}),
        WithProperties({"_Offset"}, {})};
    // A second renderer on the same object, with a property that could be written. Its -1 has to
    // survive.
    go->AddComponent<Engine::MeshRenderer>()->sharedMaterials = {WithProperties({"_Offset"}, {})};
    auto va = go->AddComponent<Kiv::VertexAnimate>();
    // The y limits are equal, so y must come out as exactly 2, while x and z are drawn from
    // different ranges. The time delay below is fixed in the same way.
    va->minDirection = {-1, 2, 0};
    va->maxDirection = {1, 2, 0.5f};
    va->minTimeScale = 2;
    va->maxTimeScale = 3;
    va->minTimeDelay = 0.5f;
    va->maxTimeDelay = 0.5f;
    va->offset = 7;
    // A single step is enough: the component writes its values when it starts and then disables
    // itself.
    engine.Step(0.02);

    EXPECT_FALSE(va->enabled());                   // acts once
    const auto& mats = renderer->sharedMaterials;  // the renderer's own copies, skinned first
    ASSERT_EQ(va->_materials.size(), 2u);
    // The list shares its pointers with the renderer, so the values read from mats below are the
    // ones the component wrote.
    EXPECT_EQ(va->_materials[0], mats[0]);
    const Material& full = *mats[0];
    const auto pos = full.GetVector("_Position");
    // The parent sits at the origin, so this is the object's place in the world. The w of 0
    // replaces the initial -1, which shows that the whole vector was written.
    EXPECT_EQ(pos.x, 3);
    EXPECT_EQ(pos.y, 4);
    EXPECT_EQ(pos.z, 5);
    EXPECT_EQ(pos.w, 0);
    EXPECT_GE(full.GetFloat("_TimeScale"), 2);
    EXPECT_LE(full.GetFloat("_TimeScale"), 3);
    EXPECT_EQ(full.GetFloat("_TimeDelay"), 0.5f);
    EXPECT_EQ(full.GetFloat("_Offset"), 7);
    const auto dir = full.GetVector("_Direction");
    EXPECT_GE(dir.x, -1);
    EXPECT_LE(dir.x, 1);
    EXPECT_EQ(dir.y, 2);
    EXPECT_GE(dir.z, 0);
    EXPECT_LE(dir.z, 0.5f);
    EXPECT_EQ(dir.w, 0);

    const Material& partial = *mats[1];
    EXPECT_EQ(partial.GetFloat("_Offset"), 7);
    // Since setting a value would create the property, its absence shows that the component asks
    // the material first and skips what it lacks.
    EXPECT_FALSE(partial.HasProperty("_Position"));
    EXPECT_FALSE(partial.HasProperty("_TimeScale"));
    EXPECT_FALSE(partial.HasProperty("_Direction"));
    // The mesh renderer is not used when there is a skinned one.
    EXPECT_EQ(go->GetComponent<Engine::MeshRenderer>()->sharedMaterials[0]->GetFloat("_Offset"),
              -1);

    // The draws follow the seed.
    Engine::Random::InitState(4);
    // The function needs no component, just the two limits. Seeding before each call makes the
    // results exactly equal; y is left out because its range is a single value.
    const auto a = Kiv::VertexAnimate::GetRandomData(va->minDirection, va->maxDirection);
    Engine::Random::InitState(4);
    const auto b = Kiv::VertexAnimate::GetRandomData(va->minDirection, va->maxDirection);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.z, b.z);
    // Each axis drawn within its own range, over many draws.
    for (int i = 0; i < 200; ++i) {
        // The ranges differ enough to expose a mix-up of axes: x goes below 0, y is pinned to 2
        // and z stops at 0.5. A single draw could fit a wrong range by luck, so many are taken.
        const auto d = Kiv::VertexAnimate::GetRandomData(va->minDirection, va->maxDirection);
        EXPECT_GE(d.x, -1);
        EXPECT_LE(d.x, 1);
        EXPECT_EQ(d.y, 2);
        EXPECT_GE(d.z, 0);
        EXPECT_LE(d.z, 0.5f);
    }
}

TEST(VertexAnimateTest, AModelWithoutMaterialsIsLoggedAndLeftAlone) {
    Engine::Runtime engine;
    Kiv::VertexAnimate::RegisterTypes();
    auto log = std::make_shared<Lines>();
    Engine::Debug::SetConsoleEcho(false);
    // The collector is registered just for the step and removed before the checks, so messages of
    // later tests do not reach it.
    Kiv::Debugger::AddDebugger(log);
    auto root = Engine::GameObject::Create("rock");
    auto go = Engine::GameObject::Create("moss");
    go->transform()->SetParent(root->transform());
    go->AddComponent<Engine::MeshRenderer>();
    go->AddComponent<Kiv::VertexAnimate>();
    engine.Step(0.02);
    Kiv::Debugger::RemoveDebugger(log);
    Engine::Debug::SetConsoleEcho(true);
    // The message joins the root's name, the text and the object's own name. Different names for
    // the two objects show which goes where, and comparing the whole list means it is logged once.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"rock当前没有materialmoss"}));
}

}  // namespace
