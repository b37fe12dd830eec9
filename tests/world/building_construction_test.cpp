// A building under construction and what hangs around it: the fence and half-built stages and
// their bobbing, the countdown bar, the upgrade flag, the help button, the collect effect and
// attached models, and what the pool gets back.
#include <gtest/gtest.h>

#include <string>

#include "BuildingPartsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/LuaScript.h"
#include "world/ObjectBase.h"
#include "world/building/Building.h"
#include "world/building/BuildingFlow.h"
#include "world/ui/HeadProcBar.h"

void KivLuaBindings_engine_render(Engine::LuaState& lua);

namespace KivTest {
namespace {

using Engine::Vector3;
using Kiv::B3::Base::Building;

// Adds what the bar and the help button need: a canvas to sit under and the two cameras. The tests
// mostly work by bookkeeping: they note the pool's HandedOutCount, let the building take things,
// and expect the count to return once those things are removed or the building is destroyed.
class BuildingConstructionTest : public BuildingPartsFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so these objects are created in an environment that is
        // already prepared.
        BuildingPartsFixture::SetUp();
        canvas = Engine::GameObject::Create("scene_canvas");
        gameCameraObject = Engine::GameObject::Create("MainCamera");
        gameCamera = gameCameraObject->AddComponent<Engine::Camera>();
        uiCameraObject = Engine::GameObject::Create("ui_camera");
        uiCamera = uiCameraObject->AddComponent<Engine::Camera>();
    }
    std::shared_ptr<Engine::GameObject> canvas, gameCameraObject, uiCameraObject;
    std::shared_ptr<Engine::Camera> gameCamera, uiCamera;
};

