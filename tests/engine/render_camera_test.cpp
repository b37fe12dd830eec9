// Camera projection on a 1280x720 screen: a table of cameras and world points with the screen
// points they must give, round trips back to the world, rays through screen points, and the
// UI conversions through overlay and camera-space canvases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

using namespace Engine;

namespace {

// Projects points between world, viewport, screen and canvas space and compares the results with
// values worked out for a 1280x720 screen. The camera tests build their cameras with MakeCamera;
// the rectangle tests add a canvas with one panel and ask the same questions once without a camera
// and once through one. Screen size is shared state, so the fixture sets it before and after each
// test. Where a canvas follows a camera that has moved or changed its projection, an engine step
// must run before the next check.
constexpr float kTan30 = 0.57735026919f;
// About 1.778; a view that fills the screen is this many times wider than high.
constexpr float kAspect = 1280.0f / 720.0f;

void ExpectNear(const Vector3& got, const Vector3& want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// One test resizes the screen, so the size is restored afterwards as well as set up front.
struct CameraTest : ::testing::Test {
    Runtime engine;
    void SetUp() override { Screen::SetResolution(1280, 720); }
    void TearDown() override { Screen::SetResolution(1280, 720); }

    // Leaves the field of view, orthographic size and clip planes at their defaults; the expected
    // numbers count on 60 degrees and a half height of 5. The game object owns the camera, so the
    // pointer is dead once that object is destroyed.
    Camera* MakeCamera(const Vector3& pos, const Vector3& euler, bool ortho = false) {
        auto go = GameObject::Create("Cam");
        go->transform()->set_position(pos);
        go->transform()->set_eulerAngles(euler);
        auto* cam = go->AddComponent<Camera>().get();
        cam->orthographic = ortho;
        return cam;
    }
};

struct ProjectionCase {
    const char* name;
    Vector3 camPos, camEuler;
    bool ortho;
    Rect viewport;
    float aspect;  // 0: from the viewport
    // The z of a screen point is the depth along the camera's forward axis, in world units, and is
    // negative behind the camera.
    Vector3 world, screen;
};

TEST_F(CameraTest, WorldToScreenTable) {
    // About 5.77: a point this far above the axis at depth 10 lands on the top edge of the view.
    const float h10 = 10 * kTan30;  // half view height at distance 10 (fov 60)
    // Orthographic views show 10 units over 720 pixels, 72 pixels a unit, so x = 2.5 lands 180
    // pixels right of the centre at any depth. Behind a perspective camera the division by a
    // negative depth flips the point, so the one that would be on the top edge comes out at y = 0.
    // With an explicit aspect of 1 the right edge is reached at h10, although the screen is wider.
    const std::vector<ProjectionCase> cases = {
        {"centre", {}, {}, false, {0, 0, 1, 1}, 0, {0, 0, 10}, {640, 360, 10}},
        {"top edge", {}, {}, false, {0, 0, 1, 1}, 0, {0, h10, 10}, {640, 720, 10}},
        {"right edge", {}, {}, false, {0, 0, 1, 1}, 0, {h10 * kAspect, 0, 10}, {1280, 360, 10}},
        {"half way down-left",
         {},
         {},
         false,
         {0, 0, 1, 1},
         0,
         {-h10 * kAspect / 2, -h10 / 2, 10},
         {320, 180, 10}},
        {"behind mirrors", {}, {}, false, {0, 0, 1, 1}, 0, {0, h10, -10}, {640, 0, -10}},
        {"moved camera", {5, 0, 0}, {}, false, {0, 0, 1, 1}, 0, {5, 0, 20}, {640, 360, 20}},
        // Looking straight down from y = 10: forward is -Y, the screen's up is +Z.
        {"looking down",
         {0, 10, 0},
         {90, 0, 0},
         false,
         {0, 0, 1, 1},
         0,
         {0, 0, h10},
         {640, 720, 10}},
        {"turned right", {}, {0, 90, 0}, false, {0, 0, 1, 1}, 0, {10, 0, 0}, {640, 360, 10}},
        {"ortho top", {}, {}, true, {0, 0, 1, 1}, 0, {0, 5, 3}, {640, 720, 3}},
        {"ortho corner", {}, {}, true, {0, 0, 1, 1}, 0, {-5 * kAspect, -5, 1}, {0, 0, 1}},
        {"ortho ignores depth",
         {},
         {},
         true,
         {0, 0, 1, 1},
         0,
         {2.5f, 0, 500},
         {640 + 180, 360, 500}},
        // Right half of the screen: aspect 640/720, centre at x 960.
        {"viewport centre", {}, {}, false, {0.5f, 0, 0.5f, 1}, 0, {0, 0, 10}, {960, 360, 10}},
        {"viewport right edge",
         {},
         {},
         false,
         {0.5f, 0, 0.5f, 1},
         0,
         {h10 * (640.0f / 720), 0, 10},
         {1280, 360, 10}},
        {"explicit aspect", {}, {}, false, {0, 0, 1, 1}, 1.0f, {h10, 0, 10}, {1280, 360, 10}},
    };
    for (const auto& c : cases) {
        Camera* cam = MakeCamera(c.camPos, c.camEuler, c.ortho);
        cam->set_rect(c.viewport);
        // Zero leaves the aspect to follow the viewport and the screen.
        if (c.aspect > 0) cam->set_aspect(c.aspect);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.02f, c.name);
        // And back: the screen point at its depth is the world point again.
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 0.001f * (1 + c.world.magnitude()),
                   std::string(c.name) + " (back)");
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, ViewportConversionsAndAspect) {
    Camera* cam = MakeCamera({}, {});
    EXPECT_FLOAT_EQ(cam->aspect(), kAspect);
    // 320 / 1280 = 0.25 and 540 / 720 = 0.75; the depth passes through unchanged.
    ExpectNear(cam->ScreenToViewportPoint({320, 540, 7}), {0.25f, 0.75f, 7}, 1e-6f, "to viewport");
    ExpectNear(cam->ViewportToScreenPoint({0.25f, 0.75f, 7}), {320, 540, 7}, 1e-4f, "to screen");
    // Starts at pixel (320, 360) and measures 640 by 360, which has the same proportions as the
    // full screen. That is why the aspect returns to kAspect after the reset below.
    cam->set_rect({0.25f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_EQ(cam->pixelHeight(), 360);
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 0}), {320, 360, 0}, 1e-4f, "viewport origin");
    cam->set_aspect(2);
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    // A set aspect stays until it is reset; without this the camera would not follow the resized
    // screen at the end.
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), kAspect);
    // A point in the eye's plane stays finite.
    Vector3 s = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));

    // Screen resized: the camera follows.
    Screen::SetResolution(720, 720);
    cam->set_rect({0, 0, 1, 1});
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
}

