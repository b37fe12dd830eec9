// KivRichText on a canvas, stepped frame by frame: the mesh built late in the frame (outline
// copies first), the texture fallback, inline assets loaded after each parse and shown as
// children one frame after the mesh, the "Emoji_Height" sizing, auto height, missing assets,
// link clicks through the event system to a Lua callback, and the clean-up at destruction.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphServiceFixed.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/ClientLogCapture.h"
#include "support/LuaScript.h"
#include "ui/KivAssetIdentify.h"
#include "ui/KivRichText.h"
#include "ui/UIResources.h"
#include "util/Debugger.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_ui(Engine::LuaState& lua);

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
using RT = Kiv::KivRichText;

// A canvas of 1280 x 720 with a text whose top-left corner is at screen (100, 600), 200 x 100.
// Every glyph of the fixed font: advance 10, x 0..10, y -2..8.
struct RichTextDrawing : ::testing::Test {
    Engine::LuaState lua;
    Engine::Runtime engine;
    std::shared_ptr<KivTest::ClientLogCapture> log = std::make_shared<KivTest::ClientLogCapture>();
    std::map<std::string, std::shared_ptr<Engine::Object>> assets;
    std::vector<std::string> loads;
    Kiv::UIResources::Loader savedLoader = Kiv::UIResources::loader();
    std::shared_ptr<GameObject> canvas, go;
    std::shared_ptr<RT> rt;
    std::shared_ptr<Engine::EventSystem> events;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        Engine::Screen::SetResolution(1280, 720);
        Kiv::UIResources::loader().raw = [this](const std::string& path, const Engine::AssetType&) {
            loads.push_back(path);
            auto it = assets.find(path);
            return it == assets.end() ? nullptr : it->second;
        };
        // As the pool does: a fresh instance of the template.
        Kiv::UIResources::loader().spawn = [this](const std::string& path) {
            loads.push_back(path);
            auto it = assets.find(path);
            if (it == assets.end()) throw std::runtime_error("资源不存在 " + path);
            return Engine::Instantiate(*std::static_pointer_cast<GameObject>(it->second));
        };
        events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        canvas = RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        go = RectTransform::CreateGameObject("Text", canvas->transform());
        auto* r = RectTransform::Of(go.get());
        r->set_anchorMin({0, 0});
        r->set_anchorMax({0, 0});
        r->set_pivot({0, 1});
        r->set_sizeDelta({200, 100});
        r->set_position({100, 600, 0});
        rt = go->AddComponent<RT>();
        rt->set_font(
            std::make_shared<Engine::Font>("Fixed", std::make_unique<Engine::GlyphServiceFixed>()));
        Frame();  // the text starts and draws its (empty) mesh
        Frame();  // and shows its (no) asset children
    }
    void TearDown() override {
        Kiv::UIResources::loader() = savedLoader;
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    static std::shared_ptr<Engine::Sprite> SpriteOf(float w, float h) {
        auto s = std::make_shared<Engine::Sprite>();
        s->rect = {0, 0, w, h};
        return s;
    }
    // An animated emote's template: a UI object of the given size.
    std::shared_ptr<GameObject> EmoteTemplate(const std::string& name, float w, float h) {
        auto t = RectTransform::CreateGameObject(name);
        RectTransform::Of(t.get())->set_sizeDelta({w, h});
        t->SetActive(false);
        return t;
    }
    void Frame() { engine.Step(1.0 / 30); }
    // The asset children shown under the text, in child order.
    std::vector<GameObject*> Shown() const {
        std::vector<GameObject*> out;
        for (auto& m : go->GetComponentsInChildren<Kiv::KivAssetIdentify>(true))
            if (!m->gameObject()->IsDestroyed()) out.push_back(m->gameObject());
        return out;
    }
};

