// Heroes and bosses as Lua drives them: the hero's model merged from its parts and rebuilt, its
// per-slot body materials and mana; the boss's layered HP bar, its lost-HP highlights and shake.
#include <memory>
#include <string>
#include <vector>

#include "CharacterUIFixture.h"
#include "engine/assets/Texture2D.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/LuaScript.h"
#include "ui/UISpriteChange.h"
#include "util/Util.h"
#include "view/CombineMesh.h"
#include "world/ui/UIFollowTarget.h"
#include "world/units/Boss.h"
#include "world/units/Hero.h"

// Declared at global scope on purpose: inside the unnamed namespace below, the same line would
// declare a different function with internal linkage, and the link would fail.
void KivLuaBindings_world_units(Engine::LuaState& lua);

namespace {

using Engine::GameObject;
using Kiv::CombineMesh;
using Kiv::B3::Base::Boss;
using Kiv::B3::Base::Hero;
using Kiv::B3::Base::ObjectManager;
using KivTest::LuaErrorOf;
using KivTest::RunLua;

// Each material gets its own _Color in AddAssets, so a test can tell from the colour alone which
// material a slot shows.
constexpr const char* kSkin = "Assets/Mat/h_skin.mat";
constexpr const char* kCloth = "Assets/Mat/h_cloth.mat";
constexpr const char* kGold = "Assets/Mat/h_gold.mat";
constexpr const char* kGlow = "Assets/Mat/h_glow.mat";
constexpr const char* kIce = "Assets/Mat/h_ice.mat";
constexpr const char* kHeroBody = "Assets/Models/HeroBody.prefab";
constexpr const char* kHeroAlt = "Assets/Models/HeroAlt.prefab";
constexpr const char* kArmor = "Assets/Models/HeroArmor.prefab";
constexpr const char* kHelm = "Assets/Models/HeroHelm.prefab";
constexpr const char* kBossModel = "Assets/Models/BossModel.prefab";
constexpr const char* kBossModel2 = "Assets/Models/BossModel2.prefab";
constexpr const char* kBossBar = "Assets/UI/boss_blood/prefab/BossBar.prefab";

// Builds the JSON of one skinned renderer with a single shared material, given by asset path. The
// result is a component object, ready to be placed in a "components" array.
std::string Skinned(const char* mat) {
    return std::string(R"({"type": "Engine.SkinnedMeshRenderer", "fields": {"sharedMaterials": )") +
           R"([{"asset": ")" + mat + R"(", "type": "Engine.Material"}]}})";
}
// The radius and height given here come back as the size calls' results: width and length are the
// radius, height is the height.
std::string Capsule(float radius, float height) {
    return R"({"type": "Engine.CapsuleCollider", "fields": {"radius": )" + std::to_string(radius) +
           R"(, "height": )" + std::to_string(height) + "}}";
}

// Adds hero and boss assets to the shared UI fixture and creates the characters through Lua calls,
// so the bindings are exercised along with the classes.
struct HeroBossTest : KivTest::CharacterUIFixture {
    void AddAssets(KivPack::BuildSet& set) override {
        // The base set goes in first; the tests also rely on assets that are not added here, such
        // as the hero's bar.
        CharacterUIFixture::AddAssets(set);
        const std::string bundle = "assets/heroes_assetbundle";
        const std::pair<const char*, const char*> mats[] = {{kSkin, "[1, 0.8, 0.6, 1]"},
                                                            {kCloth, "[0, 0, 1, 1]"},
                                                            {kGold, "[1, 1, 0, 1]"},
                                                            {kGlow, "[0, 1, 0, 1]"},
                                                            {kIce, "[0, 1, 1, 1]"}};
        for (auto [path, colour] : mats)
            set.AddAsset(path, "Engine.Material",
                         std::string(R"({"colors": {"_Color": )") + colour + "}}", bundle);
        // Both bodies have the same content and root name, so tests that change the model tell old
        // from new by object, not by name or shape.
        for (const char* body : {kHeroBody, kHeroAlt})
            set.AddAsset(body, "Engine.GameObject",
                         std::string(R"({"name": "HeroBody", "children": [
                {"name": "hips", "children": [{"name": "spine"}]},
                {"name": "mesh", "components": [)") +
                             Skinned(kSkin) + R"(]},
                {"name": "body", "components": [)" +
                             Capsule(0.75f, 2.5f) + R"(]},
                {"name": "gua_hp", "transform": {"position": [0, 3, 0]}}]})",
                         bundle);
        // Armour and helm carry only a renderer. The capsule and the gua_hp node come from the
        // body part alone, so the body decides the hero's size.
        set.AddAsset(kArmor, "Engine.GameObject",
                     R"({"name": "HeroArmor", "children": [{"name": "skin", "components": [)" +
                         Skinned(kCloth) + "]}]}",
                     bundle);
        set.AddAsset(kHelm, "Engine.GameObject",
                     R"({"name": "HeroHelm", "children": [{"name": "skin", "components": [)" +
                         Skinned(kGold) + "]}]}",
                     bundle);
        // Here too both prefabs share the root name "BossModel", which lets the last test check
        // that materials saved for one model do not reach another of the same name.
        for (const char* boss : {kBossModel, kBossModel2})
            set.AddAsset(boss, "Engine.GameObject",
                         R"({"name": "BossModel", "children": [
                {"name": "body", "components": [)" +
                             Capsule(1.5f, 4) + ", " + Skinned(kSkin) + R"(]},
                {"name": "head"},
                {"name": "gua_hp", "transform": {"position": [0, 5, 0]}}]})",
                         bundle);

