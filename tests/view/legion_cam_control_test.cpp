// The legion map camera over a real orthographic camera: the largest zoom that fits the map to
// the screen, the move range that widens as it zooms in, the pull back inside the map after a
// resolution change, drags that keep the map point under the finger, and maps and tables that
// would divide by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "view/LegionCamControl.h"

namespace {

using namespace Engine;
using Kiv::ContinuousGestureEventPhase;
using Kiv::LegionCamControl;
using Kiv::MainCamFactor;

constexpr auto kStarted = ContinuousGestureEventPhase::Started;
constexpr auto kUpdated = ContinuousGestureEventPhase::Updated;
constexpr auto kEnded = ContinuousGestureEventPhase::Ended;

struct LegionCamControlTest : ::testing::Test {
    Runtime engine;
    Camera* cam = nullptr;
    std::shared_ptr<MainCamFactor> factors = std::make_shared<MainCamFactor>();
    std::shared_ptr<LegionCamControl> ctrl;

    void SetUp() override {
        Screen::Reset();
        Screen::SetResolution(1920, 1080);
        cam = GameObject::Create("Legion Camera")->AddComponent<Camera>().get();
        // A 2000 x 1000 pixel map; size 4 at the default zoom distance of 100, 2 to 8 allowed.
        factors->orthographicSize = 4;
        factors->orthographicMapWidth = 2000;
        factors->orthographicMapHeight = 1000;
        factors->minOrthographicSize = 2;
        factors->maxOrthographicSize = 8;
        ctrl = std::make_shared<LegionCamControl>(cam);
        ctrl->SetMainData(factors);
        ctrl->InitCamera({0, 0, -10}, {0, 0, 0});
        engine.AddPhaseHook(FramePhase::BeforeFixedUpdate, [this] { ctrl->FixedUpdate(); });
        engine.Step(0.02);
    }
    void TearDown() override { Screen::Reset(); }
    Vector3 Pos() const { return cam->transform()->position(); }
    // A held pinch of the given delta for n fixed steps, then released.
    void Pinch(float delta, int steps) {
        ctrl->Pinch({960, 540}, nullptr, delta, 300, ContinuousGestureEventPhase::Updated);
        for (int i = 0; i < steps; ++i) engine.Step(0.02);
        ctrl->Pinch({960, 540}, nullptr, 0, 300, kEnded);
        engine.Step(0.02);
    }
};

TEST_F(LegionCamControlTest, InitSwitchesToOrthographicWithTheTableRanges) {
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->orthographicSize, 4);
    EXPECT_NEAR(ctrl->curZoomDistance(), 100, 1e-5);
    EXPECT_NEAR(ctrl->minZoomDistance(), 50, 1e-4);
    // The map fits up to size 5 (height-limited): zoom 125, below the table's 200.
    EXPECT_NEAR(ctrl->maxZoomDistance(), 125, 1e-3);
    // At size 4 the view is 800 map pixels high and 1422.2 wide.
    EXPECT_NEAR(ctrl->maxCameraX(), (1000 - 1920.0f / 1080 * 400) / 100, 1e-4);
    EXPECT_NEAR(ctrl->maxCameraY(), 1, 1e-4);
    EXPECT_NEAR(ctrl->minCameraY(), -1, 1e-4);
}

TEST_F(LegionCamControlTest, ZoomIsLimitedByTheMapAndThenByTheTable) {
    Pinch(-100, 300);  // all the way out
    EXPECT_NEAR(cam->orthographicSize, 5, 1e-3);
    EXPECT_NEAR(ctrl->maxCameraY(), 0, 1e-3);
    const float wideX = ctrl->maxCameraX();

    Pinch(100, 300);  // all the way in: the table's smallest size
    EXPECT_NEAR(cam->orthographicSize, 2, 1e-3);
    EXPECT_GT(ctrl->maxCameraX(), wideX + 3) << "zoomed in, the camera moves further sideways";
    EXPECT_NEAR(ctrl->maxCameraY(), 3, 1e-3);

    // A table whose largest size is below the fitting one limits the zoom further.
    factors->maxOrthographicSize = 4.5f;
    ctrl->InitCamera({0, 0, -10}, {0, 0, 0});
    Pinch(-100, 300);
    EXPECT_NEAR(cam->orthographicSize, 4.5f, 1e-3);

    // One zoom step: zoomFactor * delta * dt off the zoom distance.
    ctrl->InitCamera({0, 0, -10}, {0, 0, 0});
    engine.Step(0.02);
    ctrl->ZoomCamera(10);
    EXPECT_NEAR(ctrl->curZoomDistance(), 100 - 4 * 10 * 0.02f, 1e-4);
}

