// Rect layout under a scaled screen-space canvas: anchored and stretched rects, offsets,
// parent resizes, the scaler's match modes, canvas sorting and group alpha.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

// Checks where rects land in screen pixels when a scaled root canvas lays them out, then how
// nested canvases sort and how group settings combine. Most tests call MakeCanvas for a root, hang
// rects below it, set their anchors, pivot, size and position, and compare the world corners
// through ExpectCorners. Rect sizes and offsets are in canvas units while world corners are in
// pixels, so expected corners carry the factor 1.5 of a 1920x1080 screen. The scaler table needs
// no canvas and calls ComputeScale directly.
class CanvasLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetResolution(1920, 1080); }
    // The resolution is static state that outlives the fixture, so it is put back here; otherwise
    // a test that changes it, such as the one going to 2560x1080, would leak its size into later
    // tests.
    void TearDown() override { Screen::SetResolution(1280, 720); }

    // A root canvas with the default scaler (1280x720 reference, matching the width).
    std::shared_ptr<GameObject> MakeCanvas(const char* name = "Canvas") {
        auto go = RectTransform::CreateGameObject(name);
        go->AddComponent<CanvasScaler>();
        // The member keeps only the latest canvas, so a second call in one test would replace the
        // handle to the first.
        canvas = go->AddComponent<Canvas>();
        return go;
    }

    Runtime engine;
    // Null until MakeCanvas runs. Declared after the runtime, so it is released before the runtime
    // is destroyed.
    std::shared_ptr<Canvas> canvas;
};

// Takes the lower-left and upper-right corners in pixels and derives the other two from them, so a
// wrong corner order fails even when the box itself is right. The tolerance is a thousandth of a
// pixel, because floats near 1920 are already about 0.0001 apart.
void ExpectCorners(const std::array<Vector3, 4>& c, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(c[0].x, x0, 1e-3f);
    EXPECT_NEAR(c[0].y, y0, 1e-3f);
    EXPECT_NEAR(c[2].x, x1, 1e-3f);
    EXPECT_NEAR(c[2].y, y1, 1e-3f);
    // The order is lower-left, upper-left, upper-right, lower-right.
    EXPECT_NEAR(c[1].x, x0, 1e-3f);
    EXPECT_NEAR(c[1].y, y1, 1e-3f);
    EXPECT_NEAR(c[3].x, x1, 1e-3f);
    EXPECT_NEAR(c[3].y, y0, 1e-3f);
}

}  // namespace

TEST_F(CanvasLayoutTest, RootCanvasCoversTheScreenInReferenceUnits) {
    auto go = MakeCanvas();
    // 1920 / 1280 = 1.5. The rect below divides the screen by this, giving 1280x720, while its
    // world corners stay at the full pixel size.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    Rect r = RectTransform::Of(go.get())->rect();
    EXPECT_FLOAT_EQ(r.width, 1280);
    EXPECT_FLOAT_EQ(r.height, 720);
    ExpectCorners(RectTransform::Of(go.get())->GetWorldCorners(), 0, 0, 1920, 1080);
}