TEST_F(BuildingConstructionTest, StagesComeOnceSitOnTheNodeAndGoBackWithTheBuilding) {
    // Two baselines are kept. This one predates the building, so the last check covers the
    // building's own instances as well; the one taken after MakeBuilding isolates what the stages
    // add.
    const size_t before = pool->HandedOutCount();
    auto b = MakeBuilding(1);
    const size_t built = pool->HandedOutCount();
    // Asking for a stage without a path is a quiet no-op: nothing is taken from the pool and
    // nothing is thrown.
    b->SetFance(true);  // no path yet
    EXPECT_FALSE(b->fance());
    EXPECT_EQ(pool->HandedOutCount(), built);

    b->InitBuildProcAssetPath(kFence, kHalf);
    b->SetFance(true);
    Engine::GameObject* fence = b->fance();
    ASSERT_TRUE(fence);
    // The odd position is a marker. If the second SetFance(true) fetched or placed the fence
    // again, (1, 0, 1) would be lost.
    fence->transform()->set_localPosition({1, 0, 1});
    b->SetFance(true);  // already there: left where it is
    EXPECT_EQ(b->fance(), fence);
    EXPECT_EQ(fence->transform()->localPosition(), Vector3(1, 0, 1));
    b->SetHalf(true);
    ASSERT_TRUE(b->half());
    EXPECT_EQ(b->half()->transform()->parent(), b->transform());
    EXPECT_EQ(b->half()->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(pool->HandedOutCount(), built + 2);

    b->SetFance(false);
    EXPECT_FALSE(b->fance());
    // The pointer is still readable after the hand-back because the pool parks the fence inactive
    // instead of destroying it.
    EXPECT_FALSE(fence->activeSelf());
    EXPECT_EQ(pool->HandedOutCount(), built + 1);

    // Lua forgot the half-built stage: the shell must not take it into its next life.
    b->Destroy();
    EXPECT_FALSE(b->half());
    EXPECT_EQ(pool->HandedOutCount(), before);
}

TEST_F(BuildingConstructionTest, TheStagesBobInATriangleWaveAndStopWhereTheyStood) {
    auto b = MakeBuilding(1);
    b->SetPosition({4, 2, 6});
    b->InitBuildProcAssetPath(kFence, "");
    b->SetFance(true);
    // Hidden before the bobbing starts, so that only the fence qualifies for a BuildingFlow
    // component.
    b->ShowModel(false);

    b->FlowBuilding(true);
    // An inactive model is not touched; the fence bobs.
    EXPECT_FALSE(b->GetModel()->GetComponent<BuildingFlow>());
    Engine::GameObject* fence = b->fance();
    auto flow = fence->GetComponent<BuildingFlow>();
    ASSERT_TRUE(flow);
    // The resting height is the fence's world height, 2, which it has from the building's
    // position. Every sample below is measured from it.
    EXPECT_EQ(flow->_orgHeight, 2);

    // 0.125 s frames: up 0.5 a second to +0.4 at 0.6 s, down again, anew after 1.2 s.
    struct Sample {
        int frame;
        float y;
    };
    // The wave starts at +0.1, so frame 1 gives 2 + 0.1 + 0.125 * 0.5 = 2.1625. Frame 5 is at
    // 0.625 s, 0.025 s past the top: 2.4 - 0.0125 = 2.3875. Frame 10, at 1.25 s, overshoots the
    // end of the bob to 2.075 before the restart takes hold. Frame 11 equals frame 1, so the extra
    // 0.05 s is dropped and not carried into the next bob.
    const Sample samples[] = {{1, 2.1625f}, {4, 2.35f},   {5, 2.3875f}, {8, 2.2f},
                              {9, 2.1375f}, {10, 2.075f}, {11, 2.1625f}};
    int frame = 0;
    for (const Sample& s : samples) {
        // Samples hold absolute frame numbers while Step takes a count, so only the difference
        // from the last sample is advanced. The table must therefore stay in rising order.
        Step(s.frame - frame);
        frame = s.frame;
        EXPECT_NEAR(fence->transform()->position().y, s.y, 1e-4f) << "frame " << s.frame;
        EXPECT_EQ(fence->transform()->position().x, 4);
        EXPECT_EQ(fence->transform()->position().z, 6);
    }

    // Stopping puts the height back to exactly 2, wherever in the wave it was, and the three
    // frames after it show that nothing moves it any more.
    b->FlowBuilding(false);
    EXPECT_FALSE(flow->IsPlaying());
    EXPECT_EQ(fence->transform()->position().y, 2);
    Step(3);
    EXPECT_EQ(fence->transform()->position().y, 2);
    // Started again from the bottom of a bob.
    b->FlowBuilding(true);
    // Same height as the very first frame: the wave's clock starts from zero and does not resume.
    Step();
    EXPECT_NEAR(fence->transform()->position().y, 2.1625f, 1e-4f);

    // A model change stops the bobbing, and the parked model keeps no bobbing of its own.
    b->ShowModel(true);
    b->FlowBuilding(true);
    auto model = b->GetModel();
    ASSERT_TRUE(model->GetComponent<BuildingFlow>());
    Step(2);
    // The old model is held by its own pointer, so it can be inspected after the swap. The fence
    // was not swapped, yet it also drops back to its resting height of 2.
    b->Metamorphose(kHouse2);
    EXPECT_FALSE(model->GetComponent<BuildingFlow>());
    EXPECT_EQ(fence->transform()->position().y, 2);
    b->SetFance(false);
    EXPECT_FALSE(fence->GetComponent<BuildingFlow>());
}

TEST_F(BuildingConstructionTest, TheCountdownBarFollowsTheModelAndIsForgottenByClear) {
    auto bare = Shell(2);
    // A shell has no model for the bar to follow, so set-up throws and leaves no half-made
    // component behind. SetWorkingInfo throws as well, having no bar to write to.
    EXPECT_ANY_THROW(bare->InitProcBar(canvas.get(), gameCamera.get(), uiCamera.get()));
    EXPECT_FALSE(bare->headProcBar());
    EXPECT_ANY_THROW(bare->SetWorkingInfo(1, 2));

    auto b = MakeBuilding(1);
    // Having a model is not enough: InitProcBar must come before ShowProcBar.
    EXPECT_ANY_THROW(b->ShowProcBar(true));
    b->InitProcBar(canvas.get(), gameCamera.get(), uiCamera.get());
    Kiv::HeadProcBar* bar = b->headProcBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->gameObject(), b->gameObject());
    // Two things are easily confused here: headProcBar() is the component on the building's
    // object, while its bar() is the visible bar, which does not exist until SetWorkingInfo is
    // called.
    EXPECT_FALSE(bar->bar());

    b->SetWorkingInfo(30, 60);
    ASSERT_TRUE(bar->bar());
    EXPECT_EQ(bar->bar()->transform()->parent(), canvas->transform());
    // The bar lives under the canvas but tracks the lamp/gua_hp node inside the model.
    EXPECT_EQ(bar->follow()->targetTran(), Child(b->GetModel().get(), "lamp/gua_hp")->transform());
    EXPECT_EQ(bar->totalTime(), 60);
    b->ShowProcBar(false);
    EXPECT_FALSE(bar->bar());
    // Showing again brings a bar back without another SetWorkingInfo, so hiding does not make the
    // component forget how to show it.
    b->ShowProcBar(true);
    ASSERT_TRUE(bar->bar());

    // A second set-up hides the old bar and finds the same component again.
    b->InitProcBar(canvas.get(), gameCamera.get(), uiCamera.get());
    EXPECT_EQ(b->headProcBar(), bar);
    EXPECT_FALSE(bar->bar());
    // Guards against a second component piling up on the same object with each set-up.
    EXPECT_EQ(b->gameObject()->GetComponents<Kiv::HeadProcBar>().size(), 1u);

    // Puts a bar up again, so that Destroy has something to take down. The component is read once
    // more afterwards through the old pointer, although the building no longer hands it out.
    b->SetWorkingInfo(10, 20);
    b->Destroy();
    EXPECT_FALSE(b->headProcBar());
    EXPECT_FALSE(bar->bar());
}

