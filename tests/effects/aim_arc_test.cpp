// Aim arcs: the spline path, the segment pool with its head, the strip mesh and the parabola
// tube.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "EffectFixture.h"
#include "effects/ArrowManager.h"
#include "effects/Bezier.h"
#include "effects/CurveMesh.h"
#include "engine/assets/Shader.h"
#include "util/Debugger.h"
#include "effects/ParabolaCreate.h"
#include "effects/ParabolaMesh.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

namespace {

using Engine::Vector3;
using Kiv::ParabolaCreate;

// The tolerance is absolute and holds for each axis separately, so two points may lie a little
// further apart than eps. A NaN on an axis fails. The checks are non-fatal, which lets callers go
// on to their next comparison.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Ten samples that leave out the start and finish on the end sit at parameters 1/10 to 10/10.
// Sample i is therefore at (i + 1) / 10, and path[4] is the exact halfway point the test compares
// with the raised middle.
TEST(ParabolaCreateTest, PathHasNPointsEndingAtTheEndWithoutTheStart) {
    const Vector3 start(0, 0, 0), end(10, 0, 4);
    const auto path = ParabolaCreate::DrawPathHelper(start, end, 5, 10);
    ASSERT_EQ(path.size(), 10u);
    ExpectNear(path.back(), end);
    // The first sample already lies a tenth of the way along, well clear of the start, so a start
    // point that slipped into the list would fail here with distance 0.
    for (const auto& p : path) EXPECT_GT(Vector3::Distance(p, start), 0.1f);
    // Halfway along, the spline passes through the raised middle control point.
    ExpectNear(path[4], Vector3(5, 5, 2));
    // A single control point spans no curve and a count of zero asks for no samples. Both are
    // answered with an empty path, which callers have to expect before using back() or an index.
    EXPECT_TRUE(ParabolaCreate::DrawPathHelper({start}, 10).empty());
    EXPECT_TRUE(ParabolaCreate::DrawPathHelper(start, end, 5, 0).empty());

    // Directions come from neighbouring samples. An index outside the path gives zero, the first
    // and last points use their one neighbour, and inner points take the difference across both.
    // The result isn't normalized: at index 3 it spans two steps, from path[2] to path[4].
    EXPECT_EQ(ParabolaCreate::GetForward(path, -1), Vector3::zero());
    EXPECT_EQ(ParabolaCreate::GetForward(path, 10), Vector3::zero());
    ExpectNear(ParabolaCreate::GetForward(path, 0), path[1] - path[0]);
    ExpectNear(ParabolaCreate::GetForward(path, 3), path[4] - path[2]);
    ExpectNear(ParabolaCreate::GetForward(path, 9), path[9] - path[8]);
}

TEST(ParabolaCreateTest, AClosedPathJoinsSmoothly) {
    const std::vector<Vector3> loop = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}, {0, 0, 0}};
    const auto pts = ParabolaCreate::PathControlPointGenerator(loop);
    // The generator adds one extra control point at each end, so 5 points become 7 and loop[i]
    // sits at pts[i + 1]. Because the loop's ends coincide, the extras are borrowed from across
    // the join: pts[0] repeats loop[3] and pts[6] repeats loop[1].
    ASSERT_EQ(pts.size(), 7u);
    EXPECT_EQ(pts[0], pts[4]);
    EXPECT_EQ(pts[6], pts[2]);
    // The direction leaving the join equals the one arriving at it.
    const float h = 1e-3f;
    // These are one-sided differences over a step of h. Dividing by h turns them into slopes, and
    // the wide tolerance below absorbs the curvature within that step.
    const Vector3 arrive = ParabolaCreate::Interp(pts, 1) - ParabolaCreate::Interp(pts, 1 - h);
    const Vector3 leave = ParabolaCreate::Interp(pts, h) - ParabolaCreate::Interp(pts, 0);
    ExpectNear(arrive / h, leave / h, 0.3f);  // unwrapped ends would differ by 16
    ExpectNear(ParabolaCreate::Interp(pts, 0), loop[0]);
}

