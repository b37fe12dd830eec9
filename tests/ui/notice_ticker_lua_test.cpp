// The notice ticker and the die as Lua drives them on a stepped engine: notices shown one at a
// time from a template, their records, the list cap with its fade, the queue indices; the roll
// one sprite per frame onto its face.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenAlpha.h"
#include "engine/tween/TweenPosition.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UILoopTellMe.h"
#include "ui/UIResources.h"
#include "ui/UISpriteChange.h"
#include "ui/UITimer.h"
#include "ui/diceAnimation.h"
#include "ui/UiLuaFixture.h"
#include "util/Debugger.h"

namespace {

using Engine::GameObject;

// Drives the ticker and the die through Lua or direct calls, steps the engine by hand and checks
// the objects that result. The fixture builds the ticker's template in C++ and answers asset loads
// from a map, so a test decides which paths exist. Ticker tests queue records, step until notices
// appear, then read the copies under the container; queued entries, the shown list and the
// container's children are checked separately because they differ while a notice fades. The dice
// test reuses only the Lua state, engine and object helper.
struct NoticeTicker : KivTest::UiLuaFixture {
    // What the loader hook can find, keyed by path. A path a test did not add loads as null.
    std::map<std::string, std::shared_ptr<Engine::Object>> assets;
    std::shared_ptr<GameObject> root, container, bg;
    // Handed to the model as its shared material, so a texture that a notice's record sets shows
    // up through this pointer.
    std::shared_ptr<Engine::Material> material = std::make_shared<Engine::Material>();
    std::shared_ptr<Engine::Sprite> pressSprite = std::make_shared<Engine::Sprite>();
    // Initialized when the fixture is constructed, before SetUp replaces the loader, so it holds
    // the one to put back.
    Kiv::UIResources::Loader saved = Kiv::UIResources::loader();

