// Floating tips, building tips and progress tips spawned through the resource manager and the
// pool from bundles written to a temporary folder, shown over world objects through real cameras
// and the scene canvas.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorldUIFixture.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "world/character/Character.h"
#include "world/ui/BuildingTips.h"
#include "world/ui/CriticalTips.h"
#include "world/ui/DodgeTips.h"
#include "world/ui/ObjectProgressTips.h"

namespace {

using Engine::Vector3;
using Kiv::B3::Base::BuildingTips;
using KivTest::WorldUIAssets;

struct TipsTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    std::shared_ptr<KivTest::LogLines> log;
    std::unique_ptr<KivTest::WorldUIScene> scene;
    std::unique_ptr<KivTest::WorldUIResources> resources;

    void SetUp() override {
        log = KivTest::LogLines::Install();
        scene = std::make_unique<KivTest::WorldUIScene>();
        resources = std::make_unique<KivTest::WorldUIResources>(*runtime);
    }
    void TearDown() override {
        resources.reset();
        scene.reset();
        runtime.reset();
        KivTest::LogLines::Remove(log);
    }
    void Step(int frames = 1, double dt = 0.02) { resources->Step(frames, dt); }
    std::shared_ptr<Engine::GameObject> Unit() {
        auto unit = resources->manager->SpawnGameObject(WorldUIAssets::kUnit, true);
        unit->transform()->set_position({0, 0, 0});
        return unit;
    }
    Engine::Transform* Joint(Engine::GameObject& unit, const char* path) {
        return unit.transform()->Find(path);
    }
};

TEST_F(TipsTest, BattleTipsSitUnderTheTopUIAgeAndGoBack) {
    auto top = Engine::RectTransform::CreateGameObject("topUI", scene->canvasTransform());
    top->transform()->set_localScale({2, 2, 2});
    top->transform()->set_localPosition({30, 40, 0});
    Kiv::DodgeTips tip(top->transform(), WorldUIAssets::kDodge);
    Engine::GameObject* ui = tip.ui();
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->transform()->parent(), top->transform());
    EXPECT_EQ(ui->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(ui->transform()->localScale(), Vector3(1, 1, 1));
    tip.SetPosition({0, 25, 0});
    EXPECT_EQ(ui->transform()->localPosition(), Vector3(0, 25, 0));

    // Finished only once older than the show time: exactly 0.7 is not.
    EXPECT_FLOAT_EQ(tip.ShowTime(), 0.7f);
    tip.Update(0.35f);
    tip.Update(0.35f);
    EXPECT_FALSE(tip.isFinish());
    tip.Update(0.001f);
    EXPECT_TRUE(tip.isFinish());

    // The three dodge pictures come from their bundle; a path that is no sprite shows none.
    auto image = ui->transform()
                     ->Find("Nego_GeDang/ImgC_GeDang")
                     ->gameObject()
                     ->GetComponent<Engine::Image>();
    for (const char* path : {Kiv::B3::Base::Character::kDodgeChnSimplifiedPath,
                             Kiv::B3::Base::Character::kDodgeChnTraditionalPath,
                             Kiv::B3::Base::Character::kDodgeEnglishPath}) {
        tip.SetDodgeImg(path);
        ASSERT_TRUE(image->sprite) << path;
        EXPECT_EQ(image->sprite,
                  resources->manager->SpawnRawResources(path, Engine::AssetTypes::Sprite()));
    }
    tip.SetDodgeImg(WorldUIAssets::kTipsModel);
    EXPECT_FALSE(image->sprite);

    // Destroy reports once, detaches the object and hands it back.
    int destroyed = 0;
    tip.tipsOnDestroy = [&] { ++destroyed; };
    auto held = ui->shared();
    tip.Destroy();
    tip.Destroy();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(tip.ui(), nullptr);
    EXPECT_EQ(held->transform()->parent(), nullptr);
    EXPECT_FALSE(held->activeSelf());
    Step(30);
    EXPECT_TRUE(held->IsDestroyed());
}

