// The environment meshes: the sea plane, the free-cell grid Lua rebuilds, the per-camera fog
// switch and the grid-snapping authoring aid.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "view/FogController.h"
#include "view/GridTester.h"
#include "view/SceneGrid.h"
#include "view/SynBakedLightMap.h"
#include "view/Sea.h"
#include "view/ViewAssets.h"

namespace {

using namespace Engine;

struct EnvironmentMeshesTest : ::testing::Test {
    Runtime engine;
    // The fog flag is static, so it is reset for the next test even when a check fails midway.
    void TearDown() override { RenderSettings::fog = false; }
};

// Keeps shared references to the parts the sea works on, so tests can inspect the mesh and
// material after the component has changed them.
struct SeaObject {
    std::shared_ptr<GameObject> go;
    std::shared_ptr<MeshFilter> filter;
    std::shared_ptr<Material> material;
};
// Leaves the Sea component for the caller to add, so a test can set its fields before the first
// frame.
SeaObject MakeSea() {
    SeaObject s;
    s.go = GameObject::Create("sea");
    s.filter = s.go->AddComponent<MeshFilter>();
    auto r = s.go->AddComponent<MeshRenderer>();
    s.material = std::make_shared<Material>();
    auto tex = std::make_shared<Texture2D>(2, 2);
    // Starts as Clamp so that the Repeat found later is known to be the sea's doing.
    tex->wrapMode = TextureWrapMode::Clamp;
    s.material->textures["_MainTex"] = tex;
    s.material->textures["_NormalTex"] = nullptr;  // listed but empty: skipped
    r->sharedMaterials = {s.material};
    return s;
}

TEST_F(EnvironmentMeshesTest, DefaultSeaIsOneCentredGridWithRandomColours) {
    SeaObject s = MakeSea();
    s.go->AddComponent<Kiv::Sea>();
    engine.Step(0.1);
    ASSERT_TRUE(s.filter->sharedMesh);
    const Mesh& m = *s.filter->sharedMesh;
    // 2400 units in cells of 40 give 60 cells and 61 vertices a side: 61 * 61 = 3721, and 60 * 60
    // * 2 = 7200 triangles. The vertex one row further is therefore 61 indices on, as in the first
    // cell's triangles below.
    EXPECT_EQ(m.vertices.size(), 3721u);
    EXPECT_EQ(m.triangles().size(), 7200u * 3);
    EXPECT_EQ(m.colors.size(), m.vertices.size());
    EXPECT_EQ(m.vertices.front(), Vector3(-1200, 0, -1200));
    EXPECT_EQ(m.vertices.back(), Vector3(1200, 0, 1200));
    EXPECT_EQ(m.vertices[1], Vector3(-1160, 0, -1200));  // column first
    // Cell (0, 0): (a, b, d) and (b, e, d).
    EXPECT_EQ(std::vector<int>(m.triangles().begin(), m.triangles().begin() + 6),
              (std::vector<int>{0, 1, 61, 1, 62, 61}));
    // The colours are random, so only their range and spread are checked; a single colour for the
    // whole mesh would leave one entry in the set.
    std::set<float> reds;
    for (const auto& c : m.colors) {
        EXPECT_TRUE(c.r >= 0 && c.r <= 1 && c.a >= 0 && c.a <= 1);
        reds.insert(c.r);
    }
    EXPECT_GT(reds.size(), 100u);
    // The material receives the reciprocal of the width, 1 / 2400, and half the depth, 1200, as
    // its offset.
    EXPECT_FLOAT_EQ(s.material->GetFloat("_1_width"), 1.f / 2400);
    EXPECT_FLOAT_EQ(s.material->GetFloat("_offsetZ"), 1200);
    EXPECT_EQ(s.material->textures["_MainTex"]->wrapMode, TextureWrapMode::Repeat);
}

TEST_F(EnvironmentMeshesTest, NegativeSizeTakesTheStaticDefaultAndKeepsIt) {
    SeaObject s = MakeSea();
    auto sea = s.go->AddComponent<Kiv::Sea>();
    // Set after adding the component but before the first step, which is when the mesh gets built
    // from them.
    sea->width = -1;
    sea->height = 2;
    sea->unit = 1;
    engine.Step(0.1);
    // The default replaces the field itself, not just the value used for building. Width 10 and
    // height 2 with unit 1 then give 11 columns by 3 rows of vertices, starting at (-10 / 2, 0, -2
    // / 2).
    EXPECT_EQ(sea->width, 10);
    EXPECT_EQ(s.filter->sharedMesh->vertices.size(), 11u * 3);
    EXPECT_EQ(s.filter->sharedMesh->vertices.front(), Vector3(-5, 0, -1));
    EXPECT_FLOAT_EQ(s.material->GetFloat("_1_height"), 0.5f);
}

TEST_F(EnvironmentMeshesTest, GridHasAQuadPerFreeCell) {
    auto go = GameObject::Create("grid");
    auto filter = go->AddComponent<MeshFilter>();
    auto r = go->AddComponent<MeshRenderer>();
    auto grid = go->AddComponent<Kiv::SceneGrid>();
    // No frame has been stepped: the grid sets up its mesh and the renderer's shadow settings as
    // soon as it is added, so the filter and renderer are added before it.
    ASSERT_TRUE(filter->sharedMesh);
    EXPECT_EQ(filter->sharedMesh->name(), "SceneGrid");
    EXPECT_FALSE(r->receiveShadows);
    EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::Off);

