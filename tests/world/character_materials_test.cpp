// Character materials on models from real bundles: the bulk setters over a kind's material map,
// the store of the model's own materials, the rim-coloured replacement and the developer swap,
// and the same members reached from Lua.
#include <optional>

#include "CharacterFixture.h"
#include "engine/assets/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/LuaScript.h"

// Declared by hand here and called from SetUp for each test's Lua state, so that scripts can use
// engine assets such as the materials they get from GetMaterials.
void KivLuaBindings_engine_assets(Engine::LuaState& lua);

namespace {

using Kiv::B3::Base::Character;
using KivTest::CharacterFixture;
using KivTest::TestSoldier;
using MaterialPtr = std::shared_ptr<Engine::Material>;

// The Lua test spells out the painted model's and the rim material's paths in its script, so a
// change to either constant must be repeated there.
constexpr const char* kPainted = "Assets/Models/Painted.prefab";
constexpr const char* kHeroModel = "Assets/Models/CombinedHero.prefab";
constexpr const char* kRim = "Assets/Mat/rim.mat";
constexpr const char* kGlow = "Assets/Mat/glow.mat";

// Writes the JSON reference by which a prefab field points to a material asset. The path is
// inserted as it is, without escaping.
std::string Ref(const std::string& path) {
    return R"({"asset": ")" + path + R"(", "type": "Engine.Material"})";
}
// Builds the JSON of one skinned renderer. The order of the paths is the order of the material
// slots, which the tests rely on when they address slot 0 or 1.
std::string Skinned(const std::vector<std::string>& mats) {
    std::string list;
    for (const auto& m : mats) list += (list.empty() ? "" : ", ") + Ref(m);
    return R"({"type": "Engine.SkinnedMeshRenderer", "fields": {"sharedMaterials": [)" + list +
           "]}}";
}

// A kind whose map is its model's skinned renderers (per-object copies, in child order), unless
// a test gives one; it counts notifications and the slots it was asked to recover.
class TestPainted : public TestSoldier {
public:
    // When set, this replaces the model's own map, even if it holds no entries or only empty
    // lists. That lets a test choose list lengths no model here has.
    std::optional<MaterialMap> map;
    // Answers for IsHero and IsBuilding, which select the branch in TestChangeMat. They are plain
    // flags so that one class can stand for all three kinds.
    bool hero = false, building = false;
    int changes = 0, batches = 0;
    std::vector<int32_t> recovered;

