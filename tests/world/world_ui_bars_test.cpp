// Overhead bars from pooled bundle templates: a character's head bar and its named parts, the
// boss HP highlights whose fades run one at a time, and a building's work countdown bar that
// follows its model's joint and catches up with the true remaining time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorldUIFixture.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIAlpha.h"
#include "ui/UISpriteChange.h"
#include "world/ui/BossBloodHighlight.h"
#include "world/ui/BossBloodHighlightManager.h"
#include "world/ui/HeadInfoBar.h"
#include "world/ui/HeadProcBar.h"

namespace {

using Engine::Vector3;
using Kiv::HeadInfoBar;
using KivTest::WorldUIAssets;

struct BarsTest : ::testing::Test {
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

    // A character's top UI on the canvas and its bar object "hp_<id>".
    std::shared_ptr<HeadInfoBar> Bar(const char* path = WorldUIAssets::kHeroBar) {
        top = Engine::RectTransform::CreateGameObject("topUI", scene->canvasTransform());
        top->SetActive(false);
        auto holder = Engine::GameObject::Create("hp_7");
        auto bar = holder->AddComponent<HeadInfoBar>();
        bar->Init(top->transform(), path);
        return bar;
    }
    template <class T>
    std::shared_ptr<T> Part(HeadInfoBar& bar, const char* path) {
        Engine::Transform* t = bar.barRoot->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    Engine::GameObject* Node(HeadInfoBar& bar, const char* path) {
        Engine::Transform* t = bar.barRoot->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    std::shared_ptr<Engine::Sprite> SpriteAt(const char* path) {
        return std::dynamic_pointer_cast<Engine::Sprite>(
            resources->manager->SpawnRawResources(path));
    }

    std::shared_ptr<Engine::GameObject> top;
};

TEST_F(BarsTest, TheHeadBarComesFromThePoolUnderTheTopUI) {
    auto bar = Bar();
    ASSERT_TRUE(bar->barRoot);
    EXPECT_EQ(bar->transform()->parent(), top->transform());
    EXPECT_EQ(bar->barRoot->transform()->parent(), top->transform());
    EXPECT_TRUE(top->activeSelf());
    EXPECT_TRUE(bar->barRoot->activeSelf());
    EXPECT_FALSE(Node(*bar, "Nego_ArtifactInfo")->activeSelf());

    bar->SetHpPrecent(0.25f);
    EXPECT_FLOAT_EQ(Part<Engine::Image>(*bar, "Nego_HeadBar/BloodBar/ImgC_Blood")->fillAmount(),
                    0.25f);
    bar->SetMpPercent(0.5f);
    EXPECT_FLOAT_EQ(Part<Engine::Image>(*bar, "Nego_HeadBar/SkillBar/ImgC_Skill")->fillAmount(),
                    0.5f);
    bar->SetMpShowState(false);
    EXPECT_FALSE(Node(*bar, "Nego_HeadBar/SkillBar")->activeSelf());
    bar->SetName("阿尔法");
    EXPECT_EQ(bar->Name, "阿尔法");
    EXPECT_EQ(Part<Engine::Text>(*bar, "Nego_HeadBar/TxtC_Name")->text(), "阿尔法");
    bar->SetBloodText("1200/3000");
    EXPECT_EQ(Part<Engine::Text>(*bar, "Nego_HeadBar/TxtC_Blood")->text(), "1200/3000");
    EXPECT_EQ(bar->GetNego_Order(), bar->barRoot->transform()->Find("Nego_Order"));

    bar->ShowHeadBar(false);
    EXPECT_FALSE(bar->IsShowHeadBar());
    bar->ShowHeadBar(true);
    EXPECT_TRUE(bar->IsShowHeadBar());
    EXPECT_TRUE(Node(*bar, "Nego_ArtifactInfo")->activeSelf());

    // A second Init is reported and carries on; the first bar goes back to the pool.
    const size_t handedOut = resources->pool->HandedOutCount();
    bar->Init(top->transform(), WorldUIAssets::kHeroBar);
    EXPECT_EQ(log->EngineCount(Engine::LogType::Assert, WorldUIAssets::kHeroBar), 1);
    EXPECT_EQ(resources->pool->HandedOutCount(), handedOut);
    EXPECT_EQ(top->transform()->childCount(), 2);  // the holder and one bar
    bar->SetHpPrecent(0.75f);
    EXPECT_FLOAT_EQ(Part<Engine::Image>(*bar, "Nego_HeadBar/BloodBar/ImgC_Blood")->fillAmount(),
                    0.75f);
}

// A cool-down with a fill image ticks on the battle clock; at its end the callback decides
// whether it starts over (true) or stays over (false).
TEST_F(BarsTest, ACoolDownRunsToItsEndAndAsksItsCallback) {
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "starts over" : "stays over");
        auto bar = Bar();
        auto fill = Part<Engine::Image>(*bar, "Nego_HeadBar/SkillBar/ImgC_Skill");
        bar->cdBarFill = fill;
        int calls = 0;
        bar->StartCoolDown(
            "s1", 0.1f,
            [&] {
                ++calls;
                return again;
            },
            0);
        Step(2, 0.04);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(bar->IsSkillCoolDownOver());
        EXPECT_NEAR(fill->fillAmount(), 0.8f, 1e-4f);
        Step(1, 0.04);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(bar->IsSkillCoolDownOver(), !again);
        EXPECT_FLOAT_EQ(fill->fillAmount(), again ? 0 : 1);  // clamped when over
        bar->Destroy();
    }
}

TEST_F(BarsTest, TheLevelGetsLvInsideItsMarkup) {
    auto bar = Bar();
    auto text = Part<Engine::Text>(*bar, "Nego_NameLevel/TxtC_Level");
    const std::pair<const char*, const char*> cases[] = {
        {"12", "Lv12"},
        {"<color=#ff0000>12</color>", "<color=#ff0000>Lv12</color>"},
        {"<b><i>3</i></b>", "<b><i>Lv3</i></b>"},
        {"", "Lv"},
        {"<b></b>", "Lv<b></b>"},
        {"<b>1</b>2", "Lv<b>1</b>2"},  // the number is split: no place to put it inside
    };
    for (const auto& [level, shown] : cases) {
        bar->SetLevel(level);
        EXPECT_EQ(text->text(), shown) << level;
    }
}

TEST_F(BarsTest, TheTitleShowsItsPictureAndEffectAndHidesWithoutOne) {
    auto bar = Bar();
    auto title = Node(*bar, "Nego_CelHeroHeadTitle/CelHeroHeadTitle");
    bar->SetTitleImage(WorldUIAssets::kStar, WorldUIAssets::kEffect);
    EXPECT_TRUE(title->activeSelf());
    EXPECT_EQ(title->GetComponent<Engine::Image>()->sprite, SpriteAt(WorldUIAssets::kStar));
    Engine::GameObject* effect = bar->titleEffect();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->transform()->parent(), title->transform());

