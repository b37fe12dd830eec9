// The cell overlay's mesh and fade, and the building-area overlay's painted texture, on a real
// engine stepped frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/AssertionException.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "world/grid/NewCanPostTipsArea.h"
#include "world/grid/PostTipsArea.h"
#include "world/grid/ScenePostTips.h"

namespace {

using Kiv::PostTipsBase;
using Kiv::PostTipsMapData;
using Kiv::ScenePostTips;

struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

// The grid is one object for the whole process, so what a test leaves in it is there for the next
// one. SetUp therefore resets its listeners and flags, and the tests that read cells size it first
// with InitMapData.
struct PlacementOverlayTest : ::testing::Test {
    Engine::Runtime runtime;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    std::shared_ptr<PostTipsMapData> grid = PostTipsMapData::Instance();

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        grid->ClearWidgetCallBack();
        grid->onlyUpdateChange = true;
        grid->SetCallbackUpdate(true);
    }
    void TearDown() override {
        grid->ClearWidgetCallBack();
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    // A frame lasts 0.125 s, which floating point holds exactly: four frames are half a second,
    // eight are one, and a linear fade lands on 0.5 or 0.25 without drift.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) runtime.Step(0.125);
    }
    // An overlay under "base" drawing the process-wide grid, with a material of its own.
    std::shared_ptr<ScenePostTips> MakeTips(float alpha = 0.8f) {
        auto base = Engine::GameObject::Create("base");
        auto tips = Engine::GameObject::Create("tips")->AddComponent<ScenePostTips>();
        auto bottom = Engine::GameObject::Create("bottom");
        bottom->transform()->SetParent(tips->transform(), false);
        tips->InitGameObject(bottom, false, false);
        tips->material = std::make_shared<Engine::Material>();
        tips->material->colors["_Color"] = {1, 0.5f, 0.25f, alpha};
        tips->InitPostTipsData(base.get(), 2, 3);
        return tips;
    }
};

TEST_F(PlacementOverlayTest, OneQuadPerVisibleCellWithThePageOfItsMask) {
    // x 0..1 taken, x 2 free, so (0, y) has its whole neighbourhood taken (outside counts).
    grid->InitMapData(3, 2, 0, -1);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) grid->UpdateMapData(x, y, 1);
    auto tips = MakeTips();
    ASSERT_EQ(tips->bottomMeshFilter->sharedMesh->name(), "PostTipsBase");
    EXPECT_FALSE(tips->bottomRenderer->receiveShadows);
    EXPECT_EQ(tips->bottomRenderer->shadowCastingMode, Engine::ShadowCastingMode::Off);
    EXPECT_EQ(tips->bottomObj->transform()->localPosition(), Engine::Vector3(2, 0.01f, 3));
    EXPECT_EQ(tips->bottomRenderer->sharedMaterial(), tips->material);
    // A mask has one bit for each of nine cells, its own and the eight around it; a set bit means
    // taken. For (1, 0) the free ones are (2, 0), bit 32, and (2, 1), bit 4: 511 - 36 = 475. For
    // (1, 1) they are (2, 1), bit 32, and (2, 0), bit 256: 511 - 288 = 223.
    tips->SetUvWidgetIndex(511, 12);
    tips->SetUvWidgetIndex(475, 5);  // (1, 0)
    tips->SetUvWidgetIndex(223, 9);  // (1, 1)
    EXPECT_THROW(tips->SetUvWidgetIndex(512, 1), std::out_of_range);

    tips->UpdateDataToMesh();
    EXPECT_EQ(grid->GetWidget(0, 0), 511);
    EXPECT_EQ(grid->GetWidget(1, 0), 475);
    EXPECT_EQ(grid->GetWidget(1, 1), 223);
    auto page = [](int p) {
        const auto& c = PostTipsBase::GetUvPoints(64, p);
        return std::vector<Engine::Vector2>(c.begin(), c.end());
    };
    // The cells (1, 0) and (1, 1), four corners apiece in the x-z plane. Column 0 is missing
    // because its masks are 511, and column 2 because it is free.
    std::vector<Engine::Vector3> quads{{1, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 0, 0},
                                       {1, 0, 1}, {1, 0, 2}, {2, 0, 2}, {2, 0, 1}};
    std::vector<Engine::Vector2> uvs = page(5);
    for (auto v : page(9)) uvs.push_back(v);
    const std::vector<int> triangles{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    // Held by reference across both updates: the later checks rely on the second update filling
    // this same mesh.
    const Engine::Mesh& mesh = *tips->bottomMeshFilter->sharedMesh;
    EXPECT_EQ(mesh.vertices, quads);
    EXPECT_EQ(mesh.uv, uvs);
    EXPECT_EQ(mesh.triangles(), triangles);

    // Full neighbourhoods are drawn too when asked; free cells never are.
    tips->set_MaxWidgetRender(true);
    tips->UpdateDataToMesh();
    // Four taken cells make 4 * 4 = 16 corners and 4 * 6 = 24 triangle indices. Cell (0, 0) now
    // comes first, with page 12 of mask 511.
    ASSERT_EQ(mesh.vertices.size(), 16u);
    EXPECT_EQ(mesh.vertices[0], Engine::Vector3(0, 0, 0));
    EXPECT_EQ(std::vector<Engine::Vector2>(mesh.uv.begin(), mesh.uv.begin() + 4), page(12));
    EXPECT_EQ(mesh.triangles().size(), 24u);
}