TEST_F(CameraTest, RaysThroughScreenPoints) {
    Camera* persp = MakeCamera({1, 2, 3}, {10, 20, 0});
    Vector3 target{4, 3, 30};
    Vector3 s = persp->WorldToScreenPoint(target);
    Ray r = persp->ScreenPointToRay(s);
    // Starts on the near plane and passes through the point.
    EXPECT_NEAR(persp->WorldToViewportPoint(r.origin).z, persp->nearClipPlane, 1e-4f);
    Vector3 toTarget = target - r.origin;
    // A dot product of 1 between unit vectors means that the ray points straight at the target.
    EXPECT_NEAR(Vector3::Dot(toTarget.normalized(), r.direction), 1.0f, 1e-5f);

    Camera* ortho = MakeCamera({0, 0, -10}, {0, 0, 0}, true);
    // The top left corner of the screen: half the view's width to the left and 5 up. Orthographic
    // rays run parallel to the camera's forward axis, so only the origin depends on the pixel.
    Ray o = ortho->ScreenPointToRay({0, 720, 0});
    ExpectNear(o.direction, {0, 0, 1}, 1e-6f, "ortho direction");
    ExpectNear(o.origin, {-5 * kAspect, 5, -10 + ortho->nearClipPlane}, 1e-4f, "ortho origin");

    // Looked up before a camera is tagged, so that an empty result remembered from here would make
    // the check after tagging fail.
    Camera::main();  // none tagged yet
    EXPECT_EQ(Camera::main(), nullptr);
    ortho->gameObject()->set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), ortho);
    // The tag alone is not enough: a disabled camera is not returned.
    ortho->set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// A 200x100 rect centred at (640, 360) in screen pixels on an overlay canvas.