        // Four sprites a layer can show, one per sprite state.
        std::string states;
        // These are the field names of UISpriteChange. Their order must match the states array in
        // SpriteState, which returns the index as the layer's state.
        const char* names[] = {"NormalSprite", "HighLightedSprite", "PressSprite", "DisableSprite"};
        for (int i = 0; i < 4; ++i) {
            const std::string sprite = "Assets/UI/boss_blood/layer" + std::to_string(i) + ".png";
            // The rectangles are 1 to 4 wide, so no two of the sprites are alike.
            set.AddAsset(sprite, "Engine.Sprite",
                         "{\"rect\": [0, 0, " + std::to_string(i + 1) + ", 2]}", "ui/boss_blood");
            states += std::string(i ? ", " : "") + "\"" + names[i] + "\": {\"asset\": \"" + sprite +
                      "\", \"type\": \"Engine.Sprite\"}";
        }
        // The main and the deep layer use the same components, so either can show any of the four
        // sprites.
        const std::string layer = R"([{"type": "Engine.Image", "fields": {"type": 3}},
            {"type": "Kiv.UISpriteChange", "fields": {)" +
                                  states + "}}]";
        set.AddAsset(kBossBar, "Engine.GameObject",
                     R"({"name": "BossBar", "children": [
            {"name": "Nego_HeadBar", "children": [
              {"name": "BloodBar", "children": [
                {"name": "ImgC_BloodDeepColor", "components": )" +
                         layer + R"(},
                {"name": "ImgC_Blood", "components": )" +
                         layer + R"(}]},
              {"name": "TxtC_Name", "components": [{"type": "Engine.Text"}]},
              {"name": "TxtC_Level", "components": [{"type": "Engine.Text"}]},
              {"name": "TxtC_Blood", "components": [{"type": "Engine.Text"}]}]}]})",
                     "ui/boss_blood");
        // Stored under the path constant of Boss itself, so the template is found wherever that
        // constant points.
        set.AddAsset(Boss::kBossBloodHighlightPath, "Engine.GameObject",
                     KivTest::WorldUIAssets::kHighlightTemplate, "ui/boss_blood");
    }
    void BindLua(Engine::LuaState& state) override {
        // The base bindings come first, then the unit classes that the scripts below call.
        CharacterUIFixture::BindLua(state);
        KivLuaBindings_world_units(state);
    }

    // A hero of the given parts, made the way Lua makes one (`setup` runs on `h` before Init);
    // left in the Lua global `hero`.
    std::shared_ptr<Hero> MakeHero(int id, const std::vector<std::string>& parts,
                                   const std::string& setup = "") {
        // The path list is emptied before the parts are added, so the hero has exactly the parts
        // passed in, including none at all.
        std::string code = "local h = Kiv.B3.Base.ObjectManager.Instance:CreateObject('" +
                           std::to_string(id) + "', 'Hero') h:ClearAssetPath() ";
        for (const auto& p : parts) code += "h:InitAssetPath('" + p + "') ";
        // Paths and setup must precede Init, which builds the model from them. With no parts the
        // hero still exists, but GetModel() is null.
        RunLua(lua(), code + setup + " h:Init(" + std::to_string(id) + ") hero = h");
        // Gives null if the id is unknown or belongs to another type, hence the assertions in the
        // callers.
        return std::dynamic_pointer_cast<Hero>(ObjectManager::Instance().GetObject(id));
    }
    // A boss with its bar up and 1000 HP in four layers at hp; left in the Lua global `boss`.
    std::shared_ptr<Boss> MakeBoss(int id, float hp = 1000) {
        // The order matters: model path, Init, bar, then HP, since the HP call draws on the bar
        // that InitUI and InitTopUI have put up. The last argument 0 draws the HP at once; 1 would
        // start from an empty bar.
        RunLua(lua(), "local b = Kiv.B3.Base.ObjectManager.Instance:CreateObject('" +
                          std::to_string(id) + "', 'Boss') b:InitAssetPath('" + kBossModel +
                          "') b:Init(" + std::to_string(id) + ") b:InitUI('" + kBossBar +
                          "', canvas, gameCamera, uiCamera) b:InitTopUI() b:InitMaxHpTimes(1000, "
                          "4, " +
                          std::to_string(hp) + ", 0) boss = b");
        return std::dynamic_pointer_cast<Boss>(ObjectManager::Instance().GetObject(id));
    }

    // Accepts a null root and returns null when no node has the name, so a missing node shows up
    // as null rather than as a crash in here.
    static Engine::GameObject* Node(Engine::GameObject* root, const std::string& name) {
        Engine::Transform* t = root ? Kiv::Util::FindRecursivity(root->transform(), name) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // The sprite state a layer image shows (-1 for none of the four).
    static int SpriteState(Engine::GameObject* layer) {
        auto image = layer->GetComponent<Engine::Image>();
        auto change = layer->GetComponent<Kiv::UISpriteChange>();
        // Same order as the names in AddAssets, so index i stands for sprite layer i. The
        // comparison is by object, not by image content.
        const std::shared_ptr<Engine::Sprite> states[] = {
            change->NormalSprite, change->HighLightedSprite, change->PressSprite,
            change->DisableSprite};
        for (int i = 0; i < 4; ++i)
            if (image->sprite == states[i]) return i;
        return -1;
    }
    // The highlights under the boss's bar: (local x, width) each.
    static std::vector<std::pair<float, float>> Highlights(Boss& b) {
        std::vector<std::pair<float, float>> out;
        Engine::GameObject* bar = Node(b.GetTopUIObj(), "BloodBar");
        for (Engine::Transform* c : bar->transform()->children()) {
            // rfind with position 0 tests for a prefix only, so instances whose name has something
            // appended still count while the two layer images are skipped.
            if (c->gameObject()->name().rfind("BossBloodHighlight", 0) != 0) continue;
            auto* rect = Engine::RectTransform::Of(c->Find("ImgC_BloodHighlight"));
            // The x is where the lost part began, its higher end, and the width is how much was
            // lost.
            out.emplace_back(c->localPosition().x, rect->sizeDelta().x);
        }
        return out;
    }
};