TEST_F(BuildingConstructionTest, TheFlagStandsOnTheCornerCellAndComesOnce) {
    struct Case {
        int w, h;
        Vector3 at;
    };
    // The corner lies half the footprint less one cell away from the centre: x = -(w - 1) / 2 and
    // z = (h - 1) / 2. For 3 x 2 that is -1 and 0.5, for 1 x 4 it is 0 and 1.5. The height stays
    // 0.25 in all cases.
    const Case cases[] = {
        {3, 3, {-1, 0.25f, 1}}, {3, 2, {-1, 0.25f, 0.5f}}, {1, 4, {0, 0.25f, 1.5f}}};
    auto b = MakeBuilding(1);
    const size_t built = pool->HandedOutCount();
    for (const Case& c : cases) {
        b->InitBottoms(c.w, c.h);
        b->ToggleUpgradeFlag(true);
        Engine::GameObject* flag = b->upgradeFlag();
        ASSERT_TRUE(flag);
        EXPECT_EQ(flag->name(), "b51101(Clone)");
        EXPECT_EQ(flag->transform()->parent(), b->transform());
        EXPECT_EQ(flag->transform()->localPosition(), c.at);
        // The footprint grows while the flag is up. A flag placed anew would land at (-2, 0.25,
        // 2), so an unchanged position proves that the repeated call leaves it alone.
        b->InitBottoms(5, 5);
        b->ToggleUpgradeFlag(true);  // not moved
        EXPECT_EQ(b->upgradeFlag(), flag);
        EXPECT_EQ(flag->transform()->localPosition(), c.at);
        EXPECT_EQ(pool->HandedOutCount(), built + 1);
        b->ToggleUpgradeFlag(false);
        EXPECT_FALSE(b->upgradeFlag());
        // The count returns to the baseline in every round, so each size starts without a flag and
        // gets a freshly placed one.
        EXPECT_EQ(pool->HandedOutCount(), built);
    }
    b->ToggleUpgradeFlag(false);  // none: nothing
    EXPECT_EQ(pool->HandedOutCount(), built);
}