    // Calling materials() gives each renderer its own copies, named like "body (Instance)", and
    // puts them in its slots. Later reads of sharedMaterials therefore see the same objects as the
    // map. Inactive children are included, so the painted model yields shadow, body and cape in
    // that order. The model must be loaded.
    std::optional<MaterialMap> GetMaterials() const override {
        if (map) return map;
        MaterialMap out;
        for (const auto& r : GetModel()->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
            out.emplace_back(r->gameObject()->name(), r->materials());
        return out;
    }
    void OnModelMaterialChange() override { ++changes; }
    // Only notes the index and restores nothing, so tests can check which entries a recovery
    // visits but not its effect on the renderers.
    void RecoverBodyMaterial(int32_t index) override { recovered.push_back(index); }
    void ResetBatch() override { ++batches; }
    bool IsHero() const override { return hero; }
    bool IsBuilding() const override { return building; }
};

// Adds a small set of materials and two models to the character fixture, and makes units of the
// recording kind from them. Tests change a unit through Character's members and then look at the
// renderers' slots, the store of originals and the unit's counters.
struct CharacterMaterialsTest : CharacterFixture {
    void SetUp() override {
        // The type registry outlives a single test, so the kind is registered once, by the
        // initialiser of a static local. The Lua classes below belong to the current test's Lua
        // state and are registered in every SetUp.
        static const bool registered = [] {
            Engine::TypeRegistry::Get().Register<TestPainted, TestSoldier>(
                "Kiv.B3.Base.TestPainted");
            return true;
        }();
        (void)registered;
        CharacterFixture::SetUp();
        KivLuaBindings_engine_assets(lua());
        // Names the base class so that a script can call the members inherited from TestSoldier on
        // a TestPainted object.
        Engine::LuaClass<TestPainted>(lua(), "Kiv.B3.Base.TestPainted").Base<TestSoldier>();
    }
    // The materials differ in the properties they have: body has "_Color" and "_Cutoff", trim only
    // "_Color", cape only "_Cutoff". This is what lets a test see that a setter skips materials
    // without the property, so do not even them out.
    void AddAssets(KivPack::BuildSet& set) override {
        const char* bundle = "assets/mat_assetbundle";
        set.AddAsset("Assets/Mat/body.mat", "Engine.Material",
                     R"({"colors": {"_Color": [1, 1, 1, 1]}, "floats": {"_Cutoff": 0.5}})", bundle);
        set.AddAsset("Assets/Mat/trim.mat", "Engine.Material",
                     R"({"colors": {"_Color": [1, 0, 0, 0.5]}})", bundle);
        set.AddAsset("Assets/Mat/cape.mat", "Engine.Material", R"({"floats": {"_Cutoff": 0.2}})",
                     bundle);
        // The rim colour starts at all zeros, so an untouched asset can be told from one that
        // ChangeModelMaterial has coloured.
        set.AddAsset(kRim, "Engine.Material", R"({"colors": {"_RimColor": [0, 0, 0, 0]}})", bundle);
        set.AddAsset(kGlow, "Engine.Material", R"({"colors": {"_Color": [0, 1, 0, 1]}})", bundle);
        // An inactive shadow mesh comes first: the mesh transform is the active "body".
        set.AddAsset(kPainted, "Engine.GameObject",
                     R"({"name": "Painted", "children": [
              {"name": "shadow", "active": false, "components": [)" +
                         Skinned({"Assets/Mat/cape.mat"}) + R"(]},
              {"name": "body", "components": [)" +
                         Skinned({"Assets/Mat/body.mat", "Assets/Mat/trim.mat"}) +
                         R"(]},
              {"name": "cape", "components": [)" +
                         Skinned({"Assets/Mat/cape.mat"}) + R"(]},
              {"name": "gua_hp"}]})",
                     "assets/models_assetbundle");
        // One mesh with two slots, for the hero branch of the developer swap, which fills every
        // slot.
        set.AddAsset(kHeroModel, "Engine.GameObject",
                     R"({"name": "Hero", "children": [
              {"name": "render_mesh", "components": [)" +
                         Skinned({"Assets/Mat/body.mat", "Assets/Mat/trim.mat"}) + R"(]}]})",
                     "assets/models_assetbundle");
    }

    // The model path has to be set before Init, which brings in the model. The object is created
    // under the id as text and initialised with the same number, by which the object manager finds
    // it later.
    std::shared_ptr<TestPainted> Paint(int id, const std::string& model = kPainted) {
        auto unit = std::dynamic_pointer_cast<TestPainted>(
            Kiv::B3::Base::ObjectManager::Instance().CreateObject(std::to_string(id),
                                                                  "TestPainted"));
        unit->modelPath = model;
        unit->Init(id);
        return unit;
    }
    // Nothing is checked on the way: the name must be a child of the model root that carries a
    // skinned renderer. Inactive children are found too. The reference is good only as long as the
    // unit keeps this model.
    static Engine::SkinnedMeshRenderer& Renderer(Character& c, const std::string& name) {
        return *c.GetModel()
                    ->transform()
                    ->Find(name)
                    ->gameObject()
                    ->GetComponent<Engine::SkinnedMeshRenderer>();
    }
    // A material outside the bundles, opaque white, for maps and stores that a test fills by hand.
    static MaterialPtr Mat(const std::string& name) {
        auto m = std::make_shared<Engine::Material>();
        m->set_name(name);
        m->colors["_Color"] = {1, 1, 1, 1};
        return m;
    }
};

TEST_F(CharacterMaterialsTest, BulkSettersChangeEveryMaterialWithThePropertyAndNotifyOnce) {
    auto unit = Paint(1);
    auto other = Paint(2);
    unit->SetModelMaterialColor("_Color", 0.25f, 0.5f, 0.75f, 1);
    unit->SetModelMaterialFloat("_Cutoff", 0.9f);
    unit->SetModelMaterialKeyword("_Cutoff", true);
    // One notification for each call, not for each material: three calls over four materials give
    // 3.
    EXPECT_EQ(unit->changes, 3);

    auto& body = Renderer(*unit, "body");
    // The references stay valid through the later calls because the setters change the copies in
    // place and do not replace them.
    const auto& cape = *Renderer(*unit, "cape").sharedMaterials[0];
    const auto& shadow = *Renderer(*unit, "shadow").sharedMaterials[0];
    for (const auto& m : body.sharedMaterials)
        EXPECT_EQ(m->GetColor("_Color"), (Engine::Material::Color{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_FALSE(cape.HasProperty("_Color"));  // not added where the material has none
    EXPECT_FLOAT_EQ(body.sharedMaterials[0]->GetFloat("_Cutoff"), 0.9f);
    EXPECT_FALSE(body.sharedMaterials[1]->HasProperty("_Cutoff"));
    EXPECT_FLOAT_EQ(cape.GetFloat("_Cutoff"), 0.9f);
    EXPECT_FLOAT_EQ(shadow.GetFloat("_Cutoff"), 0.9f);  // the kind's map lists inactive ones
    // The keyword setter also goes by property name: it reaches only materials that have a
    // property called like the keyword. Trim has no "_Cutoff", so its keyword stays off.
    EXPECT_TRUE(body.sharedMaterials[0]->IsKeywordEnabled("_Cutoff"));
    EXPECT_FALSE(body.sharedMaterials[1]->IsKeywordEnabled("_Cutoff"));
    unit->SetModelMaterialKeyword("_Cutoff", false);
    EXPECT_FALSE(body.sharedMaterials[0]->IsKeywordEnabled("_Cutoff"));

    // A property no material has still notifies; the other unit's copies are untouched.
    unit->SetModelMaterialColor("_Missing", 1, 1, 1, 1);
    // Three calls before, one to switch the keyword off and one for the unknown property make 5.
    EXPECT_EQ(unit->changes, 5);
    EXPECT_EQ(Renderer(*other, "body").sharedMaterials[0]->GetColor("_Color"),
              (Engine::Material::Color{1, 1, 1, 1}));
    EXPECT_EQ(other->changes, 0);

    // Only empty lists: nothing to change, no notification.
    unit->map = Character::MaterialMap{{"a", {}}, {"b", {}}};
    unit->SetModelMaterialColor("_Color", 0, 0, 0, 0);
    unit->SetModelMaterialFloat("_Cutoff", 0);
    unit->SetModelMaterialAlpha("_Color", 0, 0);
    // All three calls found only empty lists, so the count stays at 5.
    EXPECT_EQ(unit->changes, 5);
}

TEST_F(CharacterMaterialsTest, APlainCharacterHasNoMapAndItsSettersOnlyLog) {
    auto unit = Make(3);  // a kind that does not supply a map
    EXPECT_FALSE(unit->GetMaterials());
    unit->SetModelMaterialColor("_Color", 1, 0, 0, 1);
    unit->SetModelMaterialFloat("_Cutoff", 1);
    unit->SetModelMaterialKeyword("_Cutoff", true);
    unit->SetModelMaterialAlpha("_Color", 0, 1);
    unit->SaveOriginBodyMaterials();
    // Each request for the map logs once: the direct GetMaterials call, the four setters and the
    // whole-model save make 6.
    EXPECT_EQ(log->Count("需要重写GetMaterials"), 6);
    EXPECT_EQ(unit->GetSaveOriginBodyMaterialsCount(), 0);
}

TEST_F(CharacterMaterialsTest, AlphaStopsAtTheFirstListWithoutTheSlot) {
    auto unit = Paint(4);
    auto a0 = Mat("a0"), a1 = Mat("a1"), b0 = Mat("b0"), c0 = Mat("c0"), c1 = Mat("c1");
    c1->colors.clear();  // no "_Color": skipped, the walk goes on
    // A map and slot to try, with the alpha some materials must have afterwards and the number of
    // notifications expected.
    struct Case {
        const char* what;
        Character::MaterialMap map;
        int32_t index;
        std::vector<std::pair<MaterialPtr, float>> alphas;
        int changes;
    };
    // The walk goes through the lists in map order and returns at the first one too short for the
    // slot. Changes made up to then stay, but the notification at the end is not reached. In the
    // second case a1 becomes 0.5, then b has no slot 1, so c is not visited and nobody is told. A
    // material without the property does not stop the walk, as c1 shows in the first case.
    const Case cases[] = {
        {"every list has slot 1", {{"a", {a0, a1}}, {"c", {c0, c1}}}, 1, {{a1, 0.5f}, {a0, 1}}, 1},
        {"the second list is short: a1 set, c1 untouched, unnotified",
         {{"a", {a0, a1}}, {"b", {b0}}, {"c", {c0, c1}}},
         1,
         {{a1, 0.5f}, {b0, 1}},
         0},
        {"the first list is short: nothing", {{"b", {b0}}, {"a", {a0, a1}}}, 1, {{a1, 1}}, 0},
        {"a negative slot: nothing", {{"a", {a0, a1}}}, -1, {{a0, 1}, {a1, 1}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share these materials, so an alpha of 0.5 left by one would spoil the next. c1
        // is left out on purpose: it must stay without "_Color".
        for (const auto& m : {a0, a1, b0, c0}) m->colors["_Color"] = {1, 1, 1, 1};
        unit->map = c.map;
        unit->changes = 0;
        unit->SetModelMaterialAlpha("_Color", c.index, 0.5f);
        EXPECT_EQ(unit->changes, c.changes);
        for (const auto& [m, alpha] : c.alphas) EXPECT_FLOAT_EQ(m->GetColor("_Color")[3], alpha);
        EXPECT_FALSE(c1->HasProperty("_Color"));
    }
    // The colour keeps its other components.
    a1->colors["_Color"] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Slot 1 goes from alpha 0.4 to 0.5 while red, green and blue keep 0.1, 0.2 and 0.3.
    unit->map = Character::MaterialMap{{"a", {a0, a1}}};
    unit->SetModelMaterialAlpha("_Color", 1, 0.5f);
    EXPECT_EQ(a1->GetColor("_Color"), (Engine::Material::Color{0.1f, 0.2f, 0.3f, 0.5f}));
}

TEST_F(CharacterMaterialsTest, TheStoreKeepsTheFirstMaterialOfEachSlot) {
    auto unit = Paint(5);
    auto first = Mat("first"), second = Mat("second"), far = Mat("far");
    unit->SaveOriginBodyMaterial("arm", 0, first);
    // The slot is taken, so this save is ignored. A material saved after a swap can't displace the
    // real original.
    unit->SaveOriginBodyMaterial("arm", 0, second);
    unit->SaveOriginBodyMaterial("leg", 2, far);  // positions 0 and 1 stay empty
    unit->SaveOriginBodyMaterial("leg", 1, nullptr);
    // Positions are counted, not materials: one for "arm" and three for "leg", two of which are
    // empty.
    EXPECT_EQ(unit->GetSaveOriginBodyMaterialsCount(), 4);
    EXPECT_TRUE(unit->HasSaveOriginBodyMaterial(0));
    EXPECT_FALSE(unit->HasSaveOriginBodyMaterial(1));  // only empty positions
    EXPECT_TRUE(unit->HasSaveOriginBodyMaterial(2));
    EXPECT_FALSE(unit->HasSaveOriginBodyMaterial(3));
    EXPECT_FALSE(unit->HasSaveOriginBodyMaterial(-1));
    // An index picks the same slot from each entry and collects what is there, leaving out empty
    // positions and entries that are too short.
    EXPECT_EQ(unit->GetSaveOriginBodyMaterial(0), (Character::MaterialList{first}));
    EXPECT_EQ(unit->GetSaveOriginBodyMaterial(2), (Character::MaterialList{far}));
    EXPECT_FALSE(unit->GetSaveOriginBodyMaterial(1));
    // An empty position takes the next material given for it.
    unit->SaveOriginBodyMaterial("leg", 0, second);
    const auto& store = unit->GetSaveOriginBodyMaterialsArray();
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[0].first, "arm");
    // Filling position 0 did not lengthen the list. Position 1 is still empty, since saving null
    // leaves it so.
    EXPECT_EQ(store[1].second, (Character::MaterialList{second, nullptr, far}));
    // Both entries now have something in slot 0, listed in the order the entries were first saved.
    EXPECT_EQ(unit->GetSaveOriginBodyMaterial(0), (Character::MaterialList{first, second}));

    // Anything saved: the whole-model save adds nothing.
    unit->SaveOriginBodyMaterials();
    EXPECT_EQ(unit->GetSaveOriginBodyMaterialsCount(), 4);
    unit->ClearSaveOriginBodyMaterials();
    EXPECT_EQ(unit->GetSaveOriginBodyMaterialsCount(), 0);
}

TEST_F(CharacterMaterialsTest, TheWholeModelIsSavedOnceAndRecoveredPerEntry) {
    auto unit = Paint(6);
    unit->SaveOriginBodyMaterials();
    auto& body = Renderer(*unit, "body");
    const auto& store = unit->GetSaveOriginBodyMaterialsArray();
    // One entry for each renderer in the map, in child order: shadow, body, cape. Their 1, 2 and 1
    // slots make the count of 4 below.
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store[1].first, "body");
    // The store holds the very objects now in the slots, not further copies, so putting them back
    // restores the unit's own materials.
    EXPECT_EQ(store[1].second, body.sharedMaterials);
    EXPECT_EQ(unit->GetSaveOriginBodyMaterialsCount(), 4);

    // A swap after the save leaves the originals in the store.
    body.sharedMaterials = {Mat("swapped"), Mat("swapped2")};
    unit->SaveOriginBodyMaterials();
    // The second save found a filled store and left it alone. Otherwise "swapped" would now pass
    // for the original.
    EXPECT_EQ(unit->GetSaveOriginBodyMaterialsArray()[1].second[0]->name(), "body (Instance)");
    unit->RecoverAllBodyMaterial();
    EXPECT_EQ(unit->recovered, (std::vector<int32_t>{0, 1, 2}));  // one call per renderer entry

    // The store goes with the shell: a pooled shell starts empty.
    unit->Destroy();
    // Cleared by Destroy itself. A shell that comes back from the pool with old entries would
    // refuse to save the materials of its new model.
    EXPECT_EQ(unit->GetSaveOriginBodyMaterialsCount(), 0);
    auto again = Paint(6);
    EXPECT_EQ(again->GetSaveOriginBodyMaterialsCount(), 0);
}

TEST_F(CharacterMaterialsTest, ModelMaterialColoursTheSharedAssetAndFillsEverySlot) {
    auto unit = Paint(7);
    unit->SaveOriginBodyMaterials();
    // Copied by value, because the call below replaces the renderer's list.
    const auto original = Renderer(*unit, "body").sharedMaterials;
    unit->ChangeModelMaterial(std::string(kRim), {255, 128, 0, 255});
    auto rim = unit->GetMaterial(kRim);
    ASSERT_TRUE(rim);
    // Integers as they are, on the asset every user shares.
    EXPECT_EQ(rim->GetColor("_RimColor"), (Engine::Material::Color{255, 128, 0, 255}));
    // Both slots get the same object, the shared asset itself and not a copy, so pointers can be
    // compared.
    EXPECT_EQ(Renderer(*unit, "body").sharedMaterials, (Character::MaterialList{rim, rim}));
    // Only the renderer on the mesh transform is changed. The cape has its own renderer and keeps
    // the copy it got when the model was saved.
    EXPECT_EQ(Renderer(*unit, "cape").sharedMaterials[0]->name(), "cape (Instance)");
    EXPECT_EQ(unit->GetSaveOriginBodyMaterialsArray()[1].second, original);  // originals kept

    // With nothing saved, the replacement itself fills the empty positions.
    auto fresh = Paint(8);
    fresh->ChangeModelMaterial(std::string(kRim), {1, 2, 3, 4});
    // The store was empty, so the rim material was recorded as the original of both body slots. A
    // caller that wants the real materials back has to save them before the change, as the first
    // unit did.
    EXPECT_EQ(fresh->GetSaveOriginBodyMaterialsArray(),
              (Character::MaterialMap{{"body", {rim, rim}}}));
    // The second unit's colour overwrote the one set for the first, which still shows the same
    // asset.
    EXPECT_EQ(rim->GetColor("_RimColor"), (Engine::Material::Color{1, 2, 3, 4}));
}

TEST_F(CharacterMaterialsTest, ModelMaterialRefusesWhatItCannotUse) {
    auto unit = Paint(9);
    // Taken before any save, so these are still the bundle's shared materials rather than copies.
    const auto before = Renderer(*unit, "body").sharedMaterials;
    unit->ChangeModelMaterial(std::nullopt, {1, 2, 3, 4});
    EXPECT_EQ(log->Count("materialPath为空"), 1);
    unit->ChangeModelMaterial(std::string(kRim), {1, 2, 3});
    EXPECT_EQ(log->Count("a colour needs 4 values"), 1);
    // A path the catalogue does not know fails in the resource layer, before any change.
    EXPECT_ANY_THROW(unit->ChangeModelMaterial(std::string("Assets/Mat/none.mat"), {1, 2, 3, 4}));
    EXPECT_EQ(Renderer(*unit, "body").sharedMaterials, before);
    EXPECT_EQ(unit->GetSaveOriginBodyMaterialsCount(), 0);
    // The colour's length is checked before the asset is touched, so the refused three-value call
    // left the rim colour at zeros.
    EXPECT_EQ(unit->GetMaterial(kRim)->GetColor("_RimColor"), (Engine::Material::Color{}));

    // Without a skinned mesh the asset is still coloured, and nothing else happens.
    auto plain = Paint(10, KivTest::WorldCatalogue::kSoldier);
    // The mesh transform is null for this model, so there is no renderer whose slots could be
    // filled.
    EXPECT_FALSE(plain->GetMeshTransform());
    plain->ChangeModelMaterial(std::string(kRim), {5, 6, 7, 8});
    EXPECT_EQ(plain->GetMaterial(kRim)->GetColor("_RimColor"),
              (Engine::Material::Color{5, 6, 7, 8}));
}

TEST_F(CharacterMaterialsTest, DeveloperSwapByKind) {
    // Looks the material up through the character again. The same path gives the same shared
    // object, so the slots can be compared by pointer.
    auto glowOf = [&](Character& c) { return c.GetMaterial(kGlow); };
    auto unit = Paint(11);
    // The shadow comes first but is inactive, so the mesh transform is the body. The swap below
    // works on this renderer.
    ASSERT_EQ(unit->GetMeshTransform(), Renderer(*unit, "body").transform());
    unit->TestChangeMat(kGlow);
    auto& body = Renderer(*unit, "body");
    ASSERT_EQ(body.sharedMaterials.size(), 2u);
    EXPECT_EQ(body.sharedMaterials[0], glowOf(*unit));  // the first slot only
    // Still plain "trim" without "(Instance)": the swap works on the shared materials and makes no
    // copies of the others.
    EXPECT_EQ(body.sharedMaterials[1]->name(), "trim");
    EXPECT_EQ(unit->batches, 0);

    auto building = Paint(12);
    building->building = true;
    building->TestChangeMat(kGlow);
    // Only a building has its batch reset after the swap. The unit above went through the same
    // call and its count stayed 0.
    EXPECT_EQ(building->batches, 1);

    // A hero's combined mesh takes the material in every slot.
    auto hero = Paint(13, kHeroModel);
    hero->hero = true;
    hero->TestChangeMat(kGlow);
    EXPECT_EQ(Renderer(*hero, "render_mesh").sharedMaterials,
              (Character::MaterialList{glowOf(*hero), glowOf(*hero)}));
}

// The script sets the asset path before Init, as Paint does. It takes the map once and reads the
// changes from the same table, which works because the setters alter those materials in place. Lua
// lists start at 1, so map.body[1] is what the setters call slot 0.
TEST_F(CharacterMaterialsTest, LuaDrivesTheMaterialMembers) {
    KivTest::RunLua(lua(), R"(
        u = ObjectManager.Instance:CreateObject("21", "TestPainted")
        u:InitAssetPath("Assets/Models/Painted.prefab")
        u:Init(21)
        local map = u:GetMaterials()
        bodyCount = #map.body
        u:SetModelMaterialColor("_Color", 0, 0.5, 1, 1)
        u:SetModelMaterialAlpha("_Color", 0, 0.25)
        u:SetModelMaterialFloat("_Cutoff", 0.75)
        u:SetModelMaterialKeyword("_Cutoff", true)
        local body = map.body[1]
        color = body:GetColor("_Color")
        cutoff = body:GetFloat("_Cutoff")
        keyword = body:IsKeywordEnabled("_Cutoff")
        u:ChangeMaterials({"a", "b"})
        u:ChangeModelMaterial(nil, {1, 2, 3, 4})
        u:ChangeModelMaterial("Assets/Mat/rim.mat", {9, 8, 7, 6})
        u.saveMaterial = map.cape
        saved = u.saveMaterial[1] == map.cape[1]
        plain = ObjectManager.Instance:CreateObject("22", "TestSoldier")
        plain:Init(22)
        noMap = plain:GetMaterials() == nil
    )");
    EXPECT_EQ(lua().GetGlobal<int>("bodyCount"), 2);
    const auto color = lua().GetGlobal<Engine::Color>("color");
    EXPECT_FLOAT_EQ(color.b, 1);
    // The colour was set with alpha 1 first and the alpha call then lowered it to 0.25, leaving
    // blue at 1. That call passed the shadow's list, which has a slot 0 but no "_Color".
    EXPECT_FLOAT_EQ(color.a, 0.25f);
    EXPECT_DOUBLE_EQ(lua().GetGlobal<double>("cutoff"), 0.75);
    EXPECT_TRUE(lua().GetGlobal<bool>("keyword"));
    EXPECT_TRUE(lua().GetGlobal<bool>("saved"));
    EXPECT_TRUE(lua().GetGlobal<bool>("noMap"));
    EXPECT_EQ(log->Count("当前调用旧方法，请调用新方法ChangeMaterialsUseOldMainTexture或"
                         "ChangeBodyMaterial"),
              1);
    // A nil path arrives as an empty optional and is refused with the log line, without a Lua
    // error, so the script runs on to the valid call.
    EXPECT_EQ(log->Count("materialPath为空"), 1);
    // The script made this object, so the test fetches it by the id 21 given to Init.
    auto unit = std::dynamic_pointer_cast<Character>(
        Kiv::B3::Base::ObjectManager::Instance().GetObject(21));
    auto rim = unit->GetMaterial(kRim);
    EXPECT_EQ(rim->GetColor("_RimColor"), (Engine::Material::Color{9, 8, 7, 6}));
    // The four numbers of the Lua table reached the asset unscaled, and both body slots hold that
    // asset, as with the call from C++.
    EXPECT_EQ(Renderer(*unit, "body").sharedMaterials, (Character::MaterialList{rim, rim}));
}

}  // namespace