TEST_F(HeroBossTest, HeroModelIsMergedFromItsPartsAndRebuiltInPlace) {
    // Three parts with one material each give three body material slots on the merged renderer.
    auto h = MakeHero(51, {kHeroBody, kArmor, kHelm});
    ASSERT_TRUE(h);
    auto model = h->GetModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->transform()->parent(), h->transform());
    EXPECT_TRUE(h->IsHero());
    // A capsule is round, so its radius of 0.75 answers for both width and length.
    EXPECT_FLOAT_EQ(lua().Eval<float>("return hero:GetWidth()"), 0.75f);
    EXPECT_FLOAT_EQ(lua().Eval<float>("return hero:GetLength()"), 0.75f);
    EXPECT_FLOAT_EQ(lua().Eval<float>("return hero:GetHeight()"), 2.5f);
    EXPECT_EQ(lua().Eval<std::string>("return hero:GetMeshTransform().gameObject.name"),
              "render_mesh");
    // A slot per part material, on the one merged renderer.
    EXPECT_EQ(CombineMesh::GetBodyMaterials(model.get()).size(), 3u);
    EXPECT_EQ(h->HpTransform()->parent(), model->transform());

    // Moves and turns the model away from its defaults; otherwise the checks below could not tell
    // a carried-over pose from a fresh one.
    model->transform()->set_localPosition({0, 0.5f, 2});
    model->transform()->set_localRotation(Engine::Quaternion::Euler({0, 45, 0}));
    RunLua(lua(), std::string("hero:Metamorphose('") + kHeroAlt + "')");
    auto changed = h->GetModel();
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, model);
    // The old model is no longer under the hero, though the test still holds a pointer to it.
    EXPECT_NE(model->transform()->parent(), h->transform());
    // The one path given fills the first of three slots and empties the others, so nothing of the
    // old armour and helm remains.
    EXPECT_EQ(h->modelPaths(), (std::vector<std::string>{kHeroAlt, "", ""}));
    // Still a merged model: the empty parts are skipped.
    ASSERT_TRUE(h->GetMeshTransform());
    EXPECT_EQ(CombineMesh::GetBodyMaterials(changed.get()).size(), 1u);
    EXPECT_NEAR(changed->transform()->localPosition().z, 2, 1e-5f);
    EXPECT_NEAR(changed->transform()->localEulerAngles().y, 45, 1e-3f);
    EXPECT_EQ(h->HpTransform()->parent(), changed->transform());

    RunLua(lua(), "hero:ShowModel(false)");
    EXPECT_FALSE(changed->activeSelf());

    // One part is spawned as it is: nothing merged, no body materials to swap, nothing for the
    // outline to prepare.
    auto single = MakeHero(52, {kHeroBody}, "h:SetShowOutLine(true)");
    ASSERT_TRUE(single && single->GetModel());
    EXPECT_EQ(single->GetMeshTransform(), nullptr);
    EXPECT_TRUE(single->GetMaterials()->empty());

    // No part: the warning, no model, and the size calls fail.
    auto none = MakeHero(53, {});
    EXPECT_EQ(none->GetModel(), nullptr);
    EXPECT_EQ(log->Count("模型配置错误"), 1);
    // With no model there is no capsule to measure, so the call raises a Lua error instead of
    // answering 0.
    EXPECT_NE(LuaErrorOf(lua(), "hero:GetWidth()").find("no capsule collider"), std::string::npos);
}