    // Zero marks a free cell and 1 a taken one, so only cell 5 gets a quad. It lies in column 5
    // div 4 = 1 and row 5 mod 4 = 1; less half the size, 2, its corner is (-1, -1).
    std::vector<int> cells(16, 1);
    cells[5] = 0;
    grid->BuildMesh(cells, 4, 4);
    // This reference is reused after every rebuild below, which works because BuildMesh refills
    // the same mesh. Replacing the filter's mesh instead could leave it dangling.
    const Mesh& m = *filter->sharedMesh;
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0], Vector3(-1, 0, -1));
    EXPECT_EQ(m.vertices[2], Vector3(0, 0, 0));
    EXPECT_EQ(m.uv[0], Vector2(0, 1));
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));

    // Cell i of a 3 x 2 area lies in column i div 2: the six cells tile it exactly.
    grid->BuildMesh(std::vector<int>(6, 0), 3, 2);
    // Half of each size is an integer division, 3 div 2 = 1 and 2 div 2 = 1, so columns 0 to 2
    // start at x -1 to 1 and rows 0 and 1 at z -1 and 0. Six distinct corners mean no two cells
    // overlap.
    std::set<std::pair<float, float>> corners;
    for (size_t k = 0; k < m.vertices.size(); k += 4)
        corners.insert({m.vertices[k].x, m.vertices[k].z});
    EXPECT_EQ(corners.size(), 6u);
    EXPECT_EQ(*corners.begin(), std::make_pair(-1.f, -1.f));
    EXPECT_EQ(*corners.rbegin(), std::make_pair(1.f, 0.f));
    // Each quad's indices end on its own first vertex, and the sixth quad starts at 5 * 4 = 20.
    EXPECT_EQ(m.triangles().back(), 20);

    // An array shorter than the area is read as far as it goes; an empty one empties the mesh.
    grid->BuildMesh({0, 1, 0}, 4, 4);
    // Two of the three cells given are free, making 2 * 4 vertices; the other 13 cells of the area
    // add nothing.
    EXPECT_EQ(m.vertices.size(), 8u);
    grid->BuildMesh({}, 4, 4);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.triangles().empty());
}

// Records the fog setting each camera renders with.
struct FogProbe : Behaviour {
    std::vector<std::pair<Camera*, bool>> seen;
    // Runs during a camera's render, so it sees the fog value in force at that moment, not the one
    // left afterwards.
    void OnRenderObject() override { seen.emplace_back(Camera::current(), RenderSettings::fog); }
};

TEST_F(EnvironmentMeshesTest, FogSwitchActsOnlyWhileItsCameraRenders) {
    auto probe = GameObject::Create("probe")->AddComponent<FogProbe>();
    auto cam = GameObject::Create("cam")->AddComponent<Camera>();
    auto fog = cam->gameObject()->AddComponent<Kiv::FogController>();
    auto other = GameObject::Create("other")->AddComponent<Camera>();
    // The global value is set opposite to isEnable in both rounds. The camera with the switch must
    // see isEnable (false, then true), while the other must see the global value (true, then
    // false), which shows it was restored in between.
    RenderSettings::fog = true;
    cam->Render();
    other->Render();
    fog->isEnable = true;
    RenderSettings::fog = false;
    cam->Render();
    other->Render();
    EXPECT_EQ(
        probe->seen,
        (std::vector<std::pair<Camera*, bool>>{
            {cam.get(), false}, {other.get(), true}, {cam.get(), true}, {other.get(), false}}));
    EXPECT_FALSE(RenderSettings::fog);
}

