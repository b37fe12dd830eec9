// A character's overhead UI: the holder over "gua_hp", the head bar made on first need, the
// floating tips stacked over it and aged on the battle clock; on real bundles, the battle
// canvas and LuaJIT.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CharacterUIFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/LuaScript.h"
#include "util/Util.h"
#include "util/UtilHost.h"
#include "world/building/Building.h"
#include "world/ui/HeadInfoBar.h"
#include "world/ui/UIFollowTarget.h"

namespace KivTest {
namespace {

using Engine::Vector3;
using Kiv::B3::Base::Character;

// Each test makes a character, drives it through its own calls and then reads the resulting
// objects back by name under the overhead holder. The UI is lazy, so a test first makes a call
// that needs it and only then looks at the parts. The app language callback and the tip spacing
// are shared by the whole process, so the fixture saves both before a test and puts them back
// afterwards. Object counts from the pool and weak references show when old UI is given back or
// destroyed.
class CharacterHeadBarTest : public CharacterUIFixture {
protected:
    // The base set-up runs first, then the two shared values are read, so what is saved is the
    // state the test body starts from.
    void SetUp() override {
        CharacterUIFixture::SetUp();
        savedLanguage = Kiv::Util::host().appLanguageName;
        savedSpacing = Character::DodgeTipsPerHeight();
    }
    // Restores in the reverse order of SetUp, while the base fixture is still up. Without this a
    // language or a spacing set by one test would decide the picture or the tip heights in the
    // next.
    void TearDown() override {
        Kiv::Util::host().appLanguageName = savedLanguage;
        Character::set_DodgeTipsPerHeight(savedSpacing);
        CharacterUIFixture::TearDown();
    }

    // InitUI only hands over the prefab path, canvas and cameras here. The character still has no
    // holder and no bar when this returns, and tests that count pooled objects depend on that.
    std::shared_ptr<TestSoldier> MakeWithBar(int id) {
        auto c = MakeRigged(id);
        c->InitUI(kBar, canvas(), gameCamera(), uiCamera());
        return c;
    }
    // Looks up a part by its path below the bar's root. Gives null both when no bar has been made
    // and when the bar exists without a root, as it does for a character that was never set up. It
    // never causes the bar to be made.
    static Engine::Transform* BarPart(Character& c, const std::string& path) {
        Kiv::HeadInfoBar* bar = c.headInfoBar();
        return bar && bar->barRoot ? bar->barRoot->transform()->Find(path) : nullptr;
    }
    // The pointer is borrowed: the component belongs to the bar's object, so do not keep it across
    // DestroyHpBar, Destroy or a new InitUI. A missing part gives null, and most callers
    // dereference the result directly, so a wrong path crashes the test rather than failing an
    // expectation.
    template <class T>
    static T* Part(Character& c, const std::string& path) {
        Engine::Transform* t = BarPart(c, path);
        return t ? t->gameObject()->GetComponent<T>().get() : nullptr;
    }
    // Heights come in the order of tips(), newest first, so the first number is the lowest tip.
    static std::vector<float> TipHeights(const Character& c) {
        std::vector<float> out;
        for (const auto& tip : c.tips()) out.push_back(tip->ui()->transform()->localPosition().y);
        return out;
    }