TEST(BezierTest, CubicAndLowerForms) {
    Kiv::Bezier b;
    b.SetBezier({0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0});
    ExpectNear(b.GetPointAtTime(0), {0, 0, 0});
    ExpectNear(b.GetPointAtTime(1), {3, 0, 0});
    // At one half the cubic weights are 1/8, 3/8, 3/8 and 1/8, so x = (3 x 3 + 3) / 8 = 1.5 and y
    // = (3 x 3 + 3 x 3) / 8 = 2.25.
    ExpectNear(b.GetPointAtTime(0.5f), {1.5f, 2.25f, 0});
    ExpectNear(Kiv::Bezier::BezierCurve({0, 0, 0}, {2, 4, 0}, 0.25f), {0.5f, 1, 0});
    // The quadratic weights at one half are 1/4, 1/2 and 1/4: x = 0.5 + 0.5 = 1 and y = 0.5 x 2 =
    // 1.
    ExpectNear(Kiv::Bezier::BezierCurve({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), {1, 1, 0});
}

// The runtime is declared first so that it exists before the objects are created and is destroyed
// after the fixture's handles to them are released.
struct ArrowManagerTest : ::testing::Test {
    Engine::Runtime runtime;
    std::shared_ptr<Engine::GameObject> segment = Engine::GameObject::Create("segment");
    std::shared_ptr<Engine::GameObject> head = Engine::GameObject::Create("head");
    std::shared_ptr<Kiv::ArrowManager> arrows;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::ArrowManager::RegisterTypes();
        auto go = Engine::GameObject::Create("aim");
        go->SetActive(false);  // fields first, as on a template
        arrows = go->AddComponent<Kiv::ArrowManager>();
        arrows->arrowObj = head;
        arrows->entityObj = segment;
        arrows->entityMat = std::make_shared<Engine::Material>();
        // Activation wakes the component with its templates already set. The head instance is
        // expected to exist from then on, before a path is laid.
        go->SetActive(true);
    }
    // The echo setting is global, so it's put back for the tests that run afterwards.
    void TearDown() override { Engine::Debug::SetConsoleEcho(true); }
};

TEST_F(ArrowManagerTest, ALaterShorterPathReusesSegmentsAndHidesTheRest) {
    ASSERT_NE(arrows->arrowGameObject, nullptr);
    EXPECT_FALSE(arrows->arrowGameObject->activeSelf());
    EXPECT_EQ(arrows->arrowGameObject->transform()->parent(), arrows->transform());

    const Vector3 start(0, 0, 0), end(20, 0, 0);
    arrows->CreatePath(start, end, 4, 20);
    // Of the 20 points the last belongs to the head, which leaves 19 segments.
    ASSERT_EQ(arrows->allEntity.size(), 19u);
    const auto first = arrows->allEntity;
    arrows->CreatePath(start, end, 4, 10);
    EXPECT_EQ(arrows->allEntity, first);  // nothing made anew
    // The same arguments give the expected positions independently of the manager. With 10 points,
    // segments 0 to 8 stand on path[0] to path[8], the head takes path[9], and the other ten
    // pooled segments are hidden.
    const auto path = ParabolaCreate::DrawPathHelper(start, end, 4, 10);
    for (size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(arrows->allEntity[i]->activeSelf(), i < 9) << i;
        if (i < 9) ExpectNear(arrows->allEntity[i]->transform()->position(), path[i]);
    }
    ExpectNear(arrows->allEntity[3]->transform()->forward(),
               ParabolaCreate::GetForward(path, 3).normalized());
    EXPECT_TRUE(arrows->arrowGameObject->activeSelf());
    ExpectNear(arrows->arrowGameObject->transform()->position(), path[9]);

    arrows->CreatePath(start, end, 4, 0);  // refused: the arc stays as it was
    // Segment 8 is the last visible one of the 10-point arc, so it would be the first to show that
    // a refused call had shortened it. Index 25 lies beyond the 19 pooled segments and gives null.
    EXPECT_TRUE(arrows->allEntity[8]->activeSelf());
    EXPECT_EQ(arrows->GetEntity(25), nullptr);
}

