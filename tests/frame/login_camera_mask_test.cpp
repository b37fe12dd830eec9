// The login camera's aspect fit and the dissolve mask, stepped frame by frame; the mask also
// as a Lua script plays it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Material.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/login/LoginCameAjustment.h"
#include "frame/login/StoryMaskControllor.h"
#include "support/LuaLogCapture.h"

void KivLuaBindings_frame_login(Engine::LuaState& lua);

namespace {

using Engine::Vector3;

// Members are initialised in the order they are declared: the engine has to exist before the
// object, and the object before its camera.
struct LoginCameraTest : ::testing::Test {
    Engine::Runtime engine;
    std::shared_ptr<Engine::GameObject> go = Engine::GameObject::Create("LoginCamera");
    std::shared_ptr<Engine::Camera> cam = go->AddComponent<Engine::Camera>();
    void SetUp() override {
        go->transform()->set_localPosition({1, 2, -30});
        cam->fieldOfView = 40;
    }
};

TEST_F(LoginCameraTest, SixteenByNineKeepsThePlacementNarrowerScreensPullBack) {
    struct Case {
        const char* name;
        float aspect;
        bool isCamPos;
        float s;  // the expected pull: fScale - 1
    };
    // For 4:3 the scale is 1.778 / 1.3333 = 1.3335, so s = 0.3335: y goes from 2 to 1.6665, z from
    // -30 to about -23.33 and the field of view from 40 to about 33.33. At 21:9 s is about -0.238
    // and each value shifts the other way. Switched off, the placement stays but fScale is still
    // computed.
    const Case cases[] = {
        {"16:9", 1.778f, true, 0},
        {"4:3", 4.0f / 3.0f, true, 1.778f / (4.0f / 3.0f) - 1},
        {"21:9", 21.0f / 9.0f, true, 1.778f / (21.0f / 9.0f) - 1},
        {"switched off", 4.0f / 3.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go->transform()->set_localPosition({1, 2, -30});
        cam->fieldOfView = 40;
        // The component starts at the reference aspect, and the case's own aspect is set only
        // after the placement has been remembered.
        cam->set_aspect(1.778f);
        auto fit = go->AddComponent<Kiv::LoginCameAjustment>();
        fit->isCamPos = c.isCamPos;
        engine.Step(0.02);  // starts: remembers the placement
        cam->set_aspect(c.aspect);
        engine.Step(0.02);
        const Vector3 p = go->transform()->localPosition();
        EXPECT_NEAR(p.x, 1 - 0.01f * c.s, 1e-4);
        EXPECT_NEAR(p.y, 2 - c.s, 1e-4);
        EXPECT_NEAR(p.z, -30 + 20 * c.s, 1e-3);
        EXPECT_NEAR(cam->fieldOfView, 40 - 20 * c.s, 1e-3);
        EXPECT_NEAR(fit->fScale, 1.778f / c.aspect, 1e-5);
        // Removed at once, or the old component would go on adjusting the same camera in the next
        // case.
        Engine::DestroyImmediate(fit.get());
    }
}

// Members are destroyed in reverse order, so the Lua state outlives a mask that may still hold a
// Lua callback.
struct DissolveTest : ::testing::Test {
    Engine::LuaState lua;
    Engine::Runtime engine;
    KivTest::LuaLogCapture log;
    std::shared_ptr<Engine::GameObject> go;
    std::shared_ptr<Engine::Material> mat = std::make_shared<Engine::Material>();
    std::shared_ptr<Kiv::StoryMaskControllor> mask;

    void SetUp() override {
        KivLuaBindings_frame_login(lua);
        go = Engine::RectTransform::CreateGameObject("ImgC_StoryMask");
        // Kept inactive while it is put together, because the mask looks for its material when it
        // wakes. Activating it last lets it find _mat already set.
        go->SetActive(false);
        go->AddComponent<Engine::Image>();
        mask = go->AddComponent<Kiv::StoryMaskControllor>();
        mask->_mat = mat;
        go->SetActive(true);
    }
    // Throws if the mask has never written the property, so an unset value cannot pass for zero.
    float Value() { return mat->floats.at("_DissolutionPower"); }
};

TEST_F(DissolveTest, ForwardAppearsBackwardHidesEachCallingBackOnce) {
    EXPECT_FLOAT_EQ(Value(), -0.1f) << "set at creation";
    EXPECT_TRUE(mask->isFinish());
    lua.SetGlobal("mask", mask);
    lua.DoString(R"lua(
        calls = 0
        mask:Play(true, 2, function(...) calls = calls + 1; nargs = select("#", ...) end)
    )lua");
    // Play logs the time and the opposite of its first argument: "2:False" here, "1:True" for the
    // backward run.
    EXPECT_EQ(log.Count(Engine::LogType::Log, "2:False"), 1);
    EXPECT_FLOAT_EQ(Value(), -0.1f);
    engine.Step(1.0);
    EXPECT_NEAR(Value(), 0.45f, 1e-5);  // 1 / 2 * 1.1 - 0.1
    // 2 / 2 * 1.1 - 0.1 = 1.0. The run ends only once the elapsed time exceeds the duration, so
    // the callback waits for the next frame.
    engine.Step(1.0);
    EXPECT_NEAR(Value(), 1.0f, 1e-5);
    EXPECT_EQ(lua.GetGlobal<int>("calls"), 0) << "exactly at the time: still running";
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(Value(), 1.0f);
    EXPECT_EQ(lua.GetGlobal<int>("calls"), 1);
    EXPECT_EQ(lua.GetGlobal<int>("nargs"), 0) << "an empty argument array";
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(log.Count(Engine::LogType::Log, "2.5:2"), 1);
    // A further frame after the end must not call back again.
    engine.Step(0.5);
    EXPECT_EQ(lua.GetGlobal<int>("calls"), 1);

    // Backward, without a callback: from 1 down, then hidden.
    lua.DoString("mask:Play(false, 1)");
    EXPECT_EQ(log.Count(Engine::LogType::Log, "1:True"), 1);
    EXPECT_FLOAT_EQ(Value(), 1.0f);
    engine.Step(0.5);
    EXPECT_NEAR(Value(), 0.45f, 1e-5);  // 1 - 0.5 * 1.1
    // The elapsed 1.1 is past the duration. The formula would give 1 - 1.1 * 1.1 = -0.21, so the
    // end value is set exactly.
    engine.Step(0.6);
    EXPECT_FLOAT_EQ(Value(), -0.1f);
    EXPECT_FALSE(go->activeSelf());

    // A zero time ends in the first frame; Play shows the object again.
    int done = 0;
    // Adds 1 only when the argument list is empty, so done == 1 proves both a single call and no
    // arguments.
    mask->Play(true, 0, [&](const std::vector<Engine::Value>& args) { done += args.empty(); });
    EXPECT_TRUE(go->activeSelf());
    // 0.02 already exceeds a duration of zero. The end value must be set without dividing by that
    // duration, which the NaN check below guards.
    engine.Step(0.02);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(Value(), 1.0f);
    EXPECT_FALSE(std::isnan(Value()));

    lua.DoString("mask:SetAlpha(0.3)");
    EXPECT_FLOAT_EQ(Value(), 0.3f);
}

TEST_F(DissolveTest, WithoutAMaterialItAssertsAndStaysIdle) {
    auto bare = Engine::RectTransform::CreateGameObject("ImgC_NoMaterial");
    bare->AddComponent<Engine::Image>();
    log.Clear();
    // This object is active, so the mask wakes inside AddComponent, before a material could be
    // assigned, and asserts there.
    auto m = bare->AddComponent<Kiv::StoryMaskControllor>();
    EXPECT_EQ(log.Count(Engine::LogType::Assert, "material"), 1);
    int done = 0;
    m->Play(true, 0.1f, [&](const std::vector<Engine::Value>&) { ++done; });
    // Well past the 0.1 duration, yet the callback stays uncalled: without a material, Play starts
    // nothing.
    engine.Step(0.5);
    EXPECT_EQ(done, 0);
    m->SetAlpha(0.5f);  // nothing to set
}

}  // namespace