TEST_F(RichTextDrawing, MeshIsBuiltLateInTheFrameWithOutlineCopiesUnderGlyphsOnly) {
    rt->set_isNeedOutLine(true);
    rt->set_outLineColor({0, 255, 0, 255});
    rt->set_text("#u()a#Rbc#n");
    EXPECT_EQ(rt->mesh().currentVertCount(), 0) << "nothing is drawn before the frame's rebuild";
    Frame();
    const auto& v = rt->mesh().vertices();
    const auto& idx = rt->mesh().indices();
    // Three glyphs with four outline copies each, and the underline split at the colour change
    // into two runs without outline, in line order: a, the black run, b, c, the red run.
    const int quads = 3 * 5 + 2;
    ASSERT_EQ(rt->mesh().currentVertCount(), 4 * quads);
    ASSERT_EQ(rt->mesh().currentIndexCount(), 6 * quads);
    for (int n = 0; n < quads; ++n) {
        const std::vector<int> expected{4 * n, 4 * n + 1, 4 * n + 2, 4 * n, 4 * n + 2, 4 * n + 3};
        EXPECT_EQ(std::vector<int>(idx.begin() + 6 * n, idx.begin() + 6 * n + 6), expected);
    }
    // The glyph "a": top-left (0, 8), offsets (1, 1), (1, -1), (-1, -1), (-1, 1), then itself.
    const Vector2 offsets[] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {0, 0}};
    const auto& glyph = rt->lines()[0]->charDatas;
    const auto& a = glyph[0].vertices;
    for (int q = 0; q < 5; ++q) {
        for (int c = 0; c < 4; ++c) {
            const auto& vert = v[size_t(4 * q + c)];
            EXPECT_EQ(vert.position.x, a[c].position.x + offsets[q].x) << q << "," << c;
            EXPECT_EQ(vert.position.y, a[c].position.y + offsets[q].y) << q << "," << c;
            EXPECT_EQ(vert.uv0, a[c].uv0);
            if (q < 4)
                EXPECT_EQ(vert.color, Engine::Color(0, 1, 0, 1));
            else
                EXPECT_EQ(vert.color, RT::ToColor(a[c].color));
        }
    }
    EXPECT_EQ(v[4 * 5].color, Engine::Color(0, 0, 0, 1)) << "the run before the colour change";
    EXPECT_EQ(v[4 * 6].color, Engine::Color(0, 1, 0, 1)) << "the outline of b";
    EXPECT_EQ(v[4 * 10].color, Engine::Color(1, 0, 0, 1)) << "b itself";
    EXPECT_EQ(v[4 * 16].color, Engine::Color(1, 0, 0, 1)) << "the run after the change";
    EXPECT_EQ(v[4 * 16 + 1].position.x - v[4 * 16].position.x, 20) << "one quad over b and c";

    rt->set_isNeedOutLine(false);
    Frame();
    EXPECT_EQ(rt->mesh().currentVertCount(), 4 * 5);
}

TEST_F(RichTextDrawing, TextureIsTheOwnMaterialsOrWhite) {
    EXPECT_EQ(rt->mainTexture(), Engine::Texture2D::whiteTexture());
    EXPECT_EQ(rt->mainTexture()->GetPixel(0, 0), 0xFFFFFFFFu);
    rt->m_Material = std::make_shared<Engine::Material>();
    EXPECT_EQ(rt->mainTexture(), Engine::Texture2D::whiteTexture());
    auto tex = std::make_shared<Engine::Texture2D>(2, 2);
    rt->m_Material->set_mainTexture(tex);
    EXPECT_EQ(rt->mainTexture(), tex);
}

TEST_F(RichTextDrawing, SpritesAreShownAsChildrenOneFrameAfterTheMesh) {
    auto emote = SpriteOf(64, 32);
    auto icon = SpriteOf(20, 20);
    assets["Assets/Common/Emote/Statics/i120.png"] = emote;
    assets["trunk/Assets/UI/common/icon/item/1001.png"] = icon;
    rt->set_text("ab#120c#1001");
    ASSERT_EQ(rt->assetDataDict().size(), 2u);
    EXPECT_EQ(rt->assetDataDict().at("Assets/Common/Emote/Statics/i120.png").width, 64);
    Frame();
    EXPECT_TRUE(Shown().empty()) << "the children follow the mesh a frame later";
    Frame();
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    const auto& placed = rt->lines()[0]->assetDatas;
    ASSERT_EQ(placed.size(), 2u);
    // The emote stands on the line bottom after "ab": centre (20 + 32, -32 + 16).
    EXPECT_EQ(placed[0].x, 52);
    EXPECT_EQ(placed[0].y, -16);
    const std::shared_ptr<Engine::Sprite> sprites[] = {emote, icon};
    for (size_t i = 0; i < 2; ++i) {
        auto* r = RectTransform::Of(shown[i]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->parent(), go->transform());
        EXPECT_EQ(r->pivot(), Vector2(0.5f, 0.5f));
        EXPECT_EQ(r->anchorMin(), Vector2(0, 1));
        EXPECT_EQ(r->anchorMax(), Vector2(0, 1));
        EXPECT_EQ(r->localPosition(), Engine::Vector3(placed[i].x, placed[i].y, 0));
        EXPECT_EQ(r->sizeDelta(), Vector2(placed[i].width, placed[i].height));
        auto image = shown[i]->GetComponent<Engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->sprite, sprites[i]);
    }

    // Two changes in one frame: one preload each, but the children are made once, after the
    // next mesh, for the last text only.
    rt->set_text("#120");
    rt->set_text("#120#120x");
    Frame();
    EXPECT_EQ(Shown().size(), 2u) << "the old children stay until the new mesh has shown";
    Frame();
    shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(RectTransform::Of(shown[1])->localPosition().x, 64 + 32);
    Frame();
    EXPECT_EQ(Shown().size(), 2u) << "no rebuild, no new children";
}