TEST_F(EnvironmentMeshesTest, TesterSnapsToTheBuildingGridOnceTheObjectRests) {
    // The tester is handed none of these objects, so it has to find them by name; renaming one
    // here breaks the test.
    auto help = GameObject::Create("HelpRoot");
    auto click = GameObject::Create("ClickArea");
    click->transform()->SetParent(help->transform());
    click->transform()->set_position({0, 0.5f, 0});
    auto area = GameObject::Create("BuildingArea");
    area->transform()->SetParent(help->transform());
    area->transform()->set_position({10, 0, 20});
    // The fraction of the scale is dropped when the origin is derived: x is 10 - 20 = -10 rather
    // than -10.35, and z is 20 - 15 = 5. The origin's height of 0.5 comes from ClickArea.
    area->transform()->set_localScale({40.7f, 1, 30});
    auto go = GameObject::Create("building");
    go->transform()->set_position({3.3f, 7, 4.9f});
    auto tester = go->AddComponent<Kiv::GridTester>();
    engine.Step(0.1);
    EXPECT_EQ(tester->origin(), Vector3(-10, 0.5f, 5));
    // grid x = floor(3.3 + 10 - 1.5) = 11 -> -10 + 11 + 1.5; z = floor(4.9 - 5 - 1.5) = -2.
    EXPECT_NEAR(go->transform()->position().x, 2.5f, 1e-5f);
    // 5 - 2 + 1.5 = 4.5. The cell must be rounded down, not towards zero: -1.6 has to become -2,
    // as -1 would put the object at 5.5.
    EXPECT_NEAR(go->transform()->position().z, 4.5f, 1e-5f);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 0.5f);
    // While it is being moved only the height follows; at rest it snaps again.
    go->transform()->set_position({3.3f, 7, 9});
    engine.Step(0.1);
    EXPECT_EQ(go->transform()->position(), Vector3(3.3f, 0.5f, 9));
    // The position has not changed since the previous frame, so the object counts as resting and
    // snaps: floor(9 - 5 - 1.5) = 2, and 5 + 2 + 1.5 = 8.5.
    engine.Step(0.1);
    EXPECT_NEAR(go->transform()->position().z, 8.5f, 1e-5f);
}

TEST_F(EnvironmentMeshesTest, BakedLightPlacementIsSharedByName) {
    auto lightShader = std::make_shared<Shader>(Kiv::SynBakedLightMap::kLightMapShader);
    auto other = std::make_shared<Shader>("Kiv/Test/Other");
    // Each call makes new materials, so two houses have only the object name and the shaders in
    // common. What the second one shows cannot have leaked through a shared material.
    auto make = [&] {
        auto root = GameObject::Create("house");
        auto r = root->AddComponent<MeshRenderer>();
        auto lit = std::make_shared<Material>(), plain = std::make_shared<Material>();
        lit->shader = lightShader;
        plain->shader = other;
        r->sharedMaterials = {lit, plain};
        return std::make_pair(root, r);
    };
    // The table is static, so entries left by earlier code could otherwise satisfy the lookups
    // below.
    Kiv::SynBakedLightMap::ClearTable();
    auto [a, ra] = make();
    // The first two numbers are the scale and the last two the offset, as the checks after Record
    // confirm.
    ra->lightmapScaleOffset = {0.5f, 0.25f, 0.1f, 0.2f};
    auto syn = a->AddComponent<Kiv::SynBakedLightMap>();
    syn->lightMap = std::make_shared<Texture2D>(4, 4);
    syn->Record();
    auto lit = ra->sharedMaterials[0];
    EXPECT_EQ(lit->GetTextureScale("_LightMap"), Vector2(0.5f, 0.25f));
    EXPECT_EQ(lit->GetTextureOffset("_LightMap"), Vector2(0.1f, 0.2f));
    EXPECT_EQ(lit->textures["_LightMap"], syn->lightMap);
    EXPECT_FALSE(ra->sharedMaterials[1]->textures.count("_LightMap"));  // another shader

    // A copy of the same name takes the recorded placement.
    auto [b, rb] = make();
    auto synB = b->AddComponent<Kiv::SynBakedLightMap>();
    // This copy's renderer was given no lightmap placement of its own, so the offset found next
    // comes from the table entry for "house".
    EXPECT_TRUE(synB->Apply());
    EXPECT_EQ(rb->sharedMaterials[0]->GetTextureOffset("_LightMap"), Vector2(0.1f, 0.2f));
    synB->fromShader = lightShader;
    synB->toShader = other;
    // True replaces fromShader with toShader and false does the reverse. After the first call both
    // materials use the same shader, so the way back cannot tell them apart and turns both into
    // lightShader.
    synB->SwapShaders(true);
    EXPECT_EQ(rb->sharedMaterials[0]->shader, other);
    synB->SwapShaders(false);
    EXPECT_EQ(rb->sharedMaterials[0]->shader, lightShader);
    EXPECT_EQ(rb->sharedMaterials[1]->shader, lightShader);  // both of the pair's materials
    Kiv::SynBakedLightMap::ClearTable();
    // The result tells whether a placement was found for the name; with the table emptied there is
    // none.
    EXPECT_FALSE(synB->Apply());
}

// Adds nothing to its base; it gives the bundle-backed grid test its own suite, apart from the
// fixture above that runs without those assets.
struct SceneGridAssetsTest : KivTest::ViewAssetsTest {};

TEST_F(SceneGridAssetsTest, GridTakesItsMaterialFromTheBundles) {
    auto go = GameObject::Create("grid");
    go->AddComponent<MeshFilter>();
    auto r = go->AddComponent<MeshRenderer>();
    go->AddComponent<Kiv::SceneGrid>();
    // An ASSERT, because the next line dereferences the material. It is expected right after the
    // component is added, with no frame stepped.
    ASSERT_TRUE(r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->shaderName, "B3/Grid");
}

}  // namespace