TEST_F(HeroBossTest, HeroBodyMaterialsAreSwappedAndRestoredPerSlot) {
    auto h = MakeHero(54, {kHeroBody, kArmor, kHelm});
    GameObject* model = h->GetModel().get();
    // Each slot with its own main texture.
    std::vector<std::shared_ptr<Engine::Texture2D>> textures;
    // A texture per slot shows that each slot keeps its own and does not receive that of slot 0.
    for (int slot = 0; slot < 3; ++slot) {
        textures.push_back(std::make_shared<Engine::Texture2D>(1, 1));
        CombineMesh::GetBodyMaterial(model, slot)->set_mainTexture(textures.back());
    }
    // Fetches the material anew on each call, because a swap puts a different material in the slot
    // and a kept pointer would go on showing the old one.
    auto colourAt = [&](int slot) {
        return CombineMesh::GetBodyMaterial(model, slot)->GetColor("_Color");
    };
    const auto cloth = colourAt(1);

    // Two swaps without a restore in between: the second must still carry the original textures,
    // and it must not save the glow material as the original.
    for (const char* mat : {kGlow, kIce}) {
        RunLua(lua(), std::string("hero:ChangeMaterialsUseOldMainTexture('") + mat + "')");
        const auto want = h->GetMaterial(mat)->GetColor("_Color");
        for (int slot = 0; slot < 3; ++slot) {
            auto m = CombineMesh::GetBodyMaterial(model, slot);
            EXPECT_EQ(m->GetColor("_Color"), want) << mat << " slot " << slot;
            EXPECT_EQ(m->mainTexture(), textures[slot]) << mat << " slot " << slot;
        }
    }
    // Every slot comes back, not only the first.
    RunLua(lua(), "hero:RecoverAllBodyMaterial()");
    // Had the second swap overwritten the saved materials, the glow colour would come back here.
    EXPECT_EQ(colourAt(1), cloth);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(CombineMesh::GetBodyMaterial(model, slot)->mainTexture(), textures[slot]);

    RunLua(lua(), std::string("hero:ChangeBodyMaterial(1, '") + kGold + "')");
    EXPECT_EQ(colourAt(1), h->GetMaterial(kGold)->GetColor("_Color"));
    // Slot 5 was never saved. Restoring it logs one message and raises no error, and slot 1 is
    // restored all the same.
    RunLua(lua(), "hero:RecoverBodyMaterial(1) hero:RecoverBodyMaterial(5)");
    EXPECT_EQ(colourAt(1), cloth);
    EXPECT_EQ(log->Count("当前没有保存的mat恢复5"), 1);

    // A material path that cannot be found is a Lua error, not a silent no-op.
    EXPECT_NE(LuaErrorOf(lua(), "hero:ChangeMaterialsUseOldMainTexture('Assets/Mat/none.mat')"),
              "");

    // A new set of parts starts a new store, saved from the new model.
    RunLua(lua(), std::string("hero:ChangeModel('") + kHeroBody + "', '" + kHelm + "', '')");
    const auto& saved = h->GetSaveOriginBodyMaterialsArray();
    // Exactly one entry may remain, holding the new model's name and its current materials. A
    // second entry would mean the old model's materials were still kept.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].first, h->GetModel()->name());
    EXPECT_EQ(saved[0].second, CombineMesh::GetBodyMaterials(h->GetModel().get()));
}