TEST_F(RichTextDrawing, EmojiHeightChildSizesEveryAssetKeepingItsAspect) {
    auto h = RectTransform::CreateGameObject("Emoji_Height", go->transform());
    RectTransform::Of(h.get())->set_sizeDelta({5, 40});
    assets["Assets/Common/Emote/Statics/i120.png"] = SpriteOf(64, 32);
    assets["Assets/Common/Emote/Prefabs/i005.prefab"] = EmoteTemplate("anim", 30, 20);
    rt->set_text("#120#5");
    const auto& dict = rt->assetDataDict();
    ASSERT_EQ(dict.size(), 2u);
    EXPECT_EQ(dict.at("Assets/Common/Emote/Statics/i120.png").width, 80);
    EXPECT_EQ(dict.at("Assets/Common/Emote/Statics/i120.png").height, 40);
    EXPECT_EQ(dict.at("Assets/Common/Emote/Prefabs/i005.prefab").width, 60);
    EXPECT_EQ(dict.at("Assets/Common/Emote/Prefabs/i005.prefab").height, 40);
    // The line is as tall as its assets.
    EXPECT_EQ(rt->lines()[0]->height, 40);
    // An inactive "Emoji_Height" does not count.
    h->SetActive(false);
    rt->set_text("#120");
    EXPECT_EQ(rt->assetDataDict().at("Assets/Common/Emote/Statics/i120.png").height, 32);
}