    // A new title gives the old effect back; none keeps the effect and hides the title.
    auto old = effect->shared();
    bar->SetTitleImage(WorldUIAssets::kStar, "");
    EXPECT_EQ(bar->titleEffect(), nullptr);
    EXPECT_FALSE(old->activeSelf());
    bar->SetTitleImage(WorldUIAssets::kStar, WorldUIAssets::kEffect);
    bar->SetTitleImage("", WorldUIAssets::kEffect);
    EXPECT_FALSE(title->activeSelf());
    EXPECT_TRUE(bar->titleEffect());
}

TEST_F(BarsTest, ArtifactStarsOnlyGrow) {
    auto bar = Bar();
    bar->SetArtifactBar(WorldUIAssets::kStar, 2, 5, WorldUIAssets::kStar);
    EXPECT_TRUE(Node(*bar, "Nego_ArtifactInfo")->activeSelf());
    EXPECT_TRUE(Node(*bar, "Nego_ArtifactInfo/ImgC_Artifact")->activeSelf());
    EXPECT_EQ(Part<Engine::Image>(*bar, "Nego_ArtifactInfo/ImgC_Bg")->sprite,
              SpriteAt(WorldUIAssets::kQualityTwo));
    ASSERT_EQ(bar->artifactStars().size(), 5u);
    for (const auto& s : bar->artifactStars()) {
        EXPECT_EQ(s->transform()->parent(),
                  bar->barRoot->transform()->Find("Nego_ArtifactInfo/Nego_Star"));
        EXPECT_TRUE(s->activeSelf());
        EXPECT_EQ(s->GetComponent<Engine::Image>()->sprite, SpriteAt(WorldUIAssets::kStar));
    }

    bar->SetArtifactBar(WorldUIAssets::kStar, 0, 3, "");
    ASSERT_EQ(bar->artifactStars().size(), 5u);
    int shown = 0;
    for (const auto& s : bar->artifactStars()) shown += s->activeSelf();
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(Node(*bar, "Nego_ArtifactInfo/ImgC_Artifact")->activeSelf());

    // Released: the clones go, the template's own first star stays with the pooled bar.
    auto clone = bar->artifactStars()[4];
    auto root = bar->barRoot;
    bar->Destroy();
    EXPECT_EQ(bar->barRoot, nullptr);
    EXPECT_FALSE(root->activeSelf());
    Step(30);
    EXPECT_TRUE(clone->IsDestroyed());
    EXPECT_FALSE(root->IsDestroyed());
    EXPECT_EQ(root->transform()->Find("Nego_ArtifactInfo/Nego_Star")->childCount(), 1);
}