TEST_F(TipsTest, ACriticalTipShowsTheDamageText) {
    auto top = Engine::RectTransform::CreateGameObject("topUI", scene->canvasTransform());
    Kiv::CriticalTips tip(top->transform(), WorldUIAssets::kCritical);
    auto text = tip.ui()
                    ->transform()
                    ->Find(Kiv::CriticalTips::kValuePath)
                    ->gameObject()
                    ->GetComponent<Engine::Text>();
    EXPECT_EQ(text->text(), "0");  // the template's text, trimmed and looked up
    tip.SetText("1234");
    EXPECT_EQ(text->text(), "1234");
    Kiv::DodgeTips& base = tip;
    base.SetText("99");
    EXPECT_EQ(text->text(), "99");

    // A plain tip has no text to set; nor does one whose template lacks the value.
    Kiv::CriticalTips odd(top->transform(), WorldUIAssets::kDodge);
    odd.SetText("5");
    tip.Destroy();
    odd.Destroy();
}

TEST_F(TipsTest, BuildingTipsFollowAJointAndMoveToANewModel) {
    auto unit = Unit();
    BuildingTips tips;
    tips.SetTipsKey("upgrade");
    tips.CreateTips(WorldUIAssets::kTipsModel, {0, -10, 0}, Engine::Quaternion::identity());
    Engine::GameObject* obj = tips.TipsObj();
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->transform()->position(), Vector3(0, -10, 0));
    EXPECT_EQ(tips.GetModelPath(), WorldUIAssets::kTipsModel);
    EXPECT_EQ(tips.GetTipsKey(), "upgrade");

    // Before the follower exists the height share is refused.
    tips.SetHeightPercent(0.1f);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "µ±Ç°Ã»ÓÐuifollow"), 1);

    tips.InitTips(scene->canvasObject.get(), scene->gameCamera.get(), scene->uiCamera.get());
    EXPECT_EQ(obj->transform()->parent(), scene->canvasTransform());
    auto* follow = tips.uiFollow();
    ASSERT_TRUE(follow);
    EXPECT_TRUE(follow->_isUpdateScale);
    EXPECT_FLOAT_EQ(follow->_dist, 30);
    EXPECT_EQ(follow->gameCamera(), scene->gameCamera.get());
    EXPECT_EQ(follow->uiCamera(), scene->uiCamera.get());

    // On "gua_hp" 18 units ahead: the screen centre, scale 0.35 + 30 / 18 * 0.9.
    tips.SetGuaPoint(unit->transform(), "gua_hp");
    tips.SetWidthPercent(0.25f);
    EXPECT_EQ(follow->targetTran(), Joint(*unit, "body/gua_hp"));
    Step();
    EXPECT_NEAR(obj->transform()->localPosition().x, 30.0f / 18 * 320, 0.05f);
    EXPECT_NEAR(obj->transform()->localScale().x, 0.35f + 30.0f / 18 * 0.9f, 1e-4f);

    // A rebuilt model: the same joint on the new one; no model keeps the old one.
    auto rebuilt = Unit();
    tips.ResetGuaPoint(rebuilt->transform());
    EXPECT_EQ(follow->targetTran(), Joint(*rebuilt, "body/gua_hp"));
    tips.ResetGuaPoint(nullptr);
    EXPECT_EQ(log->EngineCount(Engine::LogType::Assert, "model Îª¿Õ"), 1);
    EXPECT_EQ(follow->targetTran(), Joint(*rebuilt, "body/gua_hp"));

    // A joint the model lacks leaves the follower without a target (reported).
    tips.SetGuaPoint(rebuilt->transform(), "gua_none");
    EXPECT_EQ(follow->targetTran(), nullptr);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "UI Follow Target set null"), 1);

    // Made again: the old object and its follower go.
    auto old = obj->shared();
    tips.CreateTips(WorldUIAssets::kTipsModel, {0, 0, 0}, Engine::Quaternion::identity());
    EXPECT_NE(tips.TipsObj(), old.get());
    EXPECT_EQ(tips.uiFollow(), nullptr);
    Step(30);
    EXPECT_TRUE(old->IsDestroyed());
    tips.Destroy();
    EXPECT_EQ(tips.TipsObj(), nullptr);
}