    void SetUp() override {
        UiLuaFixture::SetUp();
        // The hook captures this fixture, so it must not outlive it; TearDown puts the saved
        // loader back.
        Kiv::UIResources::loader().raw = [this](const std::string& path, const Engine::AssetType&) {
            auto it = assets.find(path);
            return it == assets.end() ? nullptr : it->second;
        };
    }
    void TearDown() override {
        Kiv::UIResources::loader() = saved;
        UiLuaFixture::TearDown();
    }
    // The ticker's template: a sliding container and an inactive notice with a timer, a fade,
    // a text, an icon, a state swap and a model.
    std::shared_ptr<Kiv::UILoopTellMe> Build(bool withTimer = true, float timer = 100) {
        // These members are overwritten by each call, so Shown and the checks on bg refer to the
        // latest ticker built.
        root = UiObject("TellMe", nullptr);
        container = UiObject("Nego_TellMe", root.get());
        auto slide = container->AddComponent<Engine::TweenPosition>();
        slide->to = {0, 60, 0};
        // Off at first, so the container does not slide before a notice is shown.
        slide->set_enabled(false);
        bg = UiObject("ImgC_Bg", container.get());
        // The default of 100 outlasts the longest wait here, 200 steps of 0.05 or 10 s, so notices
        // leave by the cap and not by time.
        if (withTimer) bg->AddComponent<Kiv::UITimer>()->time = timer;
        bg->AddComponent<Engine::TweenAlpha>()->set_enabled(false);
        auto content = UiObject("TxtC_Content", bg.get());
        content->AddComponent<Engine::Text>();
        content->AddComponent<Engine::TweenAlpha>()->set_enabled(false);
        UiObject("Icon", bg.get())->AddComponent<Engine::Image>();
        auto state = UiObject("State", bg.get());
        state->AddComponent<Engine::Image>();
        state->AddComponent<Kiv::UISpriteChange>()->PressSprite = pressSprite;
        auto model = UiObject("Model", bg.get());
        // The null entry gives the material a _MainTex slot for a texture record to fill. A name
        // without a slot, such as _Foo, is the failing case.
        material->textures["_MainTex"] = nullptr;
        model->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(material);
        // Has no renderer, so a texture record aimed at it cannot be applied.
        UiObject("Empty", bg.get());
        // Added last, when the container, the template and its parts are all in place under root.
        auto ticker = root->AddComponent<Kiv::UILoopTellMe>();
        lua.SetGlobal("ticker", ticker);
        return ticker;
    }
    // Collects the container's children in order, so the oldest notice comes first. The template
    // and destroyed objects are left out, but a notice that is still fading counts, which is why
    // four can be shown with a cap of three.
    std::vector<GameObject*> Shown() const {
        std::vector<GameObject*> out;
        for (auto* t : container->transform()->children())
            if (t->gameObject() != bg.get() && !t->gameObject()->IsDestroyed())
                out.push_back(t->gameObject());
        return out;
    }
    // Reads the text a record changed on one copy. The notice must have a TxtC_Content child with
    // a Text, as every copy of the template does.
    static std::string TextOf(GameObject* notice) {
        return notice->transform()
            ->Find("TxtC_Content")
            ->gameObject()
            ->GetComponent<Engine::Text>()
            ->text();
    }
};

TEST_F(NoticeTicker, NoticesSlideInOneAtATimeAndTheListStaysCapped) {
    auto ticker = Build();
    EXPECT_FALSE(bg->activeSelf()) << "the template is kept inactive";
    // Index i counts from 1, so n1 to n5 fill five successive entries, one notice each.
    lua.DoString(R"lua(
        for i = 1, 5 do ticker:AddText("TxtC_Content", "n" .. i, i) end
        assert(ticker:GetTellMeDataLength() == 5)
        assert(ticker.maxCount == 3 and ticker.parentName == "Nego_TellMe")
    )lua");
    // The first step takes one entry off the queue, 5 down to 4, and shows it.
    engine.Step(0.05);
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(TextOf(shown[0]), "n1");
    EXPECT_TRUE(shown[0]->activeSelf());
    auto slide = container->GetComponent<Engine::TweenPosition>();
    EXPECT_FLOAT_EQ(slide->duration, 0.15f) << "four still queued";
    EXPECT_EQ(ticker->GetTellMeDataLength(), 4);
    // At most 0.1 s of the 0.15 s slide has passed, so the second notice has to wait.
    engine.Step(0.05);
    EXPECT_EQ(Shown().size(), 1u) << "the slide is still running";

    // Bounds both waits below, so a ticker that stalls fails a check instead of hanging the test.
    // The count carries over: the second loop stops at 200 steps in total.
    int steps = 0;
    while (Shown().size() < 4 && steps++ < 100) engine.Step(0.05);
    shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(TextOf(shown[3]), "n4");
    // The oldest has left the list but its object still exists while it fades, hence 3 here
    // against 4 children.
    EXPECT_EQ(ticker->_GoList.size(), 3u);
    // The fourth shown fades the oldest: its fade and its text's fade play.
    EXPECT_TRUE(shown[0]->GetComponent<Engine::TweenAlpha>()->enabled());
    EXPECT_TRUE(shown[0]
                    ->transform()
                    ->Find("TxtC_Content")
                    ->gameObject()
                    ->GetComponent<Engine::TweenAlpha>()
                    ->enabled());
    // The second notice is still within the cap, so its fade has not started.
    EXPECT_FALSE(shown[1]->GetComponent<Engine::TweenAlpha>()->enabled());

    while (ticker->GetTellMeDataLength() > 0 && steps++ < 200) engine.Step(0.05);
    EXPECT_EQ(ticker->GetTellMeDataLength(), 0);
    EXPECT_FLOAT_EQ(slide->duration, 0.3f) << "the last one slides slowest";
}

// Adding takes an index from 1 and fills the gap before it with empty entries; removing takes an
// index from 0. With three entries, RemoveTellMeData accepts 0 to 2 and raises an error for 3.
TEST_F(NoticeTicker, IndicesGrowTheQueueFromOneAndRemoveFromZero) {
    auto ticker = Build();
    lua.DoString(R"lua(
        ticker:AddText("TxtC_Content", "third", 3)
        assert(ticker:GetTellMeDataLength() == 3)
        assert(not pcall(ticker.AddText, ticker, "TxtC_Content", "x", 0), "index 0")
        assert(not pcall(ticker.RemoveTellMeData, ticker, 3), "past the end")
    )lua");
    // Index 3 on an empty queue lands in slot 2, leaving slots 0 and 1 without records.
    EXPECT_TRUE(ticker->_tellMeDatas[0].empty());
    EXPECT_TRUE(ticker->_tellMeDatas[1].empty());
    ASSERT_EQ(ticker->_tellMeDatas[2].size(), 1u);
    EXPECT_EQ(*ticker->_tellMeDatas[2][0].text, "third");
    // Drops the empty front entry, so "third" moves from slot 2 to slot 1 and another empty entry
    // is next to be shown.
    lua.DoString("ticker:RemoveTellMeData(0)");
    EXPECT_EQ(ticker->GetTellMeDataLength(), 2);
    // Empty notices are shown as bare copies.
    engine.Step(0.05);
    ASSERT_EQ(Shown().size(), 1u);
    // No record touched the copy, so it keeps the template's text, which Build never sets.
    EXPECT_EQ(TextOf(Shown()[0]), "");
}

// A notice's records are applied in the order they were added. In entries 2 and 3 a texture record
// that cannot be applied comes before the text, so a blank text proves that the rest of the entry
// was dropped.
TEST_F(NoticeTicker, RecordsChangeTheCopyAndABadTextureRecordEndsTheNotice) {
    auto sprite = std::make_shared<Engine::Sprite>();
    auto texture = std::make_shared<Engine::Texture2D>(2, 2);
    // Both paths go into the map before any record names them.
    assets["ui/icon"] = sprite;
    assets["ui/tex"] = texture;
    auto ticker = Build();
    lua.DoString(R"lua(
        ticker:AddImage("Icon", "ui/icon", 1)
        ticker:AddChangeSpriteImage("State", Kiv.UISpriteState.Press, 1)
        ticker:AddChangeTexture("Model", "ui/tex", "_MainTex", 1)
        ticker:AddText("TxtC_Content", "shown", 1)
        ticker:AddChangeTexture("Empty", "ui/tex", "_MainTex", 2)
        ticker:AddText("TxtC_Content", "skipped", 2)
        ticker:AddChangeTexture("Model", "ui/tex", "_Foo", 3)
        ticker:AddText("TxtC_Content", "skipped too", 3)
    )lua");
    engine.Step(0.05);
    auto first = Shown().at(0);
    EXPECT_EQ(first->transform()->Find("Icon")->gameObject()->GetComponent<Engine::Image>()->sprite,
              sprite);
    EXPECT_EQ(
        first->transform()->Find("State")->gameObject()->GetComponent<Engine::Image>()->sprite,
        pressSprite);
    // The record writes to the shared material itself, so the change is seen here and not only on
    // the copy.
    EXPECT_EQ(material->textures["_MainTex"], texture);
    EXPECT_EQ(TextOf(first), "shown");

    // Three notices stay within the cap, so none has faded and positions 1 and 2 are entries 2 and
    // 3.
    int steps = 0;
    while (Shown().size() < 3 && steps++ < 100) engine.Step(0.05);
    ASSERT_EQ(Shown().size(), 3u);
    // The notice still appears after its failed record, only without the text queued behind it.
    EXPECT_EQ(TextOf(Shown()[1]), "");
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "Empty没有MeshRenderer或SkinnedMeshRenderer"), 1);
    EXPECT_EQ(TextOf(Shown()[2]), "");
    EXPECT_EQ(log->Count(Kiv::LogLevel::Log, "当前没有_Foo"), 1);
}