TEST_F(HeroBossTest, HeroManaAndHeadBarTexts) {
    auto h = MakeHero(55, {kHeroBody, kArmor, kHelm});
    // Before the bar: the texts wait in the head-bar data.
    RunLua(lua(), "hero:SetName('Aria') hero:SetLevel('7')");
    EXPECT_EQ(h->headBarData().Name(), "Aria");
    // The texts set earlier reach the bar when it is created. The mana is set after that and fills
    // a quarter, the maximum being 1 at this point.
    RunLua(lua(), std::string("hero:InitUI('") + kBar +
                      "', canvas, gameCamera, uiCamera) hero:SetCurMp(0.25)");
    GameObject* holder = h->GetTopUIObj();
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->activeSelf());
    auto text = [&](const char* name) {
        return Node(holder, name)->GetComponent<Engine::Text>()->text();
    };
    auto mpFill = [&] {
        return Node(holder, "ImgC_Skill")->GetComponent<Engine::Image>()->fillAmount();
    };
    EXPECT_EQ(text("TxtC_Name"), "Aria");
    EXPECT_NE(text("TxtC_Level").find('7'), std::string::npos);
    EXPECT_FLOAT_EQ(mpFill(), 0.25f);
    // With the bar up, a text goes straight to it.
    RunLua(lua(), "hero:SetName('Bea')");
    EXPECT_EQ(text("TxtC_Name"), "Bea");
    // The stored data is not updated once the bar is up, so it goes on holding the name given
    // earlier.
    EXPECT_EQ(h->headBarData().Name(), "Aria");

    // Regeneration: 2 per second, up to the maximum and no further.
    RunLua(lua(), "hero:SetCurMp(0) hero:SetMpSpeed(2) hero:SetAutoAddMpState(true)");
    // One frame adds 2 * 0.125 = 0.25. Four more would bring it to 1.25, so the maximum of 1 is
    // what stops it.
    Step(1, 0.125);
    EXPECT_FLOAT_EQ(lua().Eval<float>("return hero:GetCurMp()"), 0.25f);
    EXPECT_FLOAT_EQ(mpFill(), 0.25f);
    Step(4, 0.125);
    EXPECT_FLOAT_EQ(h->GetCurMp(), 1);
    EXPECT_FLOAT_EQ(mpFill(), 1);
    // A lower maximum brings the mana down to it in the next frame.
    RunLua(lua(), "hero:SetMaxMp(0.5)");
    // The cut takes place in the frame update, hence the step before reading. Mana is then 0.5 of
    // 0.5, a full bar.
    Step();
    EXPECT_FLOAT_EQ(h->GetCurMp(), 0.5f);
    EXPECT_FLOAT_EQ(mpFill(), 1);
    // No maximum: an empty bar, never a NaN.
    RunLua(lua(), "hero:SetAutoAddMpState(false) hero:SetMaxMp(0)");
    // No frame is stepped before this check, so SetMaxMp itself redraws the bar.
    EXPECT_FLOAT_EQ(mpFill(), 0);
}

TEST_F(HeroBossTest, HeroWalksAndLeavesNothingOnItsShell) {
    auto h = MakeHero(56, {kHeroBody, kArmor, kHelm});
    // The agent does not exist until InitNavMeshAgent, and enabling it earlier is an error.
    EXPECT_NE(LuaErrorOf(lua(), "hero:SetEnableNavMeshAgent(true)").find("no navigation agent"),
              std::string::npos);
    // The speed is set before there is an agent, so it has to be remembered and handed over on
    // creation.
    RunLua(lua(), "hero:SetSpeed(6) hero:InitNavMeshAgent(2)");
    Engine::NavMeshAgent* agent = h->navMeshAgent();
    ASSERT_TRUE(agent);
    EXPECT_FLOAT_EQ(agent->speed, 6);
    EXPECT_FLOAT_EQ(agent->height, 2.5f);
    // The mask is a single bit that follows the argument: 2 gives 16 = 1 << 4 here, and the boss's
    // 1 gives 8 = 1 << 3.
    EXPECT_EQ(agent->areaMask, 16);
    EXPECT_FLOAT_EQ(h->GetRunAnimationSpeed(), 2);
    RunLua(lua(), "hero:Goto(Vector3(4, 0, 0), 1)");
    EXPECT_EQ(h->lastAnimationId(), Kiv::AnimationID::run);

    // Kept from before Destroy, after which GetModel() returns null and the old model could not be
    // checked.
    auto model = h->GetModel();
    auto flag = GameObject::Create("flag");
    lua().SetGlobal("flag", flag);
    RunLua(lua(), "hero:AddAttachObject(flag) hero:Destroy()");
    // Some of the clean-up, such as destroying attached objects, may take effect only in later
    // frames, so a few are run before checking.
    Step(4);
    EXPECT_TRUE(flag->IsDestroyed());
    EXPECT_EQ(h->GetModel(), nullptr);
    EXPECT_NE(model->transform()->parent(), h->transform());
    // The pooled shell makes the next hero with one model only.
    auto again = MakeHero(57, {kHeroBody, kArmor, kHelm});
    // Being the same object shows that the shell was reused, which makes the child count below
    // meaningful.
    ASSERT_EQ(again, h);
    int models = 0;
    // Counts children that hold a capsule at any depth, inactive ones included. Only the body part
    // has one, so a model left from the first life would raise the count to 2.
    for (Engine::Transform* c : again->transform()->children())
        models += c->gameObject()->GetComponentInChildren<Engine::CapsuleCollider>(true) != nullptr;
    EXPECT_EQ(models, 1);
}

