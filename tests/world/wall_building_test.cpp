// Wall pieces: the link pieces Lua shows and hides, their corners for the ground shadows, their
// obstacles, the body's turn, shadows and material swaps, and what goes back to the pool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WallFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/NavMeshObstacle.h"
#include "engine/render/Renderer.h"
#include "support/LuaScript.h"
#include "world/AnimationPlayer.h"
#include "world/building/WallBuilding.h"

namespace KivTest {
namespace {

using Kiv::B3::Base::WallBuilding;
using V3 = Engine::Vector3;

class WallBuildingTest : public WallFixture {
protected:
    static Engine::GameObject* Node(WallBuilding& w, const std::string& path) {
        return Child(w.GetModel().get(), path);
    }
    // Dereferences both lookups without a check, so the path must lead to a node that has a
    // Renderer.
    static Engine::Renderer& R(WallBuilding& w, const std::string& path) {
        return *Node(w, path)->GetComponent<Engine::Renderer>();
    }
    // Names instead of pointers make a failed comparison readable. The order is kept, since the
    // tests compare child order.
    static std::vector<std::string> Names(const std::vector<Engine::Transform*>& links) {
        std::vector<std::string> out;
        for (auto* t : links) out.push_back(t->gameObject()->name());
        return out;
    }
};

TEST_F(WallBuildingTest, LinkCornersFollowTheVisibleLinksInChildOrder) {
    auto w = MakeWall(1);
    // Half a cell along x (height 1), one cell along z (width 2).
    const std::vector<V3> plainX = {{11.5f, 0, 21}, {11.5f, 0, 19}, {10.5f, 0, 19}, {10.5f, 0, 21}};
    // The corners go round in the piece's own order, so a turned piece starts elsewhere: link_x at
    // its high-x, high-z corner, link_two_z at its low-x, high-z one.
    const std::vector<V3> turnedZ = {{9.5f, 0, 22}, {10.5f, 0, 22}, {10.5f, 0, 20}, {9.5f, 0, 20}};
    std::vector<V3> both = plainX;
    both.insert(both.end(), turnedZ.begin(), turnedZ.end());
    // Corners come in groups of four, one group per visible link, and nothing in the list marks
    // where a link ends.
    EXPECT_EQ(w->GetLinkEdgePos(), both);
    // Lists link_off although it is hidden; VisibleLink leaves it out.
    EXPECT_EQ(Names(w->GetAllLinks()),
              (std::vector<std::string>{"link_x", "link_two_z", "link_off"}));
    EXPECT_EQ(Names(w->VisibleLink()), (std::vector<std::string>{"link_x", "link_two_z"}));

    w->SetLinkActive("link_x", false);
    EXPECT_EQ(w->GetLinkEdgePos(), turnedZ);
    // A link shown later takes its place in child order.
    w->SetLinkActive("link_off", true);
    w->SetLinkActive("link_x", true);
    EXPECT_EQ(Names(w->VisibleLink()),
              (std::vector<std::string>{"link_x", "link_two_z", "link_off"}));
    EXPECT_EQ(w->GetLinkEdgePos().size(), 12u);
    // A path below the root reaches a deeper node, which still is no link piece.
    w->SetLinkActive("deco/link_deep", false);
    EXPECT_FALSE(Node(*w, "deco/link_deep")->activeSelf());
    EXPECT_EQ(w->GetAllLinks().size(), 3u);

    for (const char* link : {"link_x", "link_two_z", "link_off"}) w->SetLinkActive(link, false);
    EXPECT_TRUE(w->GetLinkEdgePos().empty());

    // An unknown name is logged with the name and changes nothing.
    w->SetLinkActive("link_y", true);
    EXPECT_EQ(log->Count("link_y没找到"), 1);
    EXPECT_TRUE(w->VisibleLink().empty());
}

TEST_F(WallBuildingTest, WithoutAModelTheLinkOperationsLogAndAnswerNothing) {
    // A wall piece without a model; none of the calls below may fail on it. Five calls leave four
    // log lines, so not all of them log.
    auto w = Shell<WallBuilding>(2, "WallBuilding");
    w->SetLinkActive("link_x", true);
    EXPECT_TRUE(w->GetLinkEdgePos().empty());
    EXPECT_TRUE(w->GetAllLinks().empty());
    w->InitLinkObstacle();
    w->Rotateto(Engine::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(log->Count("Model 被删除了"), 4);
}

TEST_F(WallBuildingTest, EachLinkPieceGetsOneCarvingBoxAndThePoolGetsTheModelBackWithout) {
    auto w = MakeWall(3);
    w->InitLinkObstacle();
    // Called twice to show that a second run adds no second box; the check for one obstacle per
    // link depends on it.
    w->InitLinkObstacle();
    const struct {
        const char* link;
        V3 size;
    } cases[] = {{"link_x", {1, 3, 0.5f}}, {"link_two_z", {1, 2, 1}}, {"link_off", {1, 2, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // The hidden link_off has its box as well, ready before it is shown.
        auto obstacles = Node(*w, c.link)->GetComponents<Engine::NavMeshObstacle>();
        ASSERT_EQ(obstacles.size(), 1u);
        EXPECT_EQ(obstacles[0]->shape, Engine::NavMeshObstacleShape::Box);
        EXPECT_EQ(obstacles[0]->center, V3(0, 0.5f, 0));
        EXPECT_EQ(obstacles[0]->size, c.size);
        EXPECT_TRUE(obstacles[0]->carving);
    }
    EXPECT_TRUE(Node(*w, "Wall")->GetComponents<Engine::NavMeshObstacle>().empty());
    // The visible links carve the ground under them.
    EXPECT_TRUE(Node(*w, "link_x")->GetComponent<Engine::NavMeshObstacle>()->Covers({11, 0, 20}));

    // Keeps the model reachable after Destroy. link_off is shown first so that the last checks can
    // see the pool get it back hidden, with the boxes removed by the same call and no frame in
    // between.
    auto model = w->GetModel();
    w->SetLinkActive("link_off", true);
    w->Destroy();
    for (const char* link : {"link_x", "link_two_z", "link_off"})
        EXPECT_TRUE(Child(model.get(), link)->GetComponents<Engine::NavMeshObstacle>().empty());
    EXPECT_FALSE(Child(model.get(), "link_off")->activeSelf());
    EXPECT_EQ(WorldCatalogue::Outstanding(kWall), 0);
}

TEST_F(WallBuildingTest, OnlyTheBodyTurns) {
    auto w = MakeWall(4);
    const auto rot = Engine::Quaternion::Euler(0, 90, 0);
    // Turns the node named like the template, here "Wall". The piece's own transform and the links
    // stay as they are, so the two visible links still give 2 * 4 = 8 corners.
    w->Rotateto(rot);
    EXPECT_LT(Engine::Quaternion::Angle(Node(*w, "Wall")->transform()->rotation(), rot), 0.01f);
    EXPECT_EQ(w->transform()->rotation(), Engine::Quaternion::identity());
    EXPECT_EQ(Node(*w, "link_x")->transform()->rotation(), Engine::Quaternion::identity());
    EXPECT_EQ(w->GetLinkEdgePos().size(), 8u);

    // The body goes back to the pool as the template has it.
    auto model = w->GetModel();
    w->Destroy();
    EXPECT_EQ(Child(model.get(), "Wall")->transform()->localRotation(),
              Engine::Quaternion::identity());

    // A model whose body is not named like the template: the name without "(Clone)" is logged.
    auto odd = MakeWall(5, kWallOdd);
    // The template is WallOdd but its body node is called "body", so nothing is found under the
    // template's name and nothing turns.
    odd->Rotateto(rot);
    EXPECT_EQ(log->Count("WallOdd没找到"), 1);
    EXPECT_EQ(Node(*odd, "body")->transform()->rotation(), Engine::Quaternion::identity());
}

TEST_F(WallBuildingTest, AWallDoesNoPerFrameWorkInAnyLife) {
    auto w = MakeWall(6);
    EXPECT_TRUE(w->IsWallBuilding());
    EXPECT_FALSE(w->enabled());
    ASSERT_TRUE(w->GetAnimationPlayer());
    EXPECT_FALSE(w->GetAnimationPlayer()->enabled());
    // Frames, then a return to the pool: neither may leave the component or its player enabled for
    // the next wall that uses the shell.
    Step(2);
    w->Destroy();
    // A shell from the pool is a new wall piece.
    auto again = MakeWall(7);
    EXPECT_FALSE(again->enabled());
    EXPECT_FALSE(again->GetAnimationPlayer()->enabled());
}

TEST_F(WallBuildingTest, ShadowsReachEveryActiveRendererUntilTheModelGoesBack) {
    auto w = MakeWall(8);
    // The mode comes in as an int. It reaches the renderers that are active at this moment:
    // link_off is hidden and keeps On.
    w->SetCastShadow(static_cast<int>(Engine::ShadowCastingMode::TwoSided));
    for (const char* part : {"Wall", "b1_top", "link_x", "link_two_z"})
        EXPECT_EQ(R(*w, part).shadowCastingMode, Engine::ShadowCastingMode::TwoSided) << part;
    EXPECT_EQ(R(*w, "link_off").shadowCastingMode, Engine::ShadowCastingMode::On);
    auto model = w->GetModel();
    w->Destroy();
    // Destroy has put the mode back, so the next user of the model does not inherit TwoSided.
    EXPECT_EQ(Child(model.get(), "Wall")->GetComponent<Engine::Renderer>()->shadowCastingMode,
              Engine::ShadowCastingMode::On);
}

TEST_F(WallBuildingTest, ASwapGivesEveryRendererItsOwnCopyWithItsOwnTexture) {
    auto w = MakeWall(9);
    // A copy of the list, taken before the swap, so the checks below compare with what the wall
    // had at first.
    const auto own = *w->GetMaterials();
    ASSERT_EQ(own.size(), 1u);  // "b1_top" is the only changeable part
    const auto before = R(*w, "link_x").sharedMaterials;
    w->ChangeMaterialsUseOldMainTexture(kGhost);

    auto body = R(*w, "Wall").sharedMaterials;
    auto link = R(*w, "link_x").sharedMaterials;
    // Two entries: the renderer's own copy of the ghost material, then the second material of
    // "b1_top". The copies have to be separate objects because they carry different textures,
    // stone on the body and moss on the link; a shared material could hold just one of them.
    ASSERT_EQ(body.size(), 2u);
    ASSERT_EQ(link.size(), 2u);
    EXPECT_NE(body[0], link[0]);
    EXPECT_EQ(body[0]->shaderName, "Ghost");
    EXPECT_EQ(body[0]->mainTexture(), Tex(kStoneTex));
    EXPECT_EQ(body[0]->textures.at("_LightMap"), Tex(kStoneLight));
    EXPECT_EQ(link[0]->mainTexture(), Tex(kMossTex));
    // Every renderer gets the changeable parts' materials behind its copy.
    EXPECT_EQ(body[1], own[0].second[1]);
    EXPECT_EQ(link[1], own[0].second[1]);
    // The inactive link is left alone; the moss renderers have no light map to copy.
    EXPECT_EQ(R(*w, "link_off").sharedMaterials.size(), 1u);
    EXPECT_GE(log->Count("当前建筑没有光照贴图，或者光照贴图不叫_LightMap名字为:"), 2);

    // A path that gives no material changes nothing.
    const auto swapped = R(*w, "link_x").sharedMaterials;
    // A texture path instead of a material one. The swap that is already in place stays, copies
    // and all.
    EXPECT_ANY_THROW(w->ChangeMaterialsUseOldMainTexture(kStoneTex));
    EXPECT_EQ(R(*w, "link_x").sharedMaterials, swapped);

    // The pooled model goes back with the materials it came with.
    auto model = w->GetModel();
    w->Destroy();
    // Compares the material objects themselves, so a copy that looks the same would fail.
    EXPECT_EQ(Child(model.get(), "link_x")->GetComponent<Engine::Renderer>()->sharedMaterials,
              before);
}

TEST_F(WallBuildingTest, WithoutMeshRenderersTheSkinnedOnesAreSwapped) {
    auto w = MakeWall(10, kWallOdd);
    w->ChangeMaterialsUseOldMainTexture(kGhost);
    // No changeable part: the copy alone.
    for (const char* part : {"body", "link_a"}) {
        const auto mats = R(*w, part).sharedMaterials;
        ASSERT_EQ(mats.size(), 1u) << part;
        EXPECT_EQ(mats[0]->shaderName, "Ghost") << part;
    }
    EXPECT_EQ(R(*w, "body").sharedMaterials[0]->mainTexture(), Tex(kStoneTex));
    EXPECT_EQ(R(*w, "link_a").sharedMaterials[0]->mainTexture(), Tex(kMossTex));
}

TEST_F(WallBuildingTest, AScriptLinksAWallAndReadsItsPages) {
    // Two pages are packed into one number: 4 * 10 + 5 = 45 through the getters, then 47 once
    // _linkBottomShadowIndex is written as a field, which shows that field and getter share one
    // value. Hiding link_two_z leaves the four corners of link_x.
    RunLua(lua(), R"(
        local w = ObjectManager.Instance:CreateObject("21", "WallBuilding")
        w:InitAssetPath("Assets/Models/Wall.prefab", 0, 0, 0)
        w:Init(21)
        w:SetPosition(Vector3(10, 0, 20))
        w:InitBottoms(2, 1)
        isWall = w:IsWallBuilding()
        w:SetLinkBottomDatas(4, 5)
        pages = w:GetLinkBottomIndex() * 10 + w:GetLinkBottomShadowIndex()
        w._linkBottomShadowIndex = 7
        field = w._linkBottomIndex * 10 + w:GetLinkBottomShadowIndex()
        w:SetLinkShadowState(false)
        shadowState = w:GetLinkShadowState()
        w:SetLinkActive("link_two_z", false)
        corners = w:GetLinkEdgePos()
        turned = w:GetRotateBottomsEdgePos(Vector3(0, 0, 0))
        same = ObjectManager.Instance:GetObject(21) == w
        w:InitLinkObstacle()
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("isWall"));
    EXPECT_EQ(lua().GetGlobal<int>("pages"), 45);
    EXPECT_EQ(lua().GetGlobal<int>("field"), 47);
    EXPECT_FALSE(lua().GetGlobal<bool>("shadowState"));
    EXPECT_TRUE(lua().GetGlobal<bool>("same"));
    // The first turned corner belongs to the 2 by 1 piece laid around the point passed in: half of
    // 1 along x gives -0.5, half of 2 along z gives 1. It is the same corner that link_two_z
    // starts from.
    RunLua(lua(), R"(
        assert(#corners == 4, #corners)
        assert(corners[1].x == 11.5 and corners[1].z == 21)
        assert(#turned == 4 and turned[1].x == -0.5 and turned[1].z == 1)
    )");
    auto w = std::dynamic_pointer_cast<WallBuilding>(objects().GetObject(21));
    ASSERT_TRUE(w);
    EXPECT_TRUE(Node(*w, "link_x")->GetComponent<Engine::NavMeshObstacle>());
}

}  // namespace
}  // namespace KivTest