    std::function<std::string()> savedLanguage;
    int32_t savedSpacing = 40;
};

TEST_F(CharacterHeadBarTest, TheOverheadUIIsMadeHiddenOnFirstNeedAndShownByHp) {
    // Two baselines: "none" is taken before the character exists and "before" once it has its
    // model. Tearing down the UI must return the count to "before", destroying the character must
    // return it to "none".
    const size_t none = pool->HandedOutCount();
    auto c = MakeWithBar(1);
    const size_t before = pool->HandedOutCount();
    // None of these needs the UI.
    c->SetTopUIActive(false);
    c->SetMpShowState(false);
    c->ChangeHpSprite(1);
    c->ChangeHpSprite("ImgC_Blood", 1);
    c->SetHpHighlight("Assets/UI/blood/prefab/BossHighlight.prefab", 0.5f, 0.2f);
    EXPECT_FALSE(c->GetTopUIObj());
    EXPECT_FALSE(c->headInfoBar());

    // GetUiTransform is the first call that needs the UI, so it must come before GetTopUIObj,
    // which only reports a holder that is already there.
    Engine::Transform* order = c->GetUiTransform();
    Engine::GameObject* holder = c->GetTopUIObj();
    ASSERT_TRUE(holder && order);
    EXPECT_EQ(order->gameObject()->name(), "Nego_Order");
    EXPECT_EQ(holder->name(), "TopUI_" + c->gameObject()->name());
    EXPECT_EQ(holder->transform()->parent(), canvas()->transform());
    // The holder starts inactive, so asking for the order transform does not make anything
    // visible.
    EXPECT_FALSE(holder->activeSelf());
    auto follow = holder->GetComponent<Kiv::UIFollowTarget>();
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->targetTran(), c->HpTransform());
    EXPECT_EQ(follow->targetTran()->gameObject()->name(), "gua_hp");
    EXPECT_EQ(follow->gameCamera(), gameCamera());
    EXPECT_EQ(follow->uiCamera(), uiCamera());
    EXPECT_FLOAT_EQ(follow->_h_percent, 0.042f);
    EXPECT_FLOAT_EQ(follow->_dist, 32);
    EXPECT_TRUE(follow->_isUpdateScale);
    Kiv::HeadInfoBar* bar = c->headInfoBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->gameObject()->name(), "hp_1");
    EXPECT_EQ(bar->transform()->parent(), holder->transform());
    EXPECT_FALSE(bar->IsShowHeadBar());
    EXPECT_EQ(Part<Engine::Text>(*c, "Nego_HeadBar/TxtC_Name")->text(), "name 1");
    // The whole overhead UI takes a single object from the pool, whatever else it creates.
    EXPECT_EQ(pool->HandedOutCount(), before + 1);