TEST_F(HeroBossTest, BossBarShowsLayersDeepLayerAndText) {
    auto b = MakeBoss(61);
    ASSERT_TRUE(b);
    GameObject* holder = b->GetTopUIObj();
    GameObject* main = Node(holder, "ImgC_Blood");
    GameObject* deep = Node(holder, "ImgC_BloodDeepColor");
    auto fill = [](GameObject* g) { return g->GetComponent<Engine::Image>()->fillAmount(); };
    auto blood = [&] { return Node(holder, "TxtC_Blood")->GetComponent<Engine::Text>()->text(); };
    // With 1000 HP in four layers, each holds 250. 260 is one full layer and 10 more: two layers,
    // fill 10/250 = 0.04. 750 is exactly three layers and shows a fill of 0, while the full 1000
    // shows 1. The count text appears only from two layers up.
    struct Case {
        float hp;
        int layers;
        float fraction;
        const char* text;
    };
    const Case cases[] = {{1000, 4, 1, "X4"},    {999, 4, 249.0f / 250, "X4"}, {750, 3, 0, "X3"},
                          {260, 2, 0.04f, "X2"}, {200, 1, 0.8f, ""},           {0.05f, 0, 0, ""}};
    for (const Case& c : cases) {
        RunLua(lua(), "boss:SetTargetHp(" + std::to_string(c.hp) + ")");
        EXPECT_EQ(b->Layers(c.hp), c.layers) << c.hp;
        EXPECT_NEAR(fill(main), c.fraction, 1e-5f) << c.hp;
        EXPECT_EQ(blood(), c.text) << c.hp;
        // The deep layer stands for the next layer down, so it is full while one exists and empty
        // otherwise.
        EXPECT_FLOAT_EQ(fill(deep), c.layers >= 2 ? 1 : 0) << c.hp;
        if (c.layers > 0) {
            // The sprite follows the layer number counted from 0: with four layers left the main
            // image shows state 3 and the deep one state 2.
            EXPECT_EQ(SpriteState(main), c.layers - 1) << c.hp;
            // Under the first layer the deep layer asks for no state and keeps its sprite.
            if (c.layers >= 2) {
                EXPECT_EQ(SpriteState(deep), c.layers - 2) << c.hp;
            }
        }
    }

    // An animated start draws the bar empty, the text for the HP given.
    RunLua(lua(), "boss:InitMaxHpTimes(1000, 4, 1000, 1)");
    EXPECT_FLOAT_EQ(fill(main), 0);
    EXPECT_EQ(blood(), "X4");
    // Layer counts that leave a layer without HP are brought into range.
    RunLua(lua(), "boss:InitMaxHpTimes(1000, 0, 500, 0)");
    EXPECT_EQ(b->hpTimes(), 1);
    EXPECT_NEAR(fill(main), 0.5f, 1e-5f);
    RunLua(lua(), "boss:InitMaxHpTimes(3, 10, 2, 0)");
    EXPECT_EQ(b->hpTimes(), 3);
    EXPECT_EQ(b->Layers(2), 2);
}