TEST_F(BuildingConstructionTest, TheHelpButtonSitsUnderTheTopUIAndGoesBackToThePool) {
    auto b = MakeBuilding(1);
    const size_t built = pool->HandedOutCount();
    // Without a holder the building makes its (hidden) top UI for the button.
    b->InitHelpTips(gameCamera.get(), uiCamera.get(), {0, 40, 0});
    ASSERT_TRUE(b->GetTopUIObj());
    EXPECT_EQ(b->GetTopUIObj()->name(), "TopUI_" + b->gameObject()->name());
    EXPECT_EQ(b->GetHelpTips()->transform()->parent(), b->GetTopUIObj()->transform());
    b->RemoveHelpTips();
    b->DestroyHpBar();
    // Checked after both the button and the top UI have been taken down, so the next part starts
    // from the same baseline with a holder of its own.
    EXPECT_EQ(pool->HandedOutCount(), built);

    auto top = Engine::GameObject::Create("TopUI_1");
    top->transform()->SetParent(canvas->transform(), false);
    // The holder is off the origin on purpose: the button's offset is checked as a local position,
    // so it must be relative to the holder.
    top->transform()->set_localPosition({100, 100, 0});
    b->topUIGO = top;
    b->InitHelpTips(gameCamera.get(), uiCamera.get(), {0, 40, 0});
    // A repeated call reuses the button and only moves it: the count goes up by one, not two, and
    // the later offset of 50 wins.
    b->InitHelpTips(gameCamera.get(), uiCamera.get(), {0, 50, 0});
    Engine::GameObject* button = b->GetHelpTips();
    ASSERT_TRUE(button);
    EXPECT_EQ(pool->HandedOutCount(), built + 1);
    EXPECT_EQ(button->transform()->parent(), top->transform());
    EXPECT_EQ(button->transform()->localPosition(), Vector3(0, 50, 0));

    b->ShowHelpTips(false, false);
    EXPECT_FALSE(button->activeSelf());
    b->ShowHelpTips(true, false);
    EXPECT_TRUE(button->activeSelf());
    // The second argument outranks the first: although asked to show, the building gives the
    // button back to the pool and forgets it. With false there, the calls above only switch the
    // button on and off.
    b->ShowHelpTips(true, true);
    EXPECT_FALSE(b->GetHelpTips());
    EXPECT_EQ(pool->HandedOutCount(), built);
    // Parked, not destroyed: the next one is the same object.
    EXPECT_FALSE(button->IsDestroyed());
    b->InitHelpTips(gameCamera.get(), uiCamera.get(), {0, 40, 0});
    EXPECT_EQ(b->GetHelpTips(), button);
    // Hides the button first, so that RemoveHelpTips is shown to return an inactive one too.
    b->ShowHelpTips(false, false);
    b->RemoveHelpTips();
    EXPECT_EQ(pool->HandedOutCount(), built);
}