    // Setting the hp percentage activates the holder as a side effect, but leaves the bar's own
    // shown state alone. The two switches are separate: ShowHpBar below turns on the second.
    c->SetHpPercent(0.25f);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_FALSE(bar->IsShowHeadBar());  // shown by Lua only
    auto* fill = Part<Engine::Image>(*c, "Nego_HeadBar/BloodBar/ImgC_Blood");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    c->SetHpPercent("ImgC_Blood", 0.75f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
    c->ShowHpBar(true);
    EXPECT_TRUE(bar->IsShowHeadBar());
    c->SetMpPercent(0.5f);
    EXPECT_FLOAT_EQ(Part<Engine::Image>(*c, "Nego_HeadBar/SkillBar/ImgC_Skill")->fillAmount(),
                    0.5f);
    c->SetMpShowState(false);
    EXPECT_FALSE(BarPart(*c, "Nego_HeadBar/SkillBar")->gameObject()->activeSelf());
    c->SetTopUIActive(false);
    EXPECT_FALSE(holder->activeSelf());
    // Hiding only deactivates: the same holder is kept and used again, unlike after a new InitUI.
    EXPECT_EQ(c->GetTopUIObj(), holder);

    // A new set-up tears the old UI down at once; the next need makes a fresh one.
    c->AddDodgeTips(40, 1);
    // A weak reference is needed because the holder leaves the character at once but is destroyed
    // only with the next frame. The checks before Step see the first half, the one after it the
    // second.
    Engine::WeakRef<Engine::GameObject> oldHolder(holder);
    c->InitUI(kBar, canvas(), gameCamera(), uiCamera());
    EXPECT_FALSE(c->GetTopUIObj());
    EXPECT_FALSE(c->headInfoBar());
    EXPECT_TRUE(c->tips().empty());
    EXPECT_EQ(pool->HandedOutCount(), before);
    Step();
    EXPECT_FALSE(oldHolder.get());
    c->SetHpPercent(1);
    ASSERT_TRUE(c->GetTopUIObj());
    EXPECT_NE(c->GetTopUIObj(), holder);

    Engine::WeakRef<Engine::GameObject> last(c->GetTopUIObj());
    c->Destroy();
    Step();
    EXPECT_FALSE(last.get());
    EXPECT_EQ(pool->HandedOutCount(), none);
}

TEST_F(CharacterHeadBarTest, TextsGivenBeforeTheBarAreShownOnIt) {
    auto named = MakeWithBar(1);
    // The texts are stored in the character's bar data while there is no bar yet. SetHpPercent
    // then makes the bar, which takes them over.
    named->headBarData().set_Name("Ash");
    named->headBarData().set_Level("<color=red>12</color>");
    named->headBarData().set_BloodText("300/300");
    named->SetHpPercent(1);
    EXPECT_EQ(Part<Engine::Text>(*named, "Nego_HeadBar/TxtC_Name")->text(), "Ash");
    // The "Lv" prefix goes inside the colour tag, directly before the number, so it is drawn in
    // the same colour: "<color=red>12</color>" becomes "<color=red>Lv12</color>".
    EXPECT_EQ(Part<Engine::Text>(*named, "Nego_HeadBar/TxtC_Level")->text(),
              "<color=red>Lv12</color>");
    EXPECT_EQ(Part<Engine::Text>(*named, "Nego_HeadBar/TxtC_Blood")->text(), "300/300");

    // Nothing given: the bar keeps its own texts.
    auto plain = MakeWithBar(2);
    plain->SetHpPercent(1);
    EXPECT_EQ(Part<Engine::Text>(*plain, "Nego_HeadBar/TxtC_Name")->text(), "name 2");
    // With no level given the text stays empty, without a lone "Lv".
    EXPECT_EQ(Part<Engine::Text>(*plain, "Nego_HeadBar/TxtC_Level")->text(), "");

    // Before any set-up the bar is empty: the calls work and show nothing.
    auto bare = MakeRigged(3);
    // Without InitUI the holder and the bar component are still made, but there is no prefab to
    // load, so the root and the order transform stay null.
    bare->SetHpPercent(0.5f);
    bare->ShowHpBar(true);
    ASSERT_TRUE(bare->GetTopUIObj() && bare->headInfoBar());
    EXPECT_FALSE(bare->headInfoBar()->barRoot);
    EXPECT_FALSE(bare->GetUiTransform());
}

TEST_F(CharacterHeadBarTest, TipsStackNewestLowestAndAtMostThree) {
    // Run once with the bar hidden and once shown, on two different characters, because a visible
    // bar takes the lowest row and lifts the stack by one spacing.
    for (bool barShown : {false, true}) {
        SCOPED_TRACE(barShown);
        auto c = MakeWithBar(barShown ? 2 : 1);
        c->ShowHpBar(barShown);
        c->AddDodgeTips(30, 1);
        // Taken while this is the only tip, so front() is certain to be the one that the fourth
        // tip later pushes out.
        Engine::WeakRef<Engine::GameObject> oldest(c->tips().front()->ui());
        // A tip activates the holder even when the bar itself is hidden.
        EXPECT_TRUE(c->GetTopUIObj()->activeSelf());
        EXPECT_EQ(oldest->transform()->parent(), c->GetTopUIObj()->transform());
        c->AddDodgeTips(30, 1);
        c->AddCriticalTips(1234, 30, 1);
        c->AddDodgeTips(30, 1);
        ASSERT_EQ(c->tips().size(), 3u);
        const float base = barShown ? 30 : 0;
        // Four tips were added and three remain, newest first: dodge, critical, dodge. At a
        // spacing of 30 they stand at 0, 30 and 60 with the bar hidden, or at 30, 60 and 90 with
        // it shown. The critical tip is therefore at index 1.
        EXPECT_EQ(TipHeights(*c), (std::vector<float>{base, base + 30, base + 60}));
        EXPECT_EQ(c->tips()[1]
                      ->ui()
                      ->transform()
                      ->Find("Nego_BaoJi/TxtC_Value")
                      ->gameObject()
                      ->GetComponent<Engine::Text>()
                      ->text(),
                  "1234");
        // The first tip was pushed out: off the holder and destroyed shortly.
        ASSERT_TRUE(oldest.get());
        // The pushed-out tip is detached and deactivated within the call that added the fourth, so
        // it can't be seen for the rest of the frame even though the object still exists.
        EXPECT_FALSE(oldest->transform()->parent());
        EXPECT_FALSE(oldest->activeSelf());
        // The height counts the tips in the list plus one row for a visible bar: 3 * 30 = 90 when
        // hidden, 4 * 30 = 120 when shown.
        EXPECT_FLOAT_EQ(c->CalTipsHeight(0), (3 + (barShown ? 1 : 0)) * 30.0f);
    }
    // The spacing is shared: the last call set it for every character.
    auto other = MakeWithBar(3);
    other->AddDodgeTips(25, 1);
    EXPECT_EQ(Character::DodgeTipsPerHeight(), 25);
}

TEST_F(CharacterHeadBarTest, ExpiredTipsGoWithoutMovingTheOthers) {
    auto c = MakeWithBar(1);
    c->AddCriticalTips(7, 40, 1);
    c->AddDodgeTips(40, 0.25f);
    // The dodge tip came last and takes height 0, which moved the critical tip up to 40.
    EXPECT_EQ(TipHeights(*c), (std::vector<float>{0, 40}));
    Step(2);  // 0.25 s: not older than its show time yet
    EXPECT_EQ(c->tips().size(), 2u);
    // A frame is 0.125 s, so the dodge tip is now 0.375 s old and past its 0.25 s. Expiry needs an
    // age strictly greater than the show time.
    Step();
    ASSERT_EQ(c->tips().size(), 1u);
    EXPECT_EQ(TipHeights(*c), (std::vector<float>{40}));
    c->AddDodgeTips(40, 1);
    // The new tip fills the gap at 0. Heights follow from the place in the list, so the critical
    // tip, second again, stays at 40 instead of climbing to 80.
    EXPECT_EQ(TipHeights(*c), (std::vector<float>{0, 40}));
    // Nine frames since the critical tip was added, past its 1 s. The newer dodge tip is only 0.75
    // s old and stays.
    Step(6);  // the critical tip is 1.125 s old
    EXPECT_EQ(c->tips().size(), 1u);
}

TEST_F(CharacterHeadBarTest, DodgePictureFollowsTheAppLanguage) {
    struct Case {
        const char* language;
        const char* picture;
    };
    // Plain "Chinese" counts as simplified. A language without its own picture, and an empty name,
    // fall back to the English one.
    const Case cases[] = {{"Chinese", Character::kDodgeChnSimplifiedPath},
                          {"ChineseSimplified", Character::kDodgeChnSimplifiedPath},
                          {"ChineseTraditional", Character::kDodgeChnTraditionalPath},
                          {"English", Character::kDodgeEnglishPath},
                          {"Japanese", Character::kDodgeEnglishPath},
                          {"", Character::kDodgeEnglishPath}};
    auto c = MakeWithBar(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.language);
        const std::string language = k.language;
        // The language is asked for again with each tip, so changing the callback takes effect on
        // the same character. The string is captured by value because the callback stays installed
        // after this iteration ends.
        Kiv::Util::host().appLanguageName = [language] { return language; };
        c->AddDodgeTips(40, 1);
        auto image = c->tips()
                         .front()
                         ->ui()
                         ->transform()
                         ->Find("Nego_GeDang/ImgC_GeDang")
                         ->gameObject()
                         ->GetComponent<Engine::Image>();
        ASSERT_TRUE(image->sprite);
        // Compared by identity: the tip must show the shared sprite that the resource manager
        // gives for that path. The newest tip is at the front, so older tips still in the list do
        // not matter.
        EXPECT_EQ(image->sprite, manager->SpawnRawResources(k.picture));
    }
}