TEST_F(HeroBossTest, BossHighlightsWhatWasLost) {
    struct Case {
        const char* name;
        float start;
        std::vector<float> targets;                       // set within one frame
        std::vector<std::pair<float, float>> highlights;  // (from, to) on the 174-wide bar
    };
    const float w = Boss::kBarWidth;
    // Fractions are of the 250 HP layer: 900 is 150 into the top layer, 0.6, and 800 is 50 into
    // it, 0.2, so the highlight starts at 0.6w and is 0.4w wide. From 550 to 450 a layer border is
    // crossed, giving one piece from 0.2 down to 0 and one from 1 down to 0.8. From 625 to 325 the
    // fraction falls from 0.5 to 0.3 across a border, and nothing is shown.
    const Case cases[] = {
        {"same layer", 900, {800}, {{0.6f * w, 0.2f * w}}},
        {"into a lower layer, smaller", 625, {325}, {}},
        {"into a lower layer, larger", 550, {450}, {{0.2f * w, 0}, {w, 0.8f * w}}},
        {"two losses in a frame", 900, {850, 800}, {{0.6f * w, 0.2f * w}}},
        {"heal then loss", 800, {900, 850}, {{0.6f * w, 0.4f * w}}},
        {"heal only", 800, {900}, {}},
    };
    int id = 70;
    for (const Case& c : cases) {
        // A new id for each case gives each its own boss and bar, so highlights of one case cannot
        // be counted in the next.
        auto b = MakeBoss(++id, c.start);
        std::string code;
        for (float t : c.targets) code += "boss:SetTargetHp(" + std::to_string(t) + ") ";
        // All targets are set before a frame runs. Losses in a row merge into one highlight, and a
        // heal moves its start up: 800, 900, 850 is drawn from 900 to 850.
        RunLua(lua(), code);
        Step(1, 0.05);
        auto shown = Highlights(*b);
        // Asserted because the loop below indexes both lists together.
        ASSERT_EQ(shown.size(), c.highlights.size()) << c.name;
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].first, c.highlights[i].first, 1e-3f) << c.name;
            EXPECT_NEAR(shown[i].second, c.highlights[i].first - c.highlights[i].second, 1e-3f)
                << c.name;
        }
        // Shown once: the next frames add none.
        Step(1, 0.05);
        EXPECT_EQ(Highlights(*b).size(), c.highlights.size()) << c.name;
    }
}

TEST_F(HeroBossTest, BossBarShakesUpAndDownThenRests) {
    auto b = MakeBoss(81);
    auto follow = b->GetTopUIObj()->GetComponent<Kiv::UIFollowTarget>();
    // The shake is an offset on the height the bar already has, so everything is measured from
    // this value.
    const float rest = follow->_h_percent;
    // 0.75 s, three movements of 0.25 s, 0.01 high; frames of 1/16 s.
    RunLua(lua(), "boss:PlayHpBarShake(0.75, 3, 0.01) boss:PlayHpBarShake(2, 1, 0.5)");
    EXPECT_FLOAT_EQ(b->barShakeHigh, 0.01f);
    // A movement lasts four frames, two up and two down: half the height, full height, half, then
    // back to rest. Frames of 1/16 s are exact in binary, so each movement ends precisely on a
    // frame.
    const float wave[] = {0.005f, 0.01f, 0.005f, 0};
    for (int movement = 0; movement < 3; ++movement) {
        for (float offset : wave) {
            // Checked before each of the twelve frames, so the shake may not end early; the check
            // after the loop says it may not run on either.
            ASSERT_TRUE(b->IsShaking());
            Step(1, 0.0625);
            EXPECT_NEAR(follow->_h_percent, rest + offset, 1e-6f) << movement;
        }
    }
    EXPECT_FALSE(b->IsShaking());
    Step(2, 0.0625);
    EXPECT_FLOAT_EQ(follow->_h_percent, rest);

    // No duration or no movement is no shake.
    RunLua(lua(), "boss:PlayHpBarShake(0, 3, 0.01) boss:PlayHpBarShake(1, 0, 0.01)");
    EXPECT_FALSE(b->IsShaking());
}