TEST_F(NoticeTicker, TheTimerRemovesANoticeAndAMissingTimerIsReported) {
    auto ticker = Build(true, 0.1f);
    ticker->AddText("TxtC_Content", "brief", 1);
    engine.Step(0.05);
    ASSERT_EQ(Shown().size(), 1u);
    // Four steps add 0.2 s, twice the timer's 0.1 s, so the notice is gone from both the container
    // and the list.
    for (int i = 0; i < 4; ++i) engine.Step(0.05);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(ticker->_GoList.empty());

    // Removes the first ticker before Build replaces the members, so only the second one runs in
    // the next step.
    Engine::DestroyImmediate(root.get());
    ticker = Build(false);
    ticker->AddText("TxtC_Content", "stays", 1);
    engine.Step(0.05);
    // The (Clone) in the name shows that the report concerns the copy, not the template. Without a
    // timer the notice stays up.
    EXPECT_EQ(log->Count(Kiv::LogLevel::Assert, "ImgC_Bg(Clone) do not have script UITimer"), 1);
    EXPECT_EQ(Shown().size(), 1u);
}

struct Dice : NoticeTicker {};

// The call shows sprite 0 at once, the next ten steps show sprites 1 to 10, and the eleventh step
// shows the face in place of sprite 11.
TEST_F(Dice, TheRollShowsOneSpritePerFrameAndEndsOnTheFace) {
    auto go = UiObject("Dice", nullptr);
    auto face = UiObject("Face", go.get())->AddComponent<Engine::SpriteRenderer>();
    auto shade = UiObject("Shade", go.get())->AddComponent<Engine::SpriteRenderer>();
    auto dice = go->AddComponent<Kiv::diceAnimation>();
    // Each sprite is a separate object, so comparing pointers tells exactly which frame is
    // showing.
    auto make = [] { return std::make_shared<Engine::Sprite>(); };
    for (int i = 0; i < 12; ++i) {
        dice->SpriteArray.push_back(make());
        dice->SpriteArray1.push_back(make());
    }
    for (int i = 0; i < 6; ++i) dice->SpriteArrayCount.push_back(make());
    dice->SpriteShader = make();
    dice->animRenderer = face;
    dice->animShaderRenderer = shade;
    // A copy of the pointers, so the expected frames stay fixed whatever the roll does to the
    // component's own array.
    auto roll = dice->SpriteArray;
    lua.SetGlobal("dice", dice);
    lua.DoString("dice:PlayAnmationByCount(6)");
    EXPECT_EQ(face->sprite, roll[0]);
    for (int i = 1; i < 11; ++i) {
        engine.Step(0.016);
        EXPECT_EQ(face->sprite, roll[size_t(i)]) << i;
    }
    engine.Step(0.016);
    EXPECT_EQ(face->sprite, dice->SpriteArrayCount[5]) << "the twelfth sprite is the face";
    EXPECT_EQ(shade->sprite, dice->SpriteShader);
    // Further steps leave the index at 11, the last of the twelve, so the roll neither wraps nor
    // runs past the end.
    engine.Step(0.016);
    engine.Step(0.016);
    EXPECT_EQ(dice->frameIndex, 11);

    // Faces run from 1 to 6, so 0 and 7 raise errors. SetDiceSprite(2) shows slot 1 at once,
    // without a roll or a step.
    lua.DoString(R"lua(
        assert(not pcall(dice.PlayAnmationByCount, dice, 0))
        assert(not pcall(dice.SetDiceSprite, dice, 7))
        dice:SetDiceSprite(2)
    )lua");
    EXPECT_EQ(face->sprite, dice->SpriteArrayCount[1]);
}

}  // namespace