TEST_F(CharacterHeadBarTest, UndamagedTipShowsAHitOnTheSpineUntilItGoes) {
    auto c = MakeWithBar(1);
    Engine::Transform* spine = c->SpinTransform();
    ASSERT_EQ(spine->childCount(), 1);  // the socket
    c->AddShowUndamageTips(40, 0.25f);
    ASSERT_EQ(spine->childCount(), 2);
    // The hit effect is the second child, after the socket. The weak reference lets the test
    // follow it after it has left the spine.
    Engine::WeakRef<Engine::GameObject> hit(spine->GetChild(1)->gameObject());
    EXPECT_EQ(hit->transform()->localPosition(), Vector3(9, 9, 9));
    ASSERT_EQ(c->tips().size(), 1u);
    Step(3);
    EXPECT_TRUE(c->tips().empty());
    // The hit leaves the spine together with its tip, at 0.375 s, but its object is only required
    // to be gone four frames later.
    EXPECT_EQ(spine->childCount(), 1);
    Step(4);
    EXPECT_FALSE(hit.get());

    // A hit still showing goes with the bar.
    c->AddShowUndamageTips(40, 5);
    c->DestroyHpBar();
    // Checked without a Step: DestroyHpBar takes the hit off the spine immediately, although its 5
    // s have hardly begun.
    EXPECT_EQ(spine->childCount(), 1);
}