TEST_F(PlacementOverlayTest, AFadeStartedHalfwayTakesHalfTheDuration) {
    grid->InitMapData(2, 2, 0, -1);
    auto tips = MakeTips();
    int finished = 0;
    tips->animateFinishedCallBack = [&](const std::vector<Engine::Value>& args) {
        EXPECT_TRUE(args.empty());
        ++finished;
    };
    // Upper alpha 1, lower alpha 0, and one second for the whole range. After this call the
    // overlay stands at the lower end, so showing it starts from 0.
    tips->SetAnimateData(1, 0, 1);
    EXPECT_FLOAT_EQ(tips->alpha(), 0);
    tips->ShowPostTips(true, true);
    Step(4);
    EXPECT_FLOAT_EQ(tips->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(tips->material->colors["_Color"][3], 0.5f);
    EXPECT_FLOAT_EQ(tips->material->colors["_Color"][1], 0.5f);  // colour kept

    // Turned back halfway: half a second to hide.
    tips->ShowPostTips(false, true);
    EXPECT_TRUE(tips->bottomObj->activeSelf());
    // From 0.5 the way down is half the range, so it takes half the second: two frames to 0.25,
    // two more to 0.
    Step(2);
    EXPECT_FLOAT_EQ(tips->alpha(), 0.25f);
    Step(2);
    EXPECT_FLOAT_EQ(tips->alpha(), 0);
    // Reaching the target and ending the fade are separate frames: the callback, the hiding of the
    // bottom object and the switching off of the component come on the frame after alpha reaches
    // 0.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(tips->bottomObj->activeSelf());
    Step(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tips->bottomObj->activeSelf());
    EXPECT_FALSE(tips->BottomState());
    EXPECT_FALSE(tips->enabled());
    Step(3);
    EXPECT_EQ(finished, 1);

    // Shown without a fade: at once, at full alpha.
    tips->ShowPostTips(true, false);
    EXPECT_TRUE(tips->bottomObj->activeSelf());
    EXPECT_FLOAT_EQ(tips->alpha(), 1);
    EXPECT_FALSE(tips->enabled());
}

TEST_F(PlacementOverlayTest, AFadeWithNoAlphaRangeEndsAtOnce) {
    grid->InitMapData(2, 2, 0, -1);
    auto tips = MakeTips();
    int finished = 0;
    tips->animateFinishedCallBack = [&](const auto&) { ++finished; };
    // With both ends at 0.6 there is no distance to cover, and a share of the duration worked out
    // from it would be 0 / 0. One frame has to end the fade.
    tips->SetAnimateData(0.6f, 0.6f, 1);
    tips->ShowPostTips(true, true);
    Step(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(tips->alpha(), 0.6f);
}

TEST_F(PlacementOverlayTest, InitialAlphaComesFromTheMaterial) {
    grid->InitMapData(2, 2, 0, -1);
    auto tips = MakeTips(0.4f);
    tips->SetAnimateData(0.4f, 0, 1);
    tips->ShowPostTips(true, false);
    EXPECT_FLOAT_EQ(tips->alpha(), 0.4f);
}

TEST_F(PlacementOverlayTest, DestroyingTheOverlayClearsTheGridsListeners) {
    grid->InitMapData(2, 2, 0, -1);
    auto tips = MakeTips();
    // A listener the overlay did not add. It goes as well, since destruction empties the grid's
    // whole list rather than taking out one entry.
    grid->AddWidgetCallBack([](const auto&) {});
    Engine::DestroyImmediate(tips->gameObject());
    EXPECT_EQ(grid->WidgetCallBackCount(), 0);
}

TEST_F(PlacementOverlayTest, InitWithoutABottomObjectFails) {
    auto tips = Engine::GameObject::Create("tips")->AddComponent<ScenePostTips>();
    EXPECT_THROW(tips->InitGameObject(nullptr, true, true), Engine::AssertionException);
    tips->PostTipsBase::UpdateDataToMesh();
    EXPECT_EQ(log->lines.back(), "Not override UpdateDataToMesh");
}

// A building area whose texture is 4 by 3, alpha rising by pixel.
struct PlacementAreaTest : PlacementOverlayTest {
    std::shared_ptr<Engine::Shader> shader = std::make_shared<Engine::Shader>("B3/PostArea");
    std::shared_ptr<Engine::GameObject> areaObject = Engine::GameObject::Create("area");
    std::shared_ptr<Engine::Texture2D> source = std::make_shared<Engine::Texture2D>(4, 3);

    void SetUp() override {
        PlacementOverlayTest::SetUp();
        // The low byte is alpha, 1 for pixel (0, 0) and 33 for (3, 2), so a mirrored or swapped
        // pixel shows. The upper bytes hold a colour that the area must replace.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                source->SetPixel(i, j, 0x10203000u | uint32_t(10 * i + j + 1));
        auto renderer = areaObject->AddComponent<Engine::MeshRenderer>();
        auto m = std::make_shared<Engine::Material>();
        m->set_mainTexture(source);
        renderer->set_sharedMaterial(m);
        renderer->set_enabled(false);
    }
    uint32_t Initial(int i, int j) const { return uint32_t(10 * i + j + 1); }
};

TEST_F(PlacementAreaTest, TheAreaTextureStartsAsCoverageAndPaintsMirroredPages) {
    grid->InitMapData(4, 3, 0, -1);
    auto area = Engine::GameObject::Create("painter")->AddComponent<Kiv::PostTipsArea>();
    area->InitByBuildingArea(areaObject.get());
    auto renderer = areaObject->GetComponent<Engine::MeshRenderer>();
    EXPECT_TRUE(renderer->enabled());
    auto m = renderer->sharedMaterial();
    EXPECT_EQ(m->shader, shader);
    auto tex = area->mainTex();
    ASSERT_TRUE(tex);
    EXPECT_EQ(m->mainTexture(), tex);
    EXPECT_EQ(tex->filterMode, Engine::FilterMode::Point);
    EXPECT_EQ(tex->wrapMode, Engine::TextureWrapMode::Clamp);
    EXPECT_TRUE(tex->mipmap);
    EXPECT_EQ(m->floats["_Tile_U"], 8);
    EXPECT_EQ(m->floats["_Tile_V"], 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            const uint32_t a = Initial(i, j);
            EXPECT_EQ(tex->GetPixel(i, j), a << 24 | a) << i << "," << j;
        }

    // A lone occupied corner: its area mask is the complement of the grid's (473).
    grid->UpdateMapData(0, 0, 5);
    // Left of and below (0, 0) is outside and counts as taken: 1 + 8 + 64 + 128 + 256 = 457, and
    // 16 for the cell itself makes 473. The area keeps the complement, 511 - 473 = 38. Around (1,
    // 1) just bit 64 is taken, so its mask is 511 - 64 = 447.
    area->SetUvWidgetIndex(38, 32);
    area->SetUvWidgetIndex(447, 64);  // (1, 1) sees the corner at (-1, -1)
    const int applied = tex->applyCount();
    area->UpdateDataToMesh();
    EXPECT_EQ(tex->applyCount(), applied + 1);
    EXPECT_EQ(area->GetWidget(0, 0), 38);
    EXPECT_EQ(area->GetWidget(1, 1), 447);
    EXPECT_EQ(area->GetWidget(3, 2), 0);  // not recomputed
    // Cell (col, row) lands on pixel (3 - col, 2 - row).
    EXPECT_EQ(tex->GetPixel(3, 2), 0x80800000u | Initial(3, 2));
    // Page 32 is stored as 0x80 in both top bytes and page 64 as 0xFF in both; the low byte keeps
    // the alpha the pixel started with.
    EXPECT_EQ(tex->GetPixel(2, 1), 0xFFFF0000u | Initial(2, 1));
    EXPECT_EQ(tex->GetPixel(0, 0), 0u);  // cell (3, 2): mask 0, transparent
}

TEST_F(PlacementAreaTest, AGridGrownAfterRegistrationIsNotWrittenPastTheAreasMasks) {
    grid->InitMapData(2, 2, 0, -1);
    auto area = Engine::GameObject::Create("painter")->AddComponent<Kiv::PostTipsArea>();
    area->InitByBuildingArea(areaObject.get());
    // Sizing the grid again keeps the listener, for the mask of (1, 1) still arrives. The area's
    // own masks were sized at its set-up, so (6, 6) has no place in them and has to be dropped.
    grid->InitMapData(9, 9, 0, -1);
    grid->UpdateMapData(6, 6, 1);
    grid->UpdateMapData(1, 1, 1);
    area->UpdateDataToMesh();
    EXPECT_EQ(area->GetWidget(1, 1), 511 - 16);
    EXPECT_EQ(area->GetWidget(6, 6), 0);
}

TEST_F(PlacementAreaTest, APrivateGridKeepsTheGridFormOfTheMask) {
    grid->InitMapData(4, 3, 0, -1);
    auto area = Engine::GameObject::Create("painter")->AddComponent<Kiv::NewCanPostTipsArea>();
    area->InitByBuildingArea(areaObject.get());
    ASSERT_NE(area->MapData(), grid);
    EXPECT_EQ(area->MapData()->width, 4);
    area->UpdateMapData(1, 1, 3);
    // Had this reached the area, (2, 1) would read 8 + 16 = 24 and (1, 1) would read 16 + 32 = 48.
    grid->UpdateMapData(2, 1, 3);  // the shared grid is not this area's
    area->UpdateDataToMesh();
    // Not complemented here: 16 is the cell's own bit, 8 the one for the cell to its left.
    EXPECT_EQ(area->GetWidget(1, 1), 16);
    EXPECT_EQ(area->GetWidget(2, 1), 8);
    area->Destroy();
    // The -1 stands for no registered listener. The private grid still takes updates, but the
    // area's copy of the masks stays as it was.
    EXPECT_EQ(area->widgetCallBackIndex(), -1);
    area->UpdateMapData(1, 1, 0);
    area->UpdateDataToMesh();
    EXPECT_EQ(area->GetWidget(1, 1), 16);  // no longer told
}

}  // namespace
