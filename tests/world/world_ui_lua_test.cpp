// World-anchored UI driven from a real Lua script on LuaJIT, the way the game's scripts drive it:
// followers added and set up by script over real cameras and the scene canvas, and a progress
// bar spawned from the bundles and placed over a unit's joint.
#include <gtest/gtest.h>

#include <memory>

#include "WorldUIFixture.h"
#include "engine/lua/LuaState.h"
#include "support/LuaScript.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "world/ui/ObjectProgressTips.h"
#include "world/ui/UIFollowTarget.h"
#include "world/ui/UIFollowUI.h"

// Each of these registers one module's types in a given Lua state. SetUp runs all four before any
// script, because the scripts name classes such as UIFollowTarget, GameObject and Vector2 as plain
// globals.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_world_ui(Engine::LuaState& lua);

namespace {

// Holds a Lua state next to the runtime, scene and bundles, so that a script and the C++ checks
// after it work on the same live objects. The runtime is built with the fixture, hence before
// SetUp, which passes it to the resources.
struct WorldUILuaTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    std::unique_ptr<KivTest::WorldUIScene> scene;
    std::shared_ptr<KivTest::LogLines> log;
    std::unique_ptr<KivTest::WorldUIResources> resources;
    std::unique_ptr<Engine::LuaState> lua;

    void SetUp() override {
        log = KivTest::LogLines::Install();
        scene = std::make_unique<KivTest::WorldUIScene>();
        resources = std::make_unique<KivTest::WorldUIResources>(*runtime);
        lua = std::make_unique<Engine::LuaState>();
        KivLuaBindings_engine_core(*lua);
        KivLuaBindings_engine_render(*lua);
        KivLuaBindings_engine_ui(*lua);
        KivLuaBindings_world_ui(*lua);
        // Both tests reach the cameras and the canvas through these three globals; what belongs to
        // a single test is set in its own body.
        lua->SetGlobal("gameCamera", scene->gameCamera);
        lua->SetGlobal("uiCamera", scene->uiCamera);
        lua->SetGlobal("canvasGO", scene->canvasObject);
    }
    // The Lua state goes first, since its globals refer to scene objects and to components a
    // script added. The runtime outlives the scene and the resources, and the log is removed last
    // so it still covers their teardown.
    void TearDown() override {
        lua.reset();
        resources.reset();
        scene.reset();
        runtime.reset();
        KivTest::LogLines::Remove(log);
    }
};

TEST_F(WorldUILuaTest, ScriptsSetUpFollowersOverTheWorld) {
    auto bar = Engine::RectTransform::CreateGameObject("hp_3", scene->canvasTransform());
    auto marker = Engine::RectTransform::CreateGameObject("marker", scene->canvasTransform());
    // The marker's parts must exist before the script runs, because SetArrow and SetIcon pick them
    // by child name.
    Engine::RectTransform::CreateGameObject("arrow", marker->transform());
    Engine::RectTransform::CreateGameObject("icon", marker->transform());
    auto label = Engine::RectTransform::CreateGameObject("label", scene->canvasTransform());
    lua->SetGlobal("bar", bar);
    lua->SetGlobal("marker", marker);
    lua->SetGlobal("label", label);
    // At 32 units with dist 32 the distance factor is 1, so offsets map straight to pixels: 0.042
    // * 720 = 30.24 up for the bar. The marker's -0.46875 * 1280 = -600 gives screen x 40, inside
    // the left margin of 1280 / 25 = 51, so it is pinned to -640 and takes the left pivot, 0.2.
    lua->SetGlobal("unit", scene->Target("unit", {0, 0, 32}));
    KivTest::RunLua(*lua, R"(
        local function near(a, b) return math.abs(a - b) < 0.05 end

        -- A character's bar: cameras first, then the target, which places it at once.
        local f = bar:AddComponent(UIFollowTarget)
        f.isUpdateScale = true
        f.gameCamera = gameCamera
        f.uiCamera = uiCamera
        f.hPercent = 0.042
        f.dist = 32
        assert(not f.enabled, "no target yet")
        f.targetTran = unit.transform
        assert(f.enabled and f.uiCamera == uiCamera and f.targetTran == unit.transform)
        local p = bar.transform.localPosition
        assert(near(p.x, 0) and near(p.y, 30.24), tostring(p))
        assert(near(bar.transform.localScale.x, 1.25))

        -- None as target is reported, and the follower keeps its place.
        f.targetTran = nil
        assert(f.targetTran == nil and f.enabled)

        -- An edge marker pinned to the left edge with its own pivot and scale.
        local m = marker:AddComponent("Kiv.UIFollowTarget")
        m.gameCamera = gameCamera
        m.uiCamera = uiCamera
        m.alwayInScreen = true
        m.dist = 32
        m:SetPivot(0.9, 0.1, 0.2, 0.8)
        m:SetBoundScale(0.5)
        m:SetArrow("arrow")
        m:SetIcon("Assets/UI/none.png", "icon")
        m:SetOnTopPos(0)
        m.wPercent = -0.46875
        m.followOffset = Vector3(0, 0, 0)
        m.targetTran = unit.transform
        local mp = marker.transform.localPosition
        assert(near(mp.x, -640) and near(mp.y, 0), tostring(mp))
        assert(marker.transform.pivot.x == 0.2 or near(marker.transform.pivot.x, 0.2))
        assert(near(marker.transform.localScale.x, 0.5))
        assert(not marker.transform:Find("arrow").gameObject.activeSelf)
        assert(marker.transform:Find("icon").gameObject.activeSelf)
        assert(not m.isUpdateScale)
        m:SetChildsVisible(false)
        assert(not marker.activeSelf)

        -- A label kept over the bar, 40 units above it.
        local u = label:AddComponent(UIFollowUI)
        u:SetFollowUi(bar.transform)
        u:SetOffset(Vector2(0, 40))
    )");
    // Just one warning: the script clears the bar's target once, and the marker's target is never
    // none.
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "hp_3 UI Follow Target set null, "), 1);
    // The bar has no target by now, so this frame leaves it at 30.24 and the label settles 40
    // above it, at 70.24.
    runtime->Step(0.02);
    EXPECT_NEAR(label->transform()->localPosition().y, 70.24f, 0.05f);
}