TEST_F(TipsTest, ShowingFadesToHalfBeforeHidingAndShowsAtFullAlphaAtOnce) {
    BuildingTips tips;
    tips.CreateTips(WorldUIAssets::kTipsModel, {0, 0, 0}, Engine::Quaternion::identity());
    Engine::GameObject* obj = tips.TipsObj();
    auto icon = obj->transform()->Find("Icon")->gameObject()->GetComponent<Engine::Image>();
    auto alpha = [&] { return icon->color().a; };

    tips.Show(false, true);
    EXPECT_FALSE(tips.tipsState());
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_FLOAT_EQ(alpha(), 1);
    Step(5);  // 0.1 s of 0.2
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_NEAR(alpha(), 0.75f, 0.01f);
    Step(6);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_FLOAT_EQ(alpha(), 0.5f);

    tips.Show(true, false);
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_FLOAT_EQ(alpha(), 1);

    // Without a tips object nothing happens.
    BuildingTips empty;
    empty.Show(true, true);
    EXPECT_TRUE(empty.tipsState());
    tips.Destroy();
}

TEST_F(TipsTest, AFadeThatEndsAfterItsTipsWentOnlyWarns) {
    std::shared_ptr<Engine::GameObject> obj;
    {
        BuildingTips tips;
        tips.CreateTips(WorldUIAssets::kTipsModel, {0, 0, 0}, Engine::Quaternion::identity());
        obj = tips.TipsObj()->shared();
        tips.Show(false, true);
    }  // dropped without Destroy: the object stays, its owner is gone
    Step(15);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "当前没有BuiildingTips?"), 1);
    EXPECT_TRUE(obj->activeSelf());
}

TEST_F(TipsTest, ProgressTipsShowWhatLuaSentOverTheirObject) {
    auto unit = Unit();
    auto holder = Engine::GameObject::Create("progress");
    auto tips = holder->AddComponent<Kiv::ObjectProgressTips>();
    tips->SetWorkingInfo(1, 2);  // before Init: nothing to show, nothing fails
    tips->Init();
    Engine::GameObject* bar = tips->tipsObj();
    ASSERT_TRUE(bar);
    auto* follow = tips->uiFollow();
    ASSERT_TRUE(follow);
    EXPECT_FLOAT_EQ(follow->_dist, 30);
    EXPECT_TRUE(follow->_isUpdateScale);
    tips->SetCanvasAndCamera(scene->canvasObject.get(), scene->gameCamera.get(),
                             scene->uiCamera.get());
    EXPECT_EQ(bar->transform()->parent(), scene->canvasTransform());

    // A joint the model lacks: the model itself.
    tips->SetTargetTransform(unit->transform(), "gua_none");
    EXPECT_EQ(follow->targetTran(), unit->transform());
    tips->SetTargetTransform(unit->transform(), "gua_top");
    EXPECT_EQ(follow->targetTran(), Joint(*unit, "gua_top"));
    EXPECT_TRUE(follow->enabled());

    auto fill = bar->transform()->Find("Bg/ProgBar")->gameObject()->GetComponent<Engine::Image>();
    auto text = bar->transform()->Find("ProgTime")->gameObject()->GetComponent<Engine::Text>();
    struct Case {
        float remain, total, fill;
        const char* text;
    };
    const Case cases[] = {
        {30.2f, 60, 29.8f / 60, "31秒"},
        {0, 60, 1, "0秒"},
        {90, 3600, 3510.0f / 3600, "1分30秒"},
        {5, 0, 1, "5秒"},  // no total: full, never a NaN
    };
    for (const Case& c : cases) {
        tips->SetWorkingInfo(c.remain, c.total);
        EXPECT_NEAR(fill->fillAmount(), c.fill, 1e-4f) << c.remain;
        EXPECT_EQ(text->text(), c.text) << c.remain;
    }
    // It does not count down by itself.
    Step(10);
    EXPECT_EQ(text->text(), "5秒");

    tips->SetShow(false);
    EXPECT_FALSE(bar->activeSelf());
    tips->SetShow(true);
    EXPECT_TRUE(bar->activeSelf());

    auto held = bar->shared();
    Engine::DestroyImmediate(holder);
    EXPECT_FALSE(held->activeSelf());
    Step(30);
    EXPECT_TRUE(held->IsDestroyed());
}

}  // namespace