TEST_F(CharacterHeadBarTest, ABuildingShowsItsHpOnItsBar) {
    auto b = MakeBuilding(1);
    b->InitUI(kBar, canvas(), gameCamera(), uiCamera());
    b->SetHpPercent(0.4f);
    ASSERT_TRUE(b->GetTopUIObj());
    EXPECT_TRUE(b->GetTopUIObj()->activeSelf());
    EXPECT_FLOAT_EQ(Part<Engine::Image>(*b, "Nego_HeadBar/BloodBar/ImgC_Blood")->fillAmount(),
                    0.4f);
    // A building's joints are searched in one pass, inactive ones included.
    EXPECT_EQ(b->GetTopUIObj()->GetComponent<Kiv::UIFollowTarget>()->targetTran(),
              Child(b->GetModel().get(), "lamp/gua_hp")->transform());
    // Destroying the building must also remove the holder, which hangs under the canvas and not
    // under the building, so it would not go with the building's own object.
    Engine::WeakRef<Engine::GameObject> holder(b->GetTopUIObj());
    b->Destroy();
    Step();
    EXPECT_FALSE(holder.get());
}

TEST_F(CharacterHeadBarTest, LuaDrivesTheBarAndTheTips) {
    // Made without InitUI because the script does the set-up itself. The script finds the
    // character by id 5 through the object manager, so it has to exist before RunLua.
    auto c = MakeRigged(5);
    Kiv::Util::host().appLanguageName = [] { return std::string("English"); };
    RunLua(lua(), R"(
        local c = ObjectManager.Instance:GetObject(5)
        local Character = Kiv.B3.Base.Character
        c:InitUI("Assets/UI/blood/prefab/UnitBar.prefab", canvas, gameCamera, uiCamera)
        c:SetTopUIActive(false)
        noTop = c:GetTopUIObj() == nil
        c:InitTopUI()
        c:ShowHpBar(true)
        c:SetHpPercent(0.5)
        c:SetHpPercent("ImgC_Blood", 0.6)
        c:SetMpPercent(0.2)
        c:SetMpShowState(true)
        c:SetHpHighlight("Assets/UI/blood/prefab/BossHighlight.prefab", 0.6, 0.5)
        c:ChangeHpSprite(UISpriteState and UISpriteState.HighLighted or 1)
        c:ChangeHpSprite("ImgC_Blood", 0)
        orderName = c:GetUiTransform().name
        topName = c:GetTopUIObj().name
        hpName = c.HpTransform.name
        c:PlayHpBarShake(0.2, 2, 5)
        c:SetMpSpeed(2)
        Character.DodgeTipsPerHeight = 35
        c:AddDodgeTips(Character.DodgeTipsPerHeight, 1)
        c:AddCriticalTips(88, 35, 1)
        c:AddShowUndamageTips(35, 1)
        spacing = Character.DodgeTipsPerHeight
        c:DestroyHpBar()
        gone = c:GetTopUIObj() == nil
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("noTop"));
    EXPECT_EQ(lua().GetGlobal<std::string>("orderName"), "Nego_Order");
    EXPECT_EQ(lua().GetGlobal<std::string>("topName"), "TopUI_" + c->gameObject()->name());
    EXPECT_EQ(lua().GetGlobal<std::string>("hpName"), "gua_hp");
    // The spacing is written as a static property on the class and read back after three tips that
    // were given the same 35.
    EXPECT_EQ(lua().GetGlobal<int>("spacing"), 35);
    EXPECT_TRUE(lua().GetGlobal<bool>("gone"));
    EXPECT_EQ(log->Count(c->gameObject()->name() + " should not call set mp speed"), 1);
    // The bar has no sprite switcher on its blood image: the two warnings of the bar.
    EXPECT_EQ(log->Count("ImgC_Blood没有Image"), 1);
    EXPECT_EQ(log->Count("ImgC_Blood节点没有Image"), 1);
    // No frame has passed since the tips were added with 1 s each, so it is DestroyHpBar that
    // emptied the list and not their expiry.
    EXPECT_TRUE(c->tips().empty());
}

}  // namespace
}  // namespace KivTest