TEST_F(WorldUILuaTest, ScriptsPutAProgressBarOverAJoint) {
    // The unit comes from the bundles rather than from scene->Target because the script needs a
    // model with a joint named "gua_hp".
    auto unit = resources->manager->SpawnGameObject(KivTest::WorldUIAssets::kUnit, true);
    unit->transform()->set_position({0, 0, 0});
    lua->SetGlobal("unit", unit);
    // The script leaves tips global, unlike holder, so that the C++ side can fetch the component
    // afterwards. Init comes first because it spawns the bar that the later calls parent, aim and
    // fill.
    KivTest::RunLua(*lua, R"(
        local holder = GameObject("work_12")
        tips = holder:AddComponent(ObjectProgressTips)
        tips:Init()
        tips:SetCanvasAndCamera(canvasGO, gameCamera, uiCamera)
        tips:SetTargetTransform(unit.transform, "gua_hp")
        tips:SetWorkingInfo(30.2, 60)
        tips:SetShow(true)
    )");
    auto tips = lua->GetGlobal<std::shared_ptr<Kiv::ObjectProgressTips>>("tips");
    ASSERT_TRUE(tips);
    Engine::GameObject* bar = tips->tipsObj();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->transform()->parent(), scene->canvasTransform());
    // The script passes the bare joint name, yet the joint is nested under "body", so the lookup
    // has to search below the unit's direct children.
    EXPECT_EQ(tips->uiFollow()->targetTran(), unit->transform()->Find("body/gua_hp"));
    auto fill = bar->transform()->Find("Bg/ProgBar")->gameObject()->GetComponent<Engine::Image>();
    auto text = bar->transform()->Find("ProgTime")->gameObject()->GetComponent<Engine::Text>();
    // The fill is the share already done: (60 - 30.2) / 60 = 0.4967. The text shows the time left,
    // with the started second counted whole, so 30.2 reads as 31.
    EXPECT_NEAR(fill->fillAmount(), 0.4967f, 1e-4f);
    EXPECT_EQ(text->text(), "31秒");
    // Over the joint 18 units ahead: the canvas centre, at the scale of 30 / 18.
    runtime->Step(0.02);
    EXPECT_NEAR(bar->transform()->localPosition().x, 0, 0.05f);
    // The factor is the follower's dist of 30 over the real distance of 18, about 1.667, which
    // gives a scale of 0.35 + 1.5 = 1.85.
    EXPECT_NEAR(bar->transform()->localScale().x, 0.35f + 30.0f / 18 * 0.9f, 1e-4f);
}

}  // namespace