TEST_F(ArrowManagerTest, TheStripMeshHasTheFixedSizesAndABandOfQuads) {
    const std::vector<Vector3> points = {{0, 0, 0}, {5, 2, 0}, {10, 0, 0}};
    // The arguments after the points are the sample count, the start width, the end width and the
    // height.
    arrows->CreateMesh(points, 6, 2, 8, 3);
    Engine::GameObject* strip = arrows->entityMeshObject();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->name(), "arrow");
    auto filter = strip->GetComponent<Engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    const auto& mesh = *filter->sharedMesh;
    // For 6 points this is 88 vertices, or 22 separate rectangles: four sides for each of the 5
    // gaps plus one at each end. At 6 indices a rectangle, that makes the 132 triangle indices.
    ASSERT_EQ(mesh.vertices.size(), 6u * 16 - 8);
    ASSERT_EQ(mesh.triangles().size(), 6u * 24 - 12);
    auto renderer = strip->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_NE(renderer->sharedMaterial(), arrows->entityMat);
    const auto& t = mesh.triangles();
    // Rectangle k owns vertices 4k to 4k + 3. These six indices are the two triangles of rectangle
    // 1, which share the diagonal from 4 to 7; changing their order could flip the face.
    EXPECT_EQ(std::vector<int>(t.begin() + 6, t.begin() + 12),
              (std::vector<int>{4, 6, 7, 4, 7, 5}));

    // Side quads join one point's rectangle to the next; the half-height is 3 / 2 = 1.
    const auto path = ParabolaCreate::DrawPathHelper(points, 6);
    // Rectangles 0 and 21 close the ends, so k runs from 1 to 20 and each group of four belongs to
    // one gap. Vertex 4k lies at the gap's near point and 4k + 2 at its far one; fabs accepts both
    // the upper and the lower edge.
    for (size_t k = 1; k + 1 < mesh.vertices.size() / 4; ++k) {
        const size_t gap = (k - 1) / 4;
        EXPECT_NEAR(mesh.vertices[4 * k].z, path[gap].z, 1e-5);
        EXPECT_NEAR(std::fabs(mesh.vertices[4 * k].y - path[gap].y), 1, 1e-5);
        EXPECT_NEAR(std::fabs(mesh.vertices[4 * k + 2].y - path[gap + 1].y), 1, 1e-5);
    }
    // The first rectangle is a line; the last is (2 + 5/6 x 6) / 2 = 3.5 wide on each side.
    EXPECT_EQ(mesh.vertices[0].x, mesh.vertices[1].x);
    const auto& last = mesh.vertices[mesh.vertices.size() - 4];
    // The width is interpolated by index over count, and the last index is 5 of 6, so the strip
    // stops at 7 and never reaches the requested 8.
    EXPECT_NEAR(std::fabs(last.x - path[5].x), 3.5f, 1e-4);

    arrows->CreateMesh(points, 3, 2, 8, 3);  // the same object is refilled
    EXPECT_EQ(arrows->entityMeshObject(), strip);
    // The mesh is read through the filter again, which holds whether the refill reuses the mesh or
    // replaces it.
    EXPECT_EQ(filter->sharedMesh->vertices.size(), 3u * 16 - 8);
}

TEST(ParabolaMeshTest, ThirtySegmentsAndRebuildsOnlyOnChange) {
    Engine::Runtime runtime;
    Kiv::ParabolaMesh::RegisterTypes();
    auto go = Engine::GameObject::Create("parabola");
    auto filter = go->AddComponent<Engine::MeshFilter>();
    auto arc = go->AddComponent<Kiv::ParabolaMesh>();
    arc->SetTarget({0, 0, 8});
    EXPECT_FLOAT_EQ(arc->Length(), 8);
    runtime.Step(0.02);
    ASSERT_EQ(filter->sharedMesh, arc->mesh);
    EXPECT_EQ(arc->mesh->name(), "ParabolaMesh");
    // Thirty segments need 31 rings of 5 vertices. The 488 indices are 122 quads, four for each
    // segment and two for the ends, and each quad becomes two triangles in the mesh.
    EXPECT_EQ(arc->vertices.size(), 155u);
    EXPECT_EQ(arc->indices.size(), 488u);
    EXPECT_EQ(arc->mesh->triangles().size(), 488u / 4 * 6);
    // The middle ring is the apex, Height above the start, halfway along.
    const Vector3 mid = (arc->vertices[75] + arc->vertices[77]) / 2.0f;
    ExpectNear(mid, {0, 1, 4});
    ExpectNear(arc->vertices[75] - arc->vertices[78], {0, 1, 0});  // flat at the apex
    EXPECT_FLOAT_EQ(arc->uvs[76].y, 0.75f);

    // The emptied list works as a marker: a rebuild would fill it again, so it stays empty only if
    // the step left the mesh alone.
    arc->mesh->vertices.clear();
    runtime.Step(0.02);
    EXPECT_TRUE(arc->mesh->vertices.empty());  // nothing changed, nothing rebuilt
    arc->Height = 2;
    runtime.Step(0.02);
    EXPECT_EQ(arc->mesh->vertices.size(), 155u);
    arc->PolygonNum = 10;
    runtime.Step(0.02);
    // Ten segments give 11 rings of 5 vertices.
    EXPECT_EQ(arc->mesh->vertices.size(), 55u);

    // A target on the object itself leaves a flat, forward-keeping arc.
    const Vector3 forward = go->transform()->forward();
    // With no distance to the target there is no direction to turn to, so the rotation must be
    // kept and the vertices must not pick up NaN from a division by zero length.
    arc->set_targetPosition(go->transform()->position());
    EXPECT_EQ(arc->Length(), 0);
    ExpectNear(go->transform()->forward(), forward);
    runtime.Step(0.02);
    // One sum covers all three axes, since a NaN or an infinity in a coordinate carries through
    // the addition.
    for (const auto& v : arc->vertices) EXPECT_TRUE(std::isfinite(v.x + v.y + v.z));
}