TEST_F(HeroBossTest, BossModelMaterialsAndDestroy) {
    // Texts before the bar are kept for it.
    RunLua(lua(), std::string("local b = Kiv.B3.Base.ObjectManager.Instance:CreateObject('91', "
                              "'Boss') b:InitAssetPath('") +
                      kBossModel + "') b:Init(91) b:SetName('Golem') b:SetLevel('30') boss = b");
    auto b = std::dynamic_pointer_cast<Boss>(ObjectManager::Instance().GetObject(91));
    ASSERT_TRUE(b);
    RunLua(lua(), std::string("boss:InitUI('") + kBossBar +
                      "', canvas, gameCamera, uiCamera) boss:InitTopUI()");
    EXPECT_EQ(Node(b->GetTopUIObj(), "TxtC_Name")->GetComponent<Engine::Text>()->text(), "Golem");
    EXPECT_FLOAT_EQ(lua().Eval<float>("return boss:GetWidth()"), 1.5f);
    EXPECT_FLOAT_EQ(lua().Eval<float>("return boss:GetLength()"), 1.5f);

    // Here the agent exists before the speed is set, the other way round from the hero's test.
    RunLua(lua(), "boss:InitNavMeshAgent(1) boss:SetSpeed(3) boss:Goto(Vector3(3, 0, 0), 0)");
    EXPECT_FLOAT_EQ(b->navMeshAgent()->height, 4);
    EXPECT_EQ(b->navMeshAgent()->areaMask, 8);
    // A boss walks without the run animation.
    EXPECT_NE(b->lastAnimationId(), Kiv::AnimationID::run);

    // This pointer stays on the first model's renderer, so it can still be inspected after that
    // model has been replaced.
    auto body = b->GetModel()->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    auto tex = std::make_shared<Engine::Texture2D>(1, 1);
    body->sharedMaterial()->set_mainTexture(tex);
    const auto skin = body->sharedMaterial()->GetColor("_Color");
    RunLua(lua(), std::string("boss:ChangeMaterialsUseOldMainTexture('") + kGlow +
                      "') boss:ChangeMaterialsUseOldMainTexture('" + kIce + "')");
    // A swap replaces the entry in the list and does not add a second one.
    ASSERT_EQ(body->sharedMaterials.size(), 1u);
    EXPECT_EQ(body->sharedMaterial()->GetColor("_Color"), b->GetMaterial(kIce)->GetColor("_Color"));
    EXPECT_EQ(body->sharedMaterial()->mainTexture(), tex);
    // After two swaps the skin colour must return, not the glow of the first swap.
    RunLua(lua(), "boss:RecoverAllBodyMaterial()");
    EXPECT_EQ(body->sharedMaterial()->GetColor("_Color"), skin);

    RunLua(lua(), "boss:ActionPartRotateTo(Quaternion.Euler(0, 30, 0))");
    // The turn is applied to the node named "head", not to the boss as a whole.
    EXPECT_NEAR(b->ActionPart()->eulerAngles().y, 30, 1e-3f);
    EXPECT_EQ(b->ActionPart()->gameObject()->name(), "head");

    // Recoloured models go back to the pool with their own materials; the new model (of the
    // same name) is never given the old one's.
    const auto oldOwn = body->sharedMaterial();
    auto model = b->GetModel();
    model->transform()->set_localPosition({1, 0, 0});
    // The model is replaced while still recoloured, so changing the model has to restore the old
    // one's materials itself.
    RunLua(lua(), std::string("boss:ChangeMaterialsUseOldMainTexture('") + kIce +
                      "') boss:ChangeModel('" + kBossModel2 + "')");
    EXPECT_NE(b->GetModel(), model);
    // The new model takes over the local position of the one it replaces.
    EXPECT_NEAR(b->GetModel()->transform()->localPosition().x, 1, 1e-5f);
    EXPECT_EQ(body->sharedMaterial(), oldOwn);
    auto newBody = b->GetModel()->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    // Swapping and restoring on the new model shows which materials were saved for it. An entry
    // left over under the shared model name would put oldOwn here.
    RunLua(lua(), std::string("boss:ChangeMaterialsUseOldMainTexture('") + kIce +
                      "') boss:RecoverAllBodyMaterial()");
    EXPECT_NE(newBody->sharedMaterial(), oldOwn);
    EXPECT_EQ(newBody->sharedMaterial()->GetColor("_Color"), skin);

    auto current = b->GetModel();
    RunLua(lua(),
           std::string("boss:ChangeMaterialsUseOldMainTexture('") + kIce + "') boss:Destroy()");
    // Read before any frame has run, so Destroy restores the materials at once, while the model's
    // release is checked only after the steps below.
    EXPECT_EQ(newBody->sharedMaterial()->GetColor("_Color"), skin);
    Step(4);
    EXPECT_NE(current->transform()->parent(), b->transform());
    EXPECT_EQ(ObjectManager::Instance().GetObject(91), nullptr);

    // A shell that was never given a model has no action part: turning it changes nothing
    // (the pool's reset of every shell does just that).
    RunLua(lua(),
           "shell = Kiv.B3.Base.ObjectManager.Instance:CreateObject('92', 'Boss') "
           "shell:ActionPartRotateTo(Quaternion.Euler(0, 30, 0))");
}

}  // namespace