TEST_F(BarsTest, HpSpriteChangesByNameWarnWhenThePartIsMissing) {
    auto bar = Bar();
    auto blood = Part<Engine::Image>(*bar, "Nego_HeadBar/BloodBar/ImgC_Blood");
    bar->ChangeHpSprite(static_cast<int>(Kiv::UISpriteState::HighLighted));
    EXPECT_EQ(blood->sprite, SpriteAt(WorldUIAssets::kQualityTwo));
    bar->ChangeHpSprite("ImgC_Blood", Kiv::UISpriteState::Normal);
    EXPECT_EQ(blood->sprite, SpriteAt(WorldUIAssets::kStar));
    bar->SetHpPrecent("ImgC_Blood", 0.4f);
    EXPECT_FLOAT_EQ(blood->fillAmount(), 0.4f);

    const struct {
        const char* root;
        const char* warning;
    } cases[] = {{"ImgC_None", "资源没有节点ImgC_None"}, {"BloodBar", "BloodBar节点没有Image"}};
    for (const auto& c : cases) {
        bar->ChangeHpSprite(c.root, 1);
        bar->SetHpPrecent(c.root, 0.5f);
        EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, c.warning), 2) << c.root;
    }

    // A bar without the part: warned every time, nothing kept.
    auto plain = Bar(WorldUIAssets::kSoldierBar);
    plain->ChangeHpSprite(1);
    plain->ChangeHpSprite(1);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "资源没有ImgC_Blood节点"), 2);
    auto noSwitch = Bar(WorldUIAssets::kBareBloodBar);
    noSwitch->ChangeHpSprite(1);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "ImgC_Blood没有Image"), 1);
}

TEST_F(BarsTest, BossHighlightsFadeOneAtATimeInOrder) {
    auto bar = Bar();
    bar->SetHpHighlight(WorldUIAssets::kHighlight, 80, 60);  // no manager yet: nothing
    bar->InitBossHpHight();
    bar->SetHpHighlight(WorldUIAssets::kHighlight, 50, 50);  // nothing lost: nothing
    Engine::Transform* blood = bar->barRoot->transform()->Find("Nego_HeadBar/BloodBar");
    EXPECT_EQ(blood->childCount(), 1);

    bar->SetHpHighlight(WorldUIAssets::kHighlight, 80, 60);
    bar->SetHpHighlight(WorldUIAssets::kHighlight, 60, 45);
    ASSERT_EQ(blood->childCount(), 3);
    auto first = blood->GetChild(1)->gameObject()->GetComponent<Kiv::BossBloodHighlight>();
    auto second = blood->GetChild(2)->gameObject()->GetComponent<Kiv::BossBloodHighlight>();
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(first->transform()->localPosition().x, 80);
    auto* fadeRect = Engine::RectTransform::Of(first->imgFade->transform());
    EXPECT_FLOAT_EQ(fadeRect->sizeDelta().x, 20);
    EXPECT_FLOAT_EQ(fadeRect->sizeDelta().y, 6);  // its own height
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(second->img->transform())->sizeDelta().x, 15);

    // The flash: alpha 1 - (t / 0.3)^2.
    Step(1, 0.15);  // Start runs before the first frame's update
    EXPECT_NEAR(first->uiAlpha->alpha, 0.75f, 1e-4f);
    EXPECT_TRUE(first->isHighlight && second->isHighlight);
    Step(1, 0.15);
    // Both flashes end; the first fades now (20 wide: 0.4 s), the second waits for it.
    EXPECT_FALSE(first->isHighlight || second->isHighlight);
    EXPECT_TRUE(first->isFade);
    EXPECT_FALSE(second->isFade);
    EXPECT_FLOAT_EQ(first->fadeWidth, 20);
    EXPECT_FLOAT_EQ(fadeRect->pivot().x, 0);
    EXPECT_NEAR(first->duration, 0.4f, 1e-5f);
    EXPECT_TRUE(bar->bossHpHighlightMgr->isFading);
    // The fade ran its first 0.15 s in the frame the flash ended.
    EXPECT_NEAR(first->uiFadeAlpha->alpha, 0.3f - 0.15f * 0.75f, 1e-4f);
    EXPECT_NEAR(fadeRect->sizeDelta().x, (1 - 0.15f / 0.4f) * 20, 1e-3f);

    Step(1, 0.2);
    EXPECT_TRUE(first->isFade);
    EXPECT_FALSE(second->isFade);
    // 0.45 s: the first is done and goes; the second (15 wide: 0.225 s) starts.
    Engine::WeakRef<Kiv::BossBloodHighlight> gone(first);
    first.reset();
    Step(1, 0.1);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(second->isFade);
    EXPECT_TRUE(bar->bossHpHighlightMgr->isFading);
    Step(1, 0.15);
    EXPECT_FALSE(bar->bossHpHighlightMgr->isFading);
    EXPECT_EQ(blood->childCount(), 1);
}