TEST_F(RichTextDrawing, AnimatedEmotesAreCopiesOfOneHiddenTemplatePerParse) {
    assets["Assets/Common/Emote/Prefabs/i005.prefab"] = EmoteTemplate("anim", 30, 20);
    rt->set_text("#5 #005");
    ASSERT_EQ(loads, std::vector<std::string>{"Assets/Common/Emote/Prefabs/i005.prefab"});
    auto templ = std::static_pointer_cast<GameObject>(
        rt->assetDataDict().at("Assets/Common/Emote/Prefabs/i005.prefab").obj);
    EXPECT_EQ(templ->transform()->parent(), go->transform());
    EXPECT_FALSE(templ->activeSelf());
    Frame();
    Frame();
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    for (GameObject* copy : shown) {
        EXPECT_NE(copy, templ.get());
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_EQ(RectTransform::Of(copy)->sizeDelta(), Vector2(30, 20));
    }
    // A new parse destroys the template at once; the shown copies go after the next mesh.
    rt->set_text("plain");
    EXPECT_TRUE(templ->IsDestroyed());
    EXPECT_TRUE(rt->assetDataDict().empty());
    Frame();
    Frame();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(RichTextDrawing, MissingAssetsAreLoggedAndTheirTagsDrawnAsText) {
    // The sprite loader answers nothing; the template spawn throws, as the resource manager does.
    rt->set_text("#120#5");
    const std::string prefix = "KivRichText.LoadAsset 资源不存在！！！：";
    using Kiv::LogLevel;
    EXPECT_EQ(log->Count(LogLevel::Warning, prefix + "Assets/Common/Emote/Statics/i120.png"), 1);
    EXPECT_EQ(log->Count(LogLevel::Warning, prefix + "Assets/Common/Emote/Prefabs/i005.prefab"), 1);
    EXPECT_EQ(log->Messages(LogLevel::Warning).size(), 2u)
        << "one line for each, the throwing spawn too";
    EXPECT_TRUE(rt->assetDataDict().empty());
    ASSERT_EQ(rt->lines().size(), 1u);
    EXPECT_EQ(rt->lines()[0]->charDatas.size(), 6u) << "the six characters of the two tags";
    Frame();
    Frame();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(RichTextDrawing, AutoHeightTakesThePreferredHeightAndLaysOutOnceMore) {
    rt->set_isAutoAdaptiveHeight(true);
    rt->set_text("line1#rline2#rline3");  // three lines of 10
    EXPECT_EQ(rt->preferredHeight(), 30);
    auto* r = RectTransform::Of(go.get());
    EXPECT_EQ(r->sizeDelta(), Vector2(200, 100)) << "the height follows with the asset children";
    Frame();
    Frame();
    EXPECT_EQ(r->sizeDelta(), Vector2(200, 30));
    EXPECT_EQ(rt->rectHeight(), 30);
    EXPECT_TRUE(rt->isPopulateMeshDone()) << "the new height laid the same lines out again";
    ASSERT_EQ(rt->lines().size(), 3u);
    EXPECT_EQ(rt->lines()[0]->y, 0);
    Frame();
    EXPECT_FALSE(rt->isPopulateMeshDone()) << "and then it rests";
    EXPECT_EQ(r->sizeDelta(), Vector2(200, 30));
}

// The link script: records every argument it receives.
const char* kLinks = R"(
    clicked = {}
    function Watch(text)
        text.onLinkClick = function(arg) clicked[#clicked + 1] = arg end
    end
    function Clicked()
        local s = table.concat(clicked, ",")
        clicked = {}
        return s
    end
)";

TEST_F(RichTextDrawing, ClickOnALinkRectangleCallsLuaWithItsArgument) {
    KivLuaBindings_engine_core(lua);
    KivLuaBindings_engine_ui(lua);
    KivLuaBindings_ui(lua);
    KivTest::RunLua(lua, kLinks);
    lua.SetGlobal("text", rt);
    KivTest::RunLua(lua, "Watch(text)");
    // Link "shop:1" over x 0..20, link "b" over 30..50, on the line y -10..0.
    rt->set_text("#c(shop:1)xx#c() #c(b)yy#c() zz");
    ASSERT_EQ(rt->lines()[0]->linkDatas.size(), 2u);
    auto click = [&](float x, float y) {
        events->PointerDown(-1, {100 + x, 600 + y});
        events->PointerUp(-1, {100 + x, 600 + y});
        return lua.Call<std::string>("Clicked");
    };
    EXPECT_EQ(click(40, -5), "b");
    EXPECT_EQ(click(5, -9), "shop:1");
    EXPECT_EQ(click(25, -5), "") << "between the links";
    EXPECT_EQ(click(65, -5), "") << "on plain text";
    EXPECT_EQ(click(40, -30), "") << "below the line";

    // A drag in progress swallows the click; its end lets clicks through again.
    Engine::PointerEventData drag;
    rt->OnBeginDrag(drag);
    EXPECT_EQ(click(40, -5), "");
    KivTest::RunLua(lua, "text:OnEndDrag(nil) text:OnPointerClick(nil)");
    EXPECT_TRUE(rt->isDrag()) << "nil event data is ignored";
    rt->OnEndDrag(drag);
    EXPECT_EQ(click(40, -5), "b");
    // The same handlers from Lua with event data: over link "b".
    Engine::PointerEventData at;
    at.position = {140, 595};
    lua.SetGlobal("at", at);
    KivTest::RunLua(lua, "text:OnBeginDrag(at) text:OnPointerClick(at)");
    EXPECT_TRUE(rt->isDrag());
    EXPECT_EQ(lua.Call<std::string>("Clicked"), "");
    KivTest::RunLua(lua, "text:OnEndDrag(at) text:OnPointerDown(at) text:OnPointerUp(at)");
    EXPECT_FALSE(rt->isDrag());
    KivTest::RunLua(lua, "text:OnPointerClick(at)");
    EXPECT_EQ(lua.Call<std::string>("Clicked"), "b");

    // Cleared from Lua: nothing is called.
    KivTest::RunLua(lua, "text.onLinkClick = nil assert(text.onLinkClick == false)");
    EXPECT_EQ(click(40, -5), "");
}

TEST_F(RichTextDrawing, DestructionTakesTheAssetsAndTheCallbackAlong) {
    assets["Assets/Common/Emote/Prefabs/i005.prefab"] = EmoteTemplate("anim", 30, 20);
    rt->set_text("#5");
    Frame();
    Frame();
    auto templ = std::static_pointer_cast<GameObject>(
        rt->assetDataDict().at("Assets/Common/Emote/Prefabs/i005.prefab").obj);
    std::vector<Engine::WeakRef<GameObject>> shown;
    for (GameObject* g : Shown()) shown.emplace_back(g);
    ASSERT_EQ(shown.size(), 1u);
    int calls = 0;
    rt->onLinkClick = [&calls](const std::vector<Engine::Value>&) { ++calls; };
    Engine::Destroy(rt);
    Frame();
    Frame();
    EXPECT_TRUE(templ->IsDestroyed());
    EXPECT_FALSE(shown[0]);
    EXPECT_FALSE(rt->onLinkClick);
    EXPECT_TRUE(rt->lines().empty());
}

}  // namespace
