// The rim flash: which renderers get a flash material, the pulse step and run, its triggers,
// and a missing flash shader.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/HitEffectPlayer.h"
#include "engine/assets/Shader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "util/Debugger.h"

namespace {

// Builds a small model from child renderers, puts the player on its root and steps the runtime by
// hand in thirtieths of a second, then reads the pulse back from the materials' _Input. The shader
// has to exist before the player starts, since it is found by name: the first test creates and
// finally destroys it, and the second relies on there being none. A listener registered in SetUp
// collects messages so that the missing-shader line can be counted.
struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

std::shared_ptr<Engine::Material> Named(const std::string& name,
                                        std::shared_ptr<Engine::Shader> shader = nullptr) {
    auto m = std::make_shared<Engine::Material>();
    m->set_name(name);
    m->shader = std::move(shader);
    return m;
}

struct HitEffectPlayerTest : ::testing::Test {
    Engine::Runtime runtime;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    std::shared_ptr<Engine::GameObject> model = Engine::GameObject::Create("knight");

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        Kiv::HitEffectPlayer::RegisterTypes();
    }
    void TearDown() override {
        // The debugger list and the echo switch outlive the fixture, so both are put back; a
        // listener left behind would go on collecting messages from later tests.
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    std::shared_ptr<Engine::MeshRenderer> Part(
        const std::string& name, std::vector<std::shared_ptr<Engine::Material>> materials) {
        auto go = Engine::GameObject::Create(name);
        go->transform()->SetParent(model->transform());
        auto r = go->AddComponent<Engine::MeshRenderer>();
        r->sharedMaterials = std::move(materials);
        return r;
    }
};

TEST_F(HitEffectPlayerTest, FlashMaterialsPulseThroughOneRunAndGoBackToZero) {
    auto shader = std::make_shared<Engine::Shader>(Kiv::HitEffectPlayer::_useShaderName);
    // An omitted first material skips the renderer even though a later one matches.
    auto ring = Part("shadow", {Named("fx_ring_01"), Named("flash", shader)});
    // No material here has the flash shader, so one is appended at index 1.
    auto body = Part("body", {Named("skin")});
    // The second material already has the shader and is used as it is, so the count stays 2.
    auto armour = Part("armour", {Named("metal"), Named("own_flash", shader)});
    // Inactive while _count is set, so that the player wakes with two pulses already in place.
    model->SetActive(false);
    auto flash = model->AddComponent<Kiv::HitEffectPlayer>();
    flash->_count = 2;
    model->SetActive(true);
    runtime.Step(1.0 / 30);

    ASSERT_EQ(flash->_materialList.size(), 2u);
    EXPECT_EQ(ring->sharedMaterials.size(), 2u);
    ASSERT_EQ(body->sharedMaterials.size(), 2u);
    EXPECT_EQ(flash->_materialList[0], body->sharedMaterials[1]);
    EXPECT_EQ(body->sharedMaterials[1]->shader, shader);
    EXPECT_EQ(armour->sharedMaterials.size(), 2u);
    EXPECT_EQ(flash->_materialList[1], armour->sharedMaterials[1]);
    // A pulse climbs 0.8 and falls 0.8, so two pulses travel 3.2 in the second, or 3.2 / 30 per
    // frame.
    EXPECT_NEAR(flash->_increase, 0.8 * 2 * (1.0 / 30) * 2, 1e-4);  // about 0.107
    EXPECT_EQ(body->sharedMaterials[1]->GetFloat("_AlphaPower"), 8);
    EXPECT_EQ(body->sharedMaterials[1]->GetColor("_TintColor"),
              (Engine::Material::Color{1, 0, 0, 1}));

    // Two rises and falls within the second.
    int peaks = 0;
    float last = 0;
    bool rising = true;
    for (int i = 0; i < 28; ++i) {
        runtime.Step(1.0 / 30);
        const float now = flash->_materialList[0]->GetFloat("_Input");
        // The value may pass 0.8 by up to one step, 0.107, before it turns.
        EXPECT_LE(now, 0.8f + 0.11f);
        // Only the first fall after a rise counts; the flag keeps out the later falling frames of
        // the same pulse.
        if (rising && now < last) {
            ++peaks;
            rising = false;
        } else if (!rising && now > last) {
            rising = true;
        }
        last = now;
    }
    EXPECT_EQ(peaks, 2);
    // That makes 33 frames, 1.1 s, so the one-second run is over.
    for (int i = 0; i < 4; ++i) runtime.Step(1.0 / 30);
    EXPECT_FALSE(flash->_start);
    EXPECT_EQ(flash->_materialList[0]->GetFloat("_Input"), 0);

    // Triggers: AddAttack starts a run without resetting intensity; OnFinish ends it at 0.
    flash->AddAttack();
    runtime.Step(1.0 / 30);
    EXPECT_GT(flash->_materialList[1]->GetFloat("_Input"), 0);
    flash->OnFinish();
    runtime.Step(1.0 / 30);
    EXPECT_EQ(flash->_materialList[1]->GetFloat("_Input"), 0);
    Engine::DestroyImmediate(shader);  // the shader cache must not hand it to the next test
}

TEST_F(HitEffectPlayerTest, WithoutTheShaderNothingFlashesAndOneLineSaysSo) {
    auto body = Part("body", {Named("skin")});
    auto cape = Part("cape", {Named("cloth")});
    auto flash = model->AddComponent<Kiv::HitEffectPlayer>();
    runtime.Step(1.0 / 30);
    runtime.Step(1.0 / 30);
    EXPECT_FALSE(flash->_haveShader);
    EXPECT_TRUE(flash->_materialList.empty());
    EXPECT_EQ(body->sharedMaterials.size(), 1u);
    EXPECT_EQ(cape->sharedMaterials.size(), 1u);
    // Two renderers and two frames still give one line, so the message is repeated neither per
    // renderer nor per frame.
    EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(),
                         "can't find shader B3/Proj/HitEffect/LightShader"),
              1);
    EXPECT_EQ(flash->CheckShaderName("hero_guang_02"), 1);
    EXPECT_EQ(flash->CheckShaderName("hero_body"), -1);
}

}  // namespace
