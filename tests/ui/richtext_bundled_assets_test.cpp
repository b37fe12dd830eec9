// A rich text whose emotes come from real bundles through the resource manager: the manager
// wires itself in when it wakes, sprites and emote templates load from their bundles, a missing
// template (which the manager refuses with an assertion) is only a warning and its tag is text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphServiceFixed.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kivpack/BuildSet.h"
#include "resources/ResourceFixture.h"
#include "ui/KivAssetIdentify.h"
#include "ui/KivRichText.h"
#include "ui/UIResources.h"

namespace {

using RT = Kiv::KivRichText;

// The sizeDelta here is what the test reads back as the emote's width and height, 30 and 20.
const char* kEmote = R"({"name":"Emote005","transform":{"rect":{"sizeDelta":[30,20]}}})";

class RichTextBundledAssets : public KivTest::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        KivPack::BuildSet set;
        // Both assets go into one bundle. No i007.prefab is added, so the tag "#7" finds nothing
        // to load.
        set.AddAsset("Assets/Common/Emote/Statics/i120.png", "Engine.Sprite",
                     R"({"rect":[0,0,64,32]})", "assets/common/emote_assetbundle");
        set.AddAsset("Assets/Common/Emote/Prefabs/i005.prefab", "Engine.GameObject", kEmote,
                     "assets/common/emote_assetbundle");
        Install(set);
        ASSERT_TRUE(Initialize());
    }
    void TearDown() override {
        // The saved loader goes back last, after the base fixture has finished, so the next test
        // does not start with a loader wired to this test's manager.
        ResourceFixture::TearDown();
        Kiv::UIResources::loader() = saved;
    }
    // Initialised when the fixture is constructed, before SetUp runs, so it holds the loader from
    // before the manager wires itself in.
    Kiv::UIResources::Loader saved = Kiv::UIResources::loader();
};

TEST_F(RichTextBundledAssets, EmotesLoadFromTheirBundlesAndAMissingOneIsText) {
    auto go = Engine::RectTransform::CreateGameObject("Chat");
    auto rt = go->AddComponent<RT>();
    rt->set_font(
        std::make_shared<Engine::Font>("Fixed", std::make_unique<Engine::GlyphServiceFixed>()));
    rt->SetPivot(0, 1);
    rt->SetRectSize(400, 100);
    // Three tags in a row: "#120" names a sprite, "#5" is padded to i005.prefab, and "#7" becomes
    // i007.prefab, which is missing. That leaves two dictionary entries.
    rt->set_text("#120#5#7");

    const auto& dict = rt->assetDataDict();
    ASSERT_EQ(dict.size(), 2u);
    const auto& sprite = dict.at("Assets/Common/Emote/Statics/i120.png");
    EXPECT_NE(std::dynamic_pointer_cast<Engine::Sprite>(sprite.obj), nullptr);
    EXPECT_EQ(sprite.width, 64);
    EXPECT_EQ(sprite.height, 32);
    const auto& emote = dict.at("Assets/Common/Emote/Prefabs/i005.prefab");
    auto templ = std::dynamic_pointer_cast<Engine::GameObject>(emote.obj);
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->transform()->parent(), go->transform());
    EXPECT_EQ(emote.width, 30);
    EXPECT_EQ(emote.height, 20);
    // Counted before the Step below, because the second parse there tries the missing template
    // again and may log another line.
    EXPECT_EQ(
        log->Count(
            "KivRichText.LoadAsset 资源不存在！！！：Assets/Common/Emote/Prefabs/i007.prefab"),
        1);
    ASSERT_EQ(rt->lines().size(), 1u);
    EXPECT_EQ(rt->lines()[0]->assetDatas.size(), 2u);
    EXPECT_EQ(rt->lines()[0]->charDatas.size(), 2u) << "\"#7\" drawn as text";

    // A copy of the pointer is needed: `sprite` refers into the dictionary, which the next step
    // rebuilds, so the reference must not be used after it.
    const auto spriteAsset = sprite.obj;
    Step(2);  // the start parses again: the dictionary is rebuilt
    int shown = 0;
    // A shown child is told apart by its Image: with one it is the sprite, without one the emote.
    // The emote's name gains one "(Clone)" when the template is spawned and another when the
    // hidden copy is copied for display.
    for (auto& mark : go->GetComponentsInChildren<Kiv::KivAssetIdentify>(false)) {
        ++shown;
        auto* child = mark->gameObject();
        if (auto image = child->GetComponent<Engine::Image>())
            EXPECT_EQ(image->sprite, spriteAsset) << "the same asset, cached by the manager";
        else
            EXPECT_EQ(child->name(), "Emote005(Clone)(Clone)") << "a copy of the hidden copy";
    }
    EXPECT_EQ(shown, 2);
}

}  // namespace