struct ArrowManagerLua : KivTest::EffectFixture {};

TEST_F(ArrowManagerLua, LuaLaysAPathAndAStripThroughEitherForm) {
    Kiv::ArrowManager::RegisterTypes();
    auto go = Engine::GameObject::Create("aim");
    // Here the component is added to an active object, so its segment template arrives only after
    // it wakes. No head is assigned either, and the paths are laid without one.
    auto arrows = go->AddComponent<Kiv::ArrowManager>();
    lua().SetGlobal("aim", arrows);
    lua().SetGlobal("seg", Engine::GameObject::Create("segment"));
    KivTest::RunLua(lua(), R"(
        aim.entityObj = seg
        aim:CreatePath(Vector3(0, 0, 0), Vector3(10, 0, 0), 3, 5)
        aim:CreatePath({Vector3(0, 0, 0), Vector3(4, 2, 0), Vector3(8, 0, 0)}, 8)
        aim:CreateMesh({Vector3(0, 0, 0), Vector3(8, 0, 0)}, 4, 1, 3, 2)
    )");
    // The first path needs 4 segments and the second 7; the pool grows to the larger number
    // instead of adding the two.
    EXPECT_EQ(arrows->allEntity.size(), 7u);
    ASSERT_NE(arrows->entityMeshObject(), nullptr);
    EXPECT_EQ(
        arrows->entityMeshObject()->GetComponent<Engine::MeshFilter>()->sharedMesh->vertices.size(),
        4u * 16 - 8);
}

struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

TEST(CurveMeshTest, TheArcRisesAndWidensWithDistanceAndVanishesWhenTheEndsMeet) {
    Engine::Runtime runtime;
    Engine::Debug::SetConsoleEcho(false);
    auto log = std::make_shared<Lines>();
    Kiv::Debugger::AddDebugger(log);
    Kiv::CurveMesh::RegisterTypes();
    // Without the shader the line keeps no material, with the error logged.
    auto bare = Engine::GameObject::Create("bare")->AddComponent<Kiv::CurveMesh>();
    // This step has to come before the shader is created, because the missing shader is what it
    // checks.
    runtime.Step(0.02);
    EXPECT_NE(std::find(log->lines.begin(), log->lines.end(), "该模型缺少材质球，请自行添加"),
              log->lines.end());
    EXPECT_EQ(bare->GetComponent<Engine::LineRenderer>()->sharedMaterial(), nullptr);

    // The shader is handed to nobody; creating it under this name is enough for the curve to find
    // it.
    auto shader = std::make_shared<Engine::Shader>(Kiv::CurveMesh::kShaderName);
    auto a = Engine::GameObject::Create("from");
    auto b = Engine::GameObject::Create("to");
    b->transform()->set_position({5.5f, 0, 0});
    auto go = Engine::GameObject::Create("curve");
    auto curve = go->AddComponent<Kiv::CurveMesh>();
    curve->startPos = Engine::WeakRef<Engine::Transform>(a->transform());
    curve->endPos = Engine::WeakRef<Engine::Transform>(b->transform());
    runtime.Step(0.02);
    auto line = go->GetComponent<Engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->sharedMaterial(), nullptr);
    EXPECT_EQ(line->sharedMaterial()->shader, shader);
    EXPECT_FALSE(line->receiveShadows);
    ExpectNear(go->transform()->eulerAngles(), {90, 0, 0}, 1e-3f);
    // Fifty steps with both ends included give 51 points, which puts index 25 exactly at the
    // middle of the curve.
    ASSERT_EQ(line->positionCount(), 51);
    ExpectNear(line->positions().front(), {0, 0, 0});
    ExpectNear(line->positions().back(), {5.5f, 0, 0});
    // Distance 5.5 is halfway between 1 and 10: controls raised by 5, the middle by 3/4 of it.
    ExpectNear(line->positions()[25], {2.75f, 3.75f, 0}, 1e-3f);
    EXPECT_EQ(line->widthMultiplier, 1);
    EXPECT_FLOAT_EQ(line->endWidth, 1);  // past the width limit

    b->transform()->set_position({0.05f, 0, 0});
    runtime.Step(0.02);
    EXPECT_EQ(line->widthMultiplier, 0);
    EXPECT_FLOAT_EQ(line->endWidth, 0.05f);  // from a start width of 0 at 5% of the way

    // The debugger list is global too, so the log is taken out before the test ends and later
    // messages don't reach it.
    Kiv::Debugger::RemoveDebugger(log);
    Engine::Debug::SetConsoleEcho(true);
}

}  // namespace