TEST_F(BuildingConstructionTest, CollectEffectAndAttachedModels) {
    auto b = MakeBuilding(1);
    const size_t built = pool->HandedOutCount();
    Engine::GameObject* first = b->CreateCollectEffect(kCollect);
    // Asking again returns the earlier effect before taking the next, which is why the pool hands
    // out the same object and the count stays one above the baseline.
    Engine::GameObject* effect = b->CreateCollectEffect(kCollect);
    ASSERT_TRUE(effect);
    EXPECT_EQ(b->collectEffect(), effect);
    EXPECT_EQ(pool->HandedOutCount(), built + 1);
    EXPECT_EQ(first, effect);  // the first went back and came out again
    // Lua places it: nothing of the building holds it.
    EXPECT_FALSE(effect->transform()->IsChildOf(b->transform()));
    EXPECT_EQ(effect->transform()->position(), Kiv::B3::Base::ObjectBase::INIT_POS);

    Engine::Transform* decor = Child(b->GetModel().get(), "decor")->transform();
    Engine::Transform* body = Child(b->GetModel().get(), "body")->transform();
    b->AddWidgetModel(decor, kWidget, "gem");
    Engine::GameObject* gem = b->widgetModel("gem");
    ASSERT_TRUE(gem);
    EXPECT_EQ(gem->transform()->parent(), decor);
    EXPECT_EQ(gem->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(gem->transform()->localScale(), Vector3(1, 1, 1));
    // A cached key keeps its model, whatever the path and parent.
    b->AddWidgetModel(body, kWidget2, "gem");
    EXPECT_EQ(b->widgetModel("gem"), gem);
    EXPECT_EQ(gem->transform()->parent(), decor);
    b->AddWidgetModel(body, kWidget2, "lamp");
    Engine::GameObject* lamp = b->widgetModel("lamp");
    ASSERT_TRUE(lamp);
    // The key is only the building's name for the attachment; the object keeps the name of its
    // prefab. Here the key is "lamp" and the object is Widget2(Clone).
    EXPECT_EQ(lamp->name(), "Widget2(Clone)");
    // Not from the pool.
    EXPECT_EQ(pool->HandedOutCount(), built + 1);

    b->RemoveWidgetModel("gem");
    // Removing an unknown key does nothing.
    b->RemoveWidgetModel("none");
    EXPECT_FALSE(b->widgetModel("gem"));
    // Removal hides the model at once but leaves the destruction for a later frame, so the raw
    // pointer may still be read here and no longer after the Step below.
    EXPECT_FALSE(gem->activeSelf());
    b->RemoveAllWidgetModel();
    EXPECT_FALSE(b->widgetModel("lamp"));
    EXPECT_FALSE(lamp->activeSelf());
    // Watched through weak references: once destroyed the objects may be freed.
    const Engine::WeakRef<Engine::GameObject> gemRef(gem), lampRef(lamp);
    Step(4);
    EXPECT_FALSE(gemRef.get());
    EXPECT_FALSE(lampRef.get());

    b->ClearCollectEffect();
    EXPECT_FALSE(b->collectEffect());
    EXPECT_EQ(pool->HandedOutCount(), built);
}

TEST_F(BuildingConstructionTest, DestroyGivesBackEverythingThatHungAround) {
    const size_t before = pool->HandedOutCount();
    auto b = MakeBuilding(1);
    auto top = Engine::GameObject::Create("TopUI_1");
    b->topUIGO = top;
    b->InitBottoms(2, 2);
    b->ToggleUpgradeFlag(true);
    b->InitHelpTips(gameCamera.get(), uiCamera.get(), {0, 40, 0});
    b->CreateCollectEffect(kCollect);
    b->AddWidgetModel(b->transform(), kWidget, "w");
    // Kept as a raw pointer because the building forgets the widget in Destroy. Widgets do not
    // come from the pool, so the count below says nothing about them and this one needs a check of
    // its own.
    Engine::GameObject* widget = b->widgetModel("w");
    b->InitBuildProcAssetPath(kFence, kHalf);
    b->SetFance(true);
    b->SetHalf(true);
    b->FlowBuilding(true);

    // None of the single removal calls is made first. Destroy alone must return the flag, button,
    // effect and both stages, even while the bobbing is running.
    b->Destroy();
    EXPECT_EQ(pool->HandedOutCount(), before);
    EXPECT_FALSE(b->upgradeFlag());
    EXPECT_FALSE(b->GetHelpTips());
    EXPECT_FALSE(b->collectEffect());
    EXPECT_FALSE(b->widgetModel("w"));
    // Read before any frame is stepped, while the destroyed object is still there to ask.
    EXPECT_FALSE(widget->activeSelf());
}

TEST_F(BuildingConstructionTest, AScriptDrivesConstructionAndAttachments) {
    // Needed before the two cameras are handed to Lua as globals just below.
    KivLuaBindings_engine_render(lua());
    lua().SetGlobal("canvas", canvas.get());
    lua().SetGlobal("gameCamera", gameCamera.get());
    lua().SetGlobal("uiCamera", uiCamera.get());
    // Not attached yet: during the first script the building has to make its own top UI, and this
    // object replaces it only before the second script.
    auto top = Engine::GameObject::Create("TopUI_60");
    // The script covers the same calls as the tests above and leaves its results in globals. For
    // the bare building, pcall returns false and then the message, and select(2, ...) keeps the
    // message.
    RunLua(lua(), R"(
        local om = ObjectManager.Instance
        local b = om:CreateObject("60", "Building")
        b:InitAssetPath("Assets/Models/House.prefab", 1, 2, 3)
        b:Init(60)
        b:InitBottoms(3, 3)
        b:InitBuildProcAssetPath("Assets/Models/Fence.prefab", "Assets/Models/Half.prefab")
        b:SetFance(true)
        b:SetHalf(true)
        b:FlowBuilding(true)
        b:InitProcBar(canvas, gameCamera, uiCamera)
        b:SetWorkingInfo(30, 60)
        b:ShowProcBar(false)
        b:ToggleUpgradeFlag(true)
        b:InitHelpTips(gameCamera, uiCamera, Vector3(0, 40, 0))
        helpUnderTop = b:GetHelpTips().transform.parent == b:GetTopUIObj().transform
        local effect = b:CreateCollectEffect("Assets/Effects/Collect.prefab")
        effectName = effect.name
        b:AddWidgetModel(b:GetModelTransform(), "Assets/Models/Widget.prefab", "gem")
        b:AddWidgetModel(b:GetModelTransform(), "Assets/Models/Widget2.prefab", "lamp")
        b:RemoveWidgetModel("gem")
        b:ShowHelpTips(true, true)
        noHelp = b:GetHelpTips() == nil
        local bare = om:CreateObject("61", "Building")
        barError = select(2, pcall(function() bare:InitProcBar(canvas, gameCamera, uiCamera) end))
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("helpUnderTop"));
    EXPECT_NE(lua().GetGlobal<std::string>("barError").find("has no model"), std::string::npos);
    EXPECT_EQ(lua().GetGlobal<std::string>("effectName"), "Collect(Clone)");
    EXPECT_TRUE(lua().GetGlobal<bool>("noHelp"));
    // The script created the object under the string "60", yet it is found by the number 60, so
    // both forms lead to the same entry.
    auto b = std::dynamic_pointer_cast<Building>(objects().GetObject(60));
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->fance());
    ASSERT_TRUE(b->half());
    EXPECT_TRUE(b->fance()->GetComponent<BuildingFlow>());
    ASSERT_TRUE(b->headProcBar());
    // The component stays while its bar is gone, because the script called ShowProcBar(false)
    // after setting the working time.
    EXPECT_FALSE(b->headProcBar()->bar());
    // The corner of the 3 x 3 footprint the script set: (3 - 1) / 2 = 1 cell to each side.
    EXPECT_EQ(b->upgradeFlag()->transform()->localPosition(), Vector3(-1, 0.25f, 1));
    EXPECT_FALSE(b->widgetModel("gem"));
    EXPECT_TRUE(b->widgetModel("lamp"));

    // The first script removed its button, so the second one gets a new button with this object as
    // the holder.
    b->topUIGO = top;
    RunLua(lua(), R"(
        local b = ObjectManager.Instance:GetObject(60)
        b:InitHelpTips(gameCamera, uiCamera, Vector3(0, 40, 0))
        helpName = b:GetHelpTips().name
        b:ShowHelpTips(false, false)
        b:RemoveAllWidgetModel()
        b:ClearCollectEffect()
        b:SetFance(false)
        b:SetHalf(false)
        b:FlowBuilding(false)
        b:ToggleUpgradeFlag(false)
    )");
    EXPECT_EQ(lua().GetGlobal<std::string>("helpName"), "BtnLegionRequestHelp(Clone)");
    // The button is hidden but still held, since the script passed false as the second argument.
    // The dereference relies on that.
    EXPECT_FALSE(b->GetHelpTips()->activeSelf());
    EXPECT_FALSE(b->widgetModel("lamp"));
    EXPECT_FALSE(b->collectEffect());
    EXPECT_FALSE(b->fance());
    EXPECT_FALSE(b->upgradeFlag());
}

}  // namespace
}  // namespace KivTest