TEST_F(BarsTest, AHighlightWithoutItsPartsStaysStillAndWarns) {
    auto holder = Engine::RectTransform::CreateGameObject("loose", scene->canvasTransform());
    auto image = Engine::RectTransform::CreateGameObject("img", holder->transform());
    auto h = holder->AddComponent<Kiv::BossBloodHighlight>();
    h->img = image->AddComponent<Engine::Image>();
    h->duration = 0.3f;
    Step();
    EXPECT_FALSE(h->isHighlight);
    EXPECT_EQ(
        log->Count(Kiv::LogLevel::Warning, "BossBloodHighlight 没有 UIAlpha组件 或者 没有设置时间"),
        1);
}

// The work countdown: on the model's "gua_hp", raised by 0.033 of the screen; a new remaining
// time of 50 while 100 shows makes the shown time run twice as fast, and both end together.
TEST_F(BarsTest, TheWorkBarCatchesUpAndGoesAtTheEnd) {
    auto building = Engine::GameObject::Create("building");
    auto model = resources->manager->SpawnGameObject(WorldUIAssets::kUnit, true);
    auto proc = building->AddComponent<Kiv::HeadProcBar>();
    proc->Init(scene->canvasTransform(), model->transform(), scene->uiCamera.get(),
               scene->gameCamera.get());
    proc->SetWorkTime(100, 100);
    proc->Show(true);
    Engine::GameObject* bar = proc->bar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(bar->transform()->parent(), scene->canvasTransform());
    EXPECT_EQ(proc->follow()->targetTran(), model->transform()->Find("body/gua_hp"));
    EXPECT_FLOAT_EQ(proc->follow()->_h_percent, 0.033f);
    auto fill = bar->transform()->Find("Bg/ProgBar")->gameObject()->GetComponent<Engine::Image>();
    auto text = bar->transform()->Find("ProgTime")->gameObject()->GetComponent<Engine::Text>();

    Step(1, 0.5);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(text->text(), "1分40秒");
    EXPECT_NEAR(fill->fillAmount(), 0.005f, 1e-4f);
    // On screen over the joint, 0.033 * 720 above the centre.
    EXPECT_NEAR(bar->transform()->localPosition().y, 0.033f * 720, 0.05f);

    proc->SetWorkTime(49.75f, 100);  // shown 99.5: twice the pace
    EXPECT_NEAR(proc->speed(), 2, 1e-4f);
    Step(99, 0.5);
    EXPECT_NEAR(proc->curTime(), 0.25f, 1e-3f);
    EXPECT_NEAR(fill->fillAmount(), 0.995f, 1e-3f);
    Step(1, 0.5);  // both reach the end
    EXPECT_NEAR(fill->fillAmount(), 1.0f, 1e-3f);
    Step(1, 0.5);
    EXPECT_EQ(proc->bar(), nullptr);
    EXPECT_FLOAT_EQ(proc->totalTime(), 0);

    // A new countdown from nothing runs at the true pace again.
    proc->SetWorkTime(10, 10);
    EXPECT_FLOAT_EQ(proc->speed(), 1);
    proc->Show(true);
    proc->Show(false);
    EXPECT_EQ(proc->bar(), nullptr);
    // Without a model it has no joint to follow, and says so.
    auto lost = building->AddComponent<Kiv::HeadProcBar>();
    lost->Init(scene->canvasTransform(), nullptr, scene->uiCamera.get(), scene->gameCamera.get());
    lost->Show(true);
    EXPECT_EQ(lost->follow()->targetTran(), nullptr);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "UI Follow Target set null"), 1);
}

}  // namespace