TEST_F(CanvasLayoutTest, AnchoredAndStretchedRectsTable) {
    // Expected corners are the anchor point in pixels plus 1.5 times the distance in units. For
    // "centred", the pivot sits 10 units right of 960 and half the width is 50, so the left edge
    // is 960 + 1.5 * -40 = 900. With insets, the width is 1280 - 40 = 1240 around a pivot at 640 -
    // 10 = 630, so the edges are at 10 and 1250 units.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        // Expected world (screen pixel) corners: lower-left and upper-right.
        float x0, y0, x1, y1;
    };
    // Canvas 1280x720 units at scale 1.5 on a 1920x1080 screen.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {10, 20},
         960 + 1.5f * (10 - 50),
         540 + 1.5f * (20 - 25),
         960 + 1.5f * 60,
         540 + 1.5f * 45},
        {"bottom-left corner, pivot 0",
         {0, 0},
         {0, 0},
         {0, 0},
         {200, 100},
         {5, 5},
         7.5f,
         7.5f,
         1.5f * 205,
         1.5f * 105},
        {"top-right corner, pivot 1",
         {1, 1},
         {1, 1},
         {1, 1},
         {200, 100},
         {-10, -10},
         1920 - 15 - 300,
         1080 - 15 - 150,
         1920 - 15,
         1080 - 15},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 0, 0, 1920, 1080},
        {"stretch with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -60},
         {-10, -10},
         1.5f * 10,
         1.5f * 20,
         1.5f * 1250,
         1.5f * 680},
        {"horizontal stretch at the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 80},
         {0, 0},
         0,
         1080 - 120,
         1920,
         1080},
        {"left half, pivot at the left",
         {0, 0},
         {0.5f, 1},
         {0, 0.5f},
         {0, 0},
         {0, 0},
         0,
         0,
         960,
         1080},
    };
    auto root = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto go = RectTransform::CreateGameObject(c.what, root->transform());
        auto* rt = RectTransform::Of(go.get());
        rt->set_anchorMin(c.anchorMin);
        rt->set_anchorMax(c.anchorMax);
        rt->set_pivot(c.pivot);
        rt->set_sizeDelta(c.sizeDelta);
        rt->set_anchoredPosition(c.anchoredPosition);
        // No frame or canvas update runs between the setters and this read, so the corners have to
        // follow the new values at once.
        ExpectCorners(rt->GetWorldCorners(), c.x0, c.y0, c.x1, c.y1);
        EXPECT_NEAR(rt->anchoredPosition().x, c.anchoredPosition.x, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition().y, c.anchoredPosition.y, 1e-3f);
    }
}

TEST_F(CanvasLayoutTest, OffsetsMoveOneEdgeOnly) {
    auto root = MakeCanvas();
    auto go = RectTransform::CreateGameObject("panel", root->transform());
    auto* rt = RectTransform::Of(go.get());
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    // An off-centre pivot makes the test stricter: moving one edge changes the size, and the
    // position must shift by a pivot-dependent share to hold the opposite edge still.
    rt->set_pivot({0.25f, 0.75f});
    rt->set_offsetMin({10, 20});
    rt->set_offsetMax({-30, -40});
    EXPECT_NEAR(rt->offsetMin().x, 10, 1e-3f);
    EXPECT_NEAR(rt->offsetMin().y, 20, 1e-3f);
    EXPECT_NEAR(rt->offsetMax().x, -30, 1e-3f);
    EXPECT_NEAR(rt->offsetMax().y, -40, 1e-3f);
    // 1280 - 10 - 30 = 1240 wide and 720 - 20 - 40 = 660 high.
    EXPECT_FLOAT_EQ(rt->rect().width, 1240);
    EXPECT_FLOAT_EQ(rt->rect().height, 660);
    ExpectCorners(rt->GetWorldCorners(), 15, 30, 1.5f * 1250, 1.5f * 680);
    // Only the upper-right edges move, out to 1920 and 1080; the lower-left corner must stay at
    // 15, 30.
    rt->set_offsetMax({0, 0});
    EXPECT_NEAR(rt->offsetMin().x, 10, 1e-3f);
    ExpectCorners(rt->GetWorldCorners(), 15, 30, 1920, 1080);
}

TEST_F(CanvasLayoutTest, ChildrenKeepAnchoredPositionsWhenTheScreenChanges) {
    auto root = MakeCanvas();
    auto panel = RectTransform::CreateGameObject("panel", root->transform());
    auto* prt = RectTransform::Of(panel.get());
    prt->set_anchorMin({0, 0});
    prt->set_anchorMax({1, 1});
    prt->set_sizeDelta({0, 0});
    auto badge = RectTransform::CreateGameObject("badge", panel->transform());
    auto* brt = RectTransform::Of(badge.get());
    brt->set_anchorMin({1, 1});
    brt->set_anchorMax({1, 1});
    brt->set_pivot({1, 1});
    brt->set_sizeDelta({50, 50});
    brt->set_anchoredPosition({-8, -8});

    // Twice as wide: the scale stays (matching the width gives 2 at 2560 width, so use height).
    root->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1;
    Screen::SetResolution(2560, 1080);
    // The test steps no frame, so this call is what brings the canvas up to date with the new
    // resolution and match value.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    EXPECT_NEAR(RectTransform::Of(root.get())->rect().width, 2560 / 1.5f, 1e-3f);
    EXPECT_NEAR(brt->anchoredPosition().x, -8, 1e-3f);
    auto c = brt->GetWorldCorners();
    // The badge's pivot is its upper-right corner, 8 units in from the panel's, which is 8 * 1.5 =
    // 12 pixels.
    EXPECT_NEAR(c[2].x, 2560 - 12, 1e-3f);
    EXPECT_NEAR(c[2].y, 1080 - 12, 1e-3f);
}