TEST_F(LegionCamControlTest, ResolutionChangePullsTheCameraBackInsideTheMap) {
    Pinch(-100, 300);  // size 5: x within +-1.11, y at 0
    ctrl->DragCameraBegin({960, 540}, {});
    ctrl->DragCamera(Vector2{760, 540}, Vector2{});
    engine.Step(0.02);
    const float x = Pos().x;
    EXPECT_NEAR(x, ctrl->maxCameraX(), 1e-3);
    EXPECT_GT(x, 1);

    // A wider screen: the map now fits only up to size 4.5, and no sideways room is left.
    Screen::SetResolution(2400, 1080);
    engine.Step(0.02);
    EXPECT_NEAR(cam->orthographicSize, 4.5f, 1e-3);
    EXPECT_NEAR(ctrl->maxCameraX(), 0, 1e-3);
    EXPECT_NEAR(Pos().x, 0, 1e-3);
    EXPECT_NEAR(Pos().z, -10, 1e-6);
}

TEST_F(LegionCamControlTest, DragKeepsTheMapPointUnderTheFinger) {
    Pinch(100, 300);  // size 2: room to move
    const Vector3 grabbed = cam->ScreenToWorldPoint({900, 500, 0});
    ctrl->OnFirstFingerDrag({900, 500}, nullptr, {}, kStarted);
    // Two drag events before the next fixed step both count.
    ctrl->OnFirstFingerDrag({880, 470}, nullptr, {-20, -30}, kUpdated);
    ctrl->OnFirstFingerDrag({850, 450}, nullptr, {-30, -20}, kUpdated);
    engine.Step(0.02);
    const Vector3 under = cam->ScreenToWorldPoint({850, 450, 0});
    EXPECT_NEAR(under.x, grabbed.x, 1e-3);
    EXPECT_NEAR(under.y, grabbed.y, 1e-3);

    // A finger that did not move stores a zero step and moves nothing.
    const Vector3 still = Pos();
    ctrl->OnFirstFingerDrag({850, 450}, nullptr, {}, kUpdated);
    engine.Step(0.02);
    EXPECT_NEAR(Vector3(Pos() - still).magnitude(), 0, 1e-6);

    // The release carries the last real step on, decaying, inside the range.
    ctrl->OnFirstFingerDrag({800, 450}, nullptr, {-50, 0}, kUpdated);
    engine.Step(0.02);
    const Vector3 released = Pos();
    ctrl->OnFirstFingerDrag({800, 450}, nullptr, {}, kEnded);
    for (int i = 0; i < 100 && ctrl->GetIsCameraAutoMove(); ++i) engine.Step(0.02);
    EXPECT_FALSE(ctrl->GetIsCameraAutoMove());
    EXPECT_GT(Pos().x, released.x + 0.1f);
    EXPECT_LE(Pos().x, ctrl->maxCameraX() + 1e-4);
}

TEST_F(LegionCamControlTest, DegenerateMapsTablesAndScreensStayFinite) {
    // A map narrower than the view keeps the camera on its centre line.
    factors->orthographicMapWidth = 500;
    ctrl->InitCamera({3, 0, -10}, {0, 0, 0});
    ctrl->DragCameraBegin({960, 540}, {});
    ctrl->DragCamera(Vector2{700, 540}, Vector2{});
    engine.Step(0.02);
    EXPECT_NEAR(Pos().x, 0, 1e-4);

    // The default table has no map and no orthographic size.
    auto bare = std::make_shared<LegionCamControl>(cam);
    bare->SetMainData(std::make_shared<MainCamFactor>());
    bare->InitCamera({1, 2, -10}, {0, 0, 0});
    bare->Pinch({0, 0}, nullptr, 5, 100, kUpdated);
    bare->FixedUpdate();
    bare->DragCameraBegin({0, 0}, {});
    bare->DragCamera(Vector2{10, 10}, Vector2{});
    bare->FixedUpdate();
    EXPECT_TRUE(std::isfinite(Pos().x) && std::isfinite(Pos().y));
    EXPECT_TRUE(std::isfinite(cam->orthographicSize));
    EXPECT_TRUE(std::isfinite(bare->maxZoomDistance()) && std::isfinite(bare->maxCameraX()));
}

}  // namespace