struct RectUtilityTest : CameraTest {
    GameObject* canvasGo = nullptr;
    RectTransform* rect = nullptr;
    void SetUp() override {
        // The base sets the screen size, which has to be in place before the canvas is built on
        // it.
        CameraTest::SetUp();
        auto c = RectTransform::CreateGameObject("Canvas");
        c->AddComponent<Canvas>();
        canvasGo = c.get();
        auto r = RectTransform::CreateGameObject("Panel", c->transform());
        rect = RectTransform::Of(r.get());
        rect->set_sizeDelta({200, 100});
        // Gives the panel something that the event system's ray cast can hit.
        r->AddComponent<Image>();
    }
};

TEST_F(RectUtilityTest, OverlayConversions) {
    Vector2 local;
    // A null camera means overlay, where canvas units are pixels: (700, 380) less the centre (640,
    // 360) is (60, 20).
    EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {700, 380}, nullptr,
                                                                         local));
    EXPECT_NEAR(local.x, 60, 1e-3f);
    EXPECT_NEAR(local.y, 20, 1e-3f);
    // The panel reaches to x = 740 and y = 410, so this point is one pixel inside its corner and
    // the next is one pixel outside its right edge.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {739, 409}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {741, 360}, nullptr));

    // Turned edge-on, the screen ray runs along the plane: no point.
    rect->set_localEulerAngles({0, 90, 0});
    // Starts non-zero, as local does from the conversion above, so the checks show that a failed
    // conversion writes zero to its output.
    Vector3 world{1, 1, 1};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, {640, 360},
                                                                          nullptr, world));
    EXPECT_EQ(world, Vector3::zero());
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {640, 360},
                                                                          nullptr, local));
    EXPECT_EQ(local, Vector2::zero());
}

TEST_F(RectUtilityTest, CameraCanvasFollowsItsCamera) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 30, 0});
    auto* canvas = canvasGo->GetComponent<Canvas>().get();
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    canvas->set_planeDistance(50);
    canvas->set_worldCamera(cam);
    EXPECT_EQ(canvas->eventCamera(), cam);
    auto events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    // The canvas fills the view: canvas units stay screen pixels, seen through the camera.
    auto check = [&](const std::string& when) {
        // An ASSERT in here leaves only the lambda, so the test itself goes on with the steps
        // after it.
        Vector2 local;
        ASSERT_TRUE(
            RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {700, 380}, cam, local))
            << when;
        EXPECT_NEAR(local.x, 60, 0.05f) << when;
        EXPECT_NEAR(local.y, 20, 0.05f) << when;
        Vector2 back =
            RectTransformUtility::WorldToScreenPoint(cam, rect->TransformPoint({60, 20, 0}));
        EXPECT_NEAR(back.x, 700, 0.05f) << when;
        EXPECT_NEAR(back.y, 380, 0.05f) << when;
        std::vector<RaycastResult> hits;
        // Goes through the event system with its own choice of camera: x = 735 is inside the
        // panel's edge at 740, and x = 745 is past it.
        events->RaycastAll({735, 405}, hits);
        ASSERT_EQ(hits.size(), 1u) << when;
        EXPECT_EQ(hits[0].gameObject->name(), "Panel");
        events->RaycastAll({745, 360}, hits);
        EXPECT_TRUE(hits.empty()) << when;
    };
    // No step has run since the canvas was set up, so the placement must already hold here.
    check("placed");
    auto* corners = canvasGo->transform();
    // The canvas stands at the plane distance from the camera, wherever the camera is turned.
    EXPECT_NEAR(Vector3(corners->position() - cam->transform()->position()).magnitude(), 50, 1e-3f);

    cam->transform()->set_position({3, -2, 7});
    cam->transform()->set_eulerAngles({-15, 0, 5});
    engine.Step(0.02);  // the canvas follows in the frame
    check("after the camera moved");

    cam->orthographic = true;
    // The change of projection changes the size of the view at the plane, so the canvas has to be
    // fitted again before the check.
    engine.Step(0.02);
    check("orthographic");

    // Without its camera the canvas is an overlay again.
    DestroyImmediate(cam->gameObject());
    EXPECT_EQ(canvas->eventCamera(), nullptr);
    // Lays the canvas out again without a frame, so the check below sees the overlay placement.
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {735, 405}, nullptr));
}

}  // namespace