TEST_F(CanvasLayoutTest, ScalerModes) {
    struct Case {
        float match;
        CanvasScaler::ScreenMatchMode mode;
        float w, h, expected;
    };
    // With the 1280x720 reference, a match of 0.5 blends the two ratios geometrically: 2560x360
    // gives 2 and 0.5, hence 1, where a plain average would give 1.25. Expand takes the smaller
    // ratio and Shrink the larger, 1.5 and 2 at 2560x1080. A zero width falls back to 1 instead of
    // a zero scale.
    const Case cases[] = {
        {0, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 2560, 720, 2},
        {1, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 2560, 720, 1},
        {0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 2560, 360, 1},
        {0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 2560, 1440, 2},
        {0, CanvasScaler::ScreenMatchMode::Expand, 2560, 1080, 1.5f},
        {0, CanvasScaler::ScreenMatchMode::Shrink, 2560, 1080, 2},
        {0, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 720, 1},
    };
    CanvasScaler s;
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        s.screenMatchMode = c.mode;
        EXPECT_NEAR(s.ComputeScale(c.w, c.h), c.expected, 1e-4f) << c.w << "x" << c.h;
    }
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 3;
    // In this mode the size passed in has no effect; matching the width would have given 100 /
    // 1280.
    EXPECT_FLOAT_EQ(s.ComputeScale(100, 100), 3);
}

TEST_F(CanvasLayoutTest, NestedCanvasSortingAndGroupAlpha) {
    auto root = MakeCanvas();
    canvas->set_sortingOrder(5);
    auto inner = RectTransform::CreateGameObject("inner", root->transform());
    auto innerCanvas = inner->AddComponent<Canvas>();
    innerCanvas->set_sortingOrder(9);
    EXPECT_FALSE(innerCanvas->isRootCanvas());
    EXPECT_EQ(innerCanvas->rootCanvas(), canvas.get());
    // Until it overrides sorting, a nested canvas draws with its root's order, 5, and its own 9 is
    // merely stored.
    EXPECT_EQ(innerCanvas->renderOrder(), 5);
    innerCanvas->set_overrideSorting(true);
    EXPECT_EQ(innerCanvas->renderOrder(), 9);
    // A nested canvas is laid out by its parent, not stretched over the screen.
    EXPECT_FLOAT_EQ(RectTransform::Of(inner.get())->rect().width, 100);

    auto leaf = RectTransform::CreateGameObject("leaf", inner->transform());
    // The leaf has no canvas of its own, so the search climbs and stops at the first one found,
    // not at the root.
    EXPECT_EQ(Canvas::Nearest(leaf.get()), innerCanvas.get());
    auto g1 = root->AddComponent<CanvasGroup>();
    auto g2 = inner->AddComponent<CanvasGroup>();
    g1->set_alpha(0.5f);
    g2->set_alpha(0.5f);
    g1->interactable = false;
    // Alphas multiply up the hierarchy, 0.5 * 0.5 = 0.25, and one group that is not interactable
    // is enough to switch off everything below it.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(leaf.get()), 0.25f);
    EXPECT_FALSE(CanvasGroup::InteractableOf(leaf.get()));
    // The climb now ends at this group, so the root's alpha and its interactable flag both stop
    // counting for the leaf.
    g2->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(leaf.get()), 0.5f);
    EXPECT_TRUE(CanvasGroup::InteractableOf(leaf.get()));
    // Alpha is clamped when set, so 2 is stored as 1.
    g2->set_alpha(2);
    EXPECT_FLOAT_EQ(g2->alpha(), 1);
}
