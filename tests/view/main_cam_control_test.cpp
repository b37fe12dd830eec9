// The main camera controller stepped frame by frame on a real camera: pans scaled by height and
// screen density and clamped in the turned frame, pan inertia, zoom with soft zones, zoom inertia
// and the spring back, the field of view, the input switches and tables that would divide by 0.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "view/MainCamControl.h"

namespace {

using namespace Engine;
using Kiv::ContinuousGestureEventPhase;
using Kiv::MainCamControl;
using Kiv::MainCamFactor;

constexpr auto kUpdated = ContinuousGestureEventPhase::Updated;
constexpr auto kEnded = ContinuousGestureEventPhase::Ended;

// The pan region is aligned with a frame turned by rotateY: world = turn(local).
Vector3 FromRegion(const Vector3& local, float rotateY = 140) {
    return Quaternion::AngleAxis(rotateY, Vector3::up()).Rotate(local);
}
Vector3 ToRegion(const Vector3& world, float rotateY = 140) {
    return Quaternion::AngleAxis(-rotateY, Vector3::up()).Rotate(world);
}

struct MainCamControlTest : ::testing::Test {
    Runtime engine;
    std::shared_ptr<GameObject> camGo;
    Camera* cam = nullptr;
    std::shared_ptr<MainCamFactor> factors = std::make_shared<MainCamFactor>();
    std::shared_ptr<MainCamControl> ctrl;
    int fixedHook = -1;

    void SetUp() override {
        Screen::Reset();
        Screen::SetDpi(96);
        camGo = GameObject::Create("Main Camera");
        cam = camGo->AddComponent<Camera>().get();
        ctrl = std::make_shared<MainCamControl>(cam);
        ctrl->SetMainData(factors);
        // Lua's part: one tick per fixed step (0.02 s, one per frame here).
        fixedHook = engine.AddPhaseHook(FramePhase::BeforeFixedUpdate, [this] {
            if (ctrl) ctrl->FixedUpdate();
        });
    }
    void TearDown() override { Screen::Reset(); }

    // Looking down at 45 degrees from inside the region at the given height.
    void Place(float y, const Vector3& regionPoint = {5, 0, -20}) {
        Vector3 p = FromRegion(regionPoint);
        p.y = y;
        ctrl->InitCamera(p, {45, 140, 0});
    }
    Vector3 Pos() const { return cam->transform()->position(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }
    // Steps until the smoothed pan has arrived (bounded).
    void SettlePan() {
        for (int i = 0; i < 50 && ctrl->isUpdateSmoothTransCam(); ++i) engine.Step(0.02);
        ASSERT_FALSE(ctrl->isUpdateSmoothTransCam());
    }
    void Pinch(float delta, ContinuousGestureEventPhase phase) {
        ctrl->Pinch({640, 360}, nullptr, delta, 200, phase);
    }
};

TEST_F(MainCamControlTest, FieldOfViewFollowsHeightUnclamped) {
    struct Case {
        float y, fov;
    } cases[] = {{25, 20}, {35, 30}, {45, 40}, {23, 18}, {47, 42}};
    Place(30);
    for (const Case& c : cases) {
        Vector3 p = Pos();
        p.y = c.y;
        cam->transform()->set_position(p);
        ctrl->UpdateCamera();
        EXPECT_NEAR(cam->fieldOfView, c.fov, 1e-4) << c.y;
    }
}

TEST_F(MainCamControlTest, InitCameraSwitchesToPerspectiveAndAimsSpringBackAtMinY) {
    cam->orthographic = true;
    Place(33);
    EXPECT_FALSE(cam->orthographic);
    EXPECT_NEAR(Pos().y, 33, 1e-4);
    EXPECT_NEAR(cam->transform()->forward().y, -std::sqrt(0.5f), 1e-5);
    EXPECT_EQ(ctrl->bounceTargetY(), 25);
}

// Pan distance = pixels / dpi * 2.54 * sensitivity(height) * moveFactor, against the drag.
TEST_F(MainCamControlTest, DragPansByCentimetresTimesHeightSensitivity) {
    struct Case {
        float y, dpi, sensitivity;
    } cases[] = {{25, 96, 2}, {45, 96, 4.5f}, {35, 96, 3.25f}, {25, 192, 2}, {25, 0, 2}};
    for (const Case& c : cases) {
        Screen::SetDpi(c.dpi);
        Place(c.y);
        const Vector3 start = Pos();
        const Vector3 f = Vector3::Cross(cam->transform()->right(), Vector3::up());
        ctrl->DragCamera({0, 30, 0});
        SettlePan();
        const float dpi = c.dpi > 0 ? c.dpi : 96;
        const float expected = 30 / dpi * 2.54f * c.sensitivity * 0.35f;
        const Vector3 moved = Pos() - start;
        EXPECT_NEAR(moved.magnitude(), expected, 1e-4) << c.y << " " << c.dpi;
        EXPECT_NEAR(Vector3::Dot(moved, f), -expected, 1e-4) << "a drag up pulls the camera back";
        EXPECT_NEAR(moved.y, 0, 1e-5);
    }
}

TEST_F(MainCamControlTest, SmoothedPanAdvancesByDragSmoothPerSecond) {
    Place(25);
    const Vector3 start = Pos();
    ctrl->DragCamera({40, 0, 0});
    std::vector<float> share;
    float total = 0;
    for (int i = 0; i < 3; ++i) {
        engine.Step(0.02);
        share.push_back(Vector3(Pos() - start).magnitude());
    }
    total = share.back();
    ASSERT_GT(total, 0);
    // 20 per second at 0.02 s: 0.4, 0.8, then there.
    EXPECT_NEAR(share[0] / total, 0.4f, 1e-4);
    EXPECT_NEAR(share[1] / total, 0.8f, 1e-4);
    EXPECT_FALSE(ctrl->isUpdateSmoothTransCam());
}

TEST_F(MainCamControlTest, PanStopsAtTheRegionEdgeInTheTurnedFrame) {
    // The camera's yaw equals rotateY, so its right and horizontal forward are the region's
    // axes: a far diagonal drag pins both coordinates, ending in a corner.
    struct Case {
        float y;
        Vector3 drag;
        bool corner;
    } cases[] = {
        // Far drags at minY, mid height and maxY.
        {25, {-100000, 0, 0}, false},
        {25, {0, 100000, 0}, false},
        {25, {100000, 100000, 0}, true},
        {25, {-100000, -100000, 0}, true},
        {35, {100000, 100000, 0}, true},
        {45, {-100000, -100000, 0}, true},
    };
    auto pinned = [](float v, float lo, float hi) {
        return std::abs(v - lo) < 1e-3 || std::abs(v - hi) < 1e-3;
    };
    std::vector<Vector3> cornersAtMinY;
    for (const Case& c : cases) {
        Place(c.y);
        for (int i = 0; i < 3; ++i) {
            ctrl->DragCamera(c.drag);
            SettlePan();
        }
        const Vector3 local = ToRegion(Pos());
        const float t = (c.y - 25) / 20;
        const float minX = -25 + t * 15, maxX = 48 - t * 23;
        const float minZ = -65 + t * 10, maxZ = 10 - t * 15;
        EXPECT_GE(local.x, minX - 1e-3) << c.y;
        EXPECT_LE(local.x, maxX + 1e-3) << c.y;
        EXPECT_GE(local.z, minZ - 1e-3) << c.y;
        EXPECT_LE(local.z, maxZ + 1e-3) << c.y;
        // A huge drag ends on the edge of the region, at a corner or an edge.
        const bool onEdge = std::abs(local.x - minX) < 1e-3 || std::abs(local.x - maxX) < 1e-3 ||
                            std::abs(local.z - minZ) < 1e-3 || std::abs(local.z - maxZ) < 1e-3;
        EXPECT_TRUE(onEdge) << c.y << ": " << local.x << ", " << local.z;
        if (!c.corner) continue;
        EXPECT_TRUE(pinned(local.x, minX, maxX) && pinned(local.z, minZ, maxZ))
            << c.y << ": " << local.x << ", " << local.z;
        if (c.y == 25) cornersAtMinY.push_back(local);
    }
    // Opposite diagonal drags end in opposite corners.
    ASSERT_EQ(cornersAtMinY.size(), 2u);
    EXPECT_GT(std::abs(cornersAtMinY[0].x - cornersAtMinY[1].x), 1);
    EXPECT_GT(std::abs(cornersAtMinY[0].z - cornersAtMinY[1].z), 1);
}

TEST_F(MainCamControlTest, InertiaStartsAtTheLastStepAndDecaysToTheThreshold) {
    Place(30);
    ctrl->DragCamera({6, 8, 0});  // one step of 10 pixels
    SettlePan();
    const Vector3 before = Pos();
    ctrl->OnFirstFingerDrag({0, 0}, nullptr, {0, 0}, kEnded);
    ASSERT_TRUE(ctrl->GetIsCameraAutoMove());
    EXPECT_NEAR(ctrl->autoMoveInitDelta(), 10, 1e-5);
    // Steps of 10 * 0.7^n pixels while above 0.1: n = 0..12 move, the step of n = 13 (0.097)
    // is the last one and stops the inertia.
    int steps = 0;
    float expected = 10;
    while (ctrl->GetIsCameraAutoMove() && steps < 100) {
        engine.Step(0.02);
        ++steps;
        expected *= 0.7f;
        if (ctrl->GetIsCameraAutoMove()) {
            EXPECT_NEAR(ctrl->autoMoveInitDelta(), expected, 1e-4);
        }
    }
    EXPECT_EQ(steps, 14);
    SettlePan();
    // Along the drag (each pan step starts from where the smoothing has got to).
    const Vector3 r = cam->transform()->right();
    const Vector3 f = Vector3::Cross(r, Vector3::up());
    const Vector3 dir = Vector3(-(r * 6.0f + f * 8.0f)).normalized();
    const Vector3 moved = Pos() - before;
    EXPECT_GT(moved.magnitude(), 0.1f);
    EXPECT_NEAR(Vector3::Dot(moved, dir), moved.magnitude(), 1e-4);
    // A second release without a new drag has nothing to carry on.
    ctrl->SetCameraAutoMove(true);
    engine.Step(0.02);
    EXPECT_FALSE(ctrl->GetIsCameraAutoMove());
}

TEST_F(MainCamControlTest, PinchStepsAlongTheViewWithSoftZones) {
    struct Case {
        float y, delta, dy;  // one zoom step of the given delta at height y
    } cases[] = {
        // forward.y = -sin 45; step = clamp(delta, +-10) * 0.02 s * zoomFactor 4.
        {30, 5, -5 * 0.08f * std::sqrt(0.5f)},
        {30, 50, -10 * 0.08f * std::sqrt(0.5f)},
        {25, 5, -5 * 0.08f * std::sqrt(0.5f)},
        {24, 5, -2.5f * 0.08f * std::sqrt(0.5f)},  // half speed halfway into the soft zone
        {46, -5, 2.5f * 0.08f * std::sqrt(0.5f)},
        {40, -5, 5 * 0.08f * std::sqrt(0.5f)},
    };
    engine.Step(0.02);  // the fixed step's dt for the direct calls
    for (const Case& c : cases) {
        Place(c.y);
        ctrl->ZoomCamera(c.delta);
        EXPECT_NEAR(Pos().y - c.y, c.dy, 1e-4) << c.y << " " << c.delta;
        EXPECT_NEAR(cam->fieldOfView, 20 + (Pos().y - 25), 1e-3);
    }
}

TEST_F(MainCamControlTest, HeldPinchNeverLeavesTheOuterBand) {
    for (float delta : {100.0f, -100.0f, 1000.0f}) {
        Place(delta > 0 ? 25.5f : 44.5f);
        Pinch(delta, kUpdated);
        // The held pinch keeps zooming at the last speed, slowing down in the soft zone.
        for (int i = 0; i < 400; ++i) {
            engine.Step(0.02);
            const float y = Pos().y;
            ASSERT_GE(y, 23 - 1e-4) << delta;
            ASSERT_LE(y, 47 + 1e-4) << delta;
        }
        EXPECT_NEAR(Pos().y, delta > 0 ? 23 : 47, 0.05) << delta;
    }
}

TEST_F(MainCamControlTest, ReleaseInsideTheSoftZoneSpringsBack) {
    Place(24);
    Pinch(4, kUpdated);
    engine.Step(0.02);
    const float released = Pos().y;
    Pinch(0, kEnded);
    engine.Step(0.02);
    ASSERT_TRUE(ctrl->isCameraBounceZoom());
    EXPECT_EQ(ctrl->bounceTargetY(), 25);
    // Each step closes 7% of the height difference.
    float expected = released;
    for (int i = 0; i < 10; ++i) {
        const float y = Pos().y;
        engine.Step(0.02);
        expected = y + (25 - y) * 0.07f;
        EXPECT_NEAR(Pos().y, expected, 1e-4) << i;
    }
    for (int i = 0; i < 300; ++i) engine.Step(0.02);
    EXPECT_NEAR(Pos().y, 25, 0.08);
    EXPECT_LT(Pos().y, 25);
    EXPECT_NEAR(cam->fieldOfView, 20 + (Pos().y - 25), 1e-3);
}

TEST_F(MainCamControlTest, ReleaseInsideTheBandCarriesOnWithDecayingZoom) {
    Place(30);
    Pinch(-6, kUpdated);
    engine.Step(0.02);
    EXPECT_NEAR(ctrl->deltaZoom(), -6 * 0.9f, 1e-5);
    Pinch(0, kEnded);
    engine.Step(0.02);  // the release switches the inertia on
    ASSERT_TRUE(ctrl->isCameraAutoZoom());
    float y = Pos().y;
    float dz = -5.4f;
    for (int i = 0; i < 5; ++i) {
        engine.Step(0.02);
        // The step applied dz, then decays it.
        EXPECT_NEAR(Pos().y - y, -dz * 0.08f * std::sqrt(0.5f), 1e-4) << i;
        dz *= 0.85f;
        EXPECT_NEAR(ctrl->deltaZoom(), dz, 1e-4) << i;
        y = Pos().y;
    }
    for (int i = 0; i < 200 && ctrl->isCameraAutoZoom() && ctrl->deltaZoom() != 0; ++i)
        engine.Step(0.02);
    EXPECT_EQ(ctrl->deltaZoom(), 0);
    EXPECT_FALSE(ctrl->isCameraBounceZoom());
}

TEST_F(MainCamControlTest, ZoomInertiaBelowMinYTurnsIntoTheSpringBack) {
    Place(25.8f);
    Pinch(10, kUpdated);
    engine.Step(0.02);
    Pinch(0, kEnded);
    int steps = 0;
    while (!ctrl->isCameraBounceZoom() && steps++ < 50) engine.Step(0.02);
    ASSERT_TRUE(ctrl->isCameraBounceZoom());
    // The release's height check saw it first; the inertia's own check ends it next step.
    engine.Step(0.02);
    EXPECT_TRUE(ctrl->isCameraBounceZoom());
    EXPECT_FALSE(ctrl->isCameraAutoZoom());
    EXPECT_EQ(ctrl->deltaZoom(), 0);
    EXPECT_EQ(ctrl->bounceTargetY(), 25);
    EXPECT_LT(Pos().y, 25);
    for (int i = 0; i < 300; ++i) engine.Step(0.02);
    EXPECT_NEAR(Pos().y, 25, 0.08);
}

TEST_F(MainCamControlTest, MovementSwitches) {
    // EnableCamMovement(false) ignores new drags and pinches.
    Place(30);
    const Vector3 start = Pos();
    ctrl->EnableCamMovement(false);
    ctrl->DragCamera({500, 0, 0});
    Pinch(5, kUpdated);
    Steps(5);
    EXPECT_NEAR(Vector3(Pos() - start).magnitude(), 0, 1e-5);

    // ... but running inertia and the held pinch carry on.
    ctrl->EnableCamMovement(true);
    ctrl->DragCamera({0, 40, 0});
    SettlePan();
    ctrl->SetCameraAutoMove(true);
    Pinch(2, kUpdated);
    ctrl->EnableCamMovement(false);
    const Vector3 held = Pos();
    engine.Step(0.02);
    EXPECT_TRUE(ctrl->GetIsCameraAutoMove());
    Steps(4);
    EXPECT_GT(Vector3(Pos() - held).magnitude(), 0.01f);
    EXPECT_LT(Pos().y, held.y);

    // SetMovableCamera(false) freezes pan and zoom steps, new or running.
    ctrl->SetMovableCamera(false);
    SettlePan();
    const Vector3 frozen = Pos();
    Steps(5);
    EXPECT_NEAR(Vector3(Pos() - frozen).magnitude(), 0, 1e-5);

    // SetIsCameraZoomable(false) stops only the zoom.
    ctrl->SetMovableCamera(true);
    ctrl->SetIsCameraZoomable(false);
    SettlePan();
    const float y = Pos().y;
    Steps(3);
    EXPECT_NEAR(Pos().y, y, 1e-5);
}

TEST_F(MainCamControlTest, InvalidTablesDoNothingOrStayFinite) {
    // No table: InitCamera and the ticks do nothing.
    auto bare = std::make_shared<MainCamControl>(cam);
    cam->transform()->set_position({1, 2, 3});
    bare->InitCamera({9, 9, 9}, {45, 0, 0});
    bare->DragCamera({10, 10, 0});
    bare->Pinch({0, 0}, nullptr, 5, 100, kUpdated);
    bare->FixedUpdate();
    bare->Update();
    EXPECT_NEAR(Vector3(Pos() - Vector3{1, 2, 3}).magnitude(), 0, 1e-6);

    // minY == maxY and rotateX == 0: no division by zero.
    factors->minY = factors->maxY = 30;
    factors->rotateX = 0;
    Place(28);
    ctrl->DragCamera({10, 10, 0});
    Pinch(5, kUpdated);
    Steps(3);
    Pinch(0, kEnded);
    Steps(3);
    EXPECT_TRUE(std::isfinite(Pos().x) && std::isfinite(Pos().y) && std::isfinite(Pos().z));
    EXPECT_TRUE(std::isfinite(cam->fieldOfView));

    // The camera gone: every call is a no-op.
    factors = std::make_shared<MainCamFactor>();
    ctrl->SetMainData(factors);
    Steps(10);  // let the smoothed pan above finish
    ASSERT_FALSE(ctrl->isUpdateSmoothTransCam());
    int moves = 0;
    ctrl->SetOnMoveCallback([&](const std::vector<Value>&) { ++moves; });
    const float deltaZoom = ctrl->deltaZoom();
    DestroyImmediate(camGo.get());
    camGo.reset();
    ctrl->DragCamera({10, 10, 0});
    Pinch(5, kUpdated);
    Steps(2);
    EXPECT_EQ(ctrl->camera(), nullptr);
    EXPECT_EQ(moves, 0);
    EXPECT_FALSE(ctrl->isUpdateSmoothTransCam());
    EXPECT_EQ(ctrl->deltaZoom(), deltaZoom);
}

TEST_F(MainCamControlTest, ZoomCorrectionThatCannotReachTheBandKeepsThePosition) {
    engine.Step(0.02);
    // Looking up from above the band: each correction moves further away.
    ctrl->InitCamera({0, 50, 0}, {-45, 0, 0});
    ctrl->ZoomCamera(-5);
    EXPECT_NEAR(Pos().y, 50, 1e-5);
    // Level view: no step changes the height.
    ctrl->InitCamera({0, 50, 0}, {0, 0, 0});
    ctrl->ZoomCamera(5);
    EXPECT_NEAR(Vector3(Pos() - Vector3{0, 50, 0}).magnitude(), 0, 1e-5);
    // Looking down from above the band: the correction brings it inside.
    ctrl->InitCamera({0, 47.01f, 0}, {45, 0, 0});
    ctrl->ZoomCamera(-10);
    EXPECT_LE(Pos().y, 47);
}

TEST_F(MainCamControlTest, ZoomCorrectionFromFarOutsideEndsJustInsideTheBand) {
    struct Case {
        float y, delta, edge;
    } cases[] = {
        {1000, -10, 47}, {1000, 10, 47}, {-1000, 10, 23}, {-1000, -10, 23},
    };
    engine.Step(0.02);
    // Looking down at 45 degrees: one 0.1 correction changes the height by this.
    const float per = 0.1f * 0.02f * 4 * std::sqrt(0.5f);
    for (const Case& c : cases) {
        ctrl->InitCamera({0, c.y, 0}, {45, 0, 0});
        ctrl->ZoomCamera(c.delta);
        const float y = Pos().y;
        // The first correction inside the band, on the edge it came from.
        if (c.edge == 47) {
            EXPECT_LE(y, 47) << c.y << " " << c.delta;
            EXPECT_GT(y, 47 - per * 1.01f) << c.y << " " << c.delta;
        } else {
            EXPECT_GE(y, 23) << c.y << " " << c.delta;
            EXPECT_LT(y, 23 + per * 1.01f) << c.y << " " << c.delta;
        }
        // Still along the view: forward is (0, -1, 1) / sqrt 2.
        EXPECT_NEAR(Pos().x, 0, 1e-3);
        EXPECT_NEAR(Pos().z, c.y - y, 1e-2) << c.y;
        EXPECT_NEAR(cam->fieldOfView, 20 + (y - 25), 1e-3);
    }
}

// The base's player: a tap on the ground walks it there, with "state" 1 on its animator while it
// walks and 0 once it has arrived.
TEST_F(MainCamControlTest, TappedGroundWalksThePlayer) {
    auto ground = GameObject::Create("Ground");
    ground->transform()->set_position({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    ctrl->InitCamera({0, 20, -20}, {45, 0, 0});

    auto player = GameObject::Create("Player");
    player->transform()->set_position({7, 0, 7});
    auto animator = player->AddComponent<Animator>();
    animator->SetInteger("state", 5);
    ctrl->SetPlayer(player.get());
    EXPECT_NEAR(player->transform()->position().magnitude(), 0, 1e-6);
    EXPECT_EQ(animator->GetInteger("state"), 0);
    auto agent = player->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->speed, 8);
    EXPECT_EQ(agent->acceleration, 500);
    EXPECT_EQ(agent->angularSpeed, 3600);
    EXPECT_EQ(agent->avoidancePriority, 0);
    // Setting the same player again keeps its one agent.
    ctrl->SetPlayer(player.get());
    EXPECT_EQ(player->GetComponents<NavMeshAgent>().size(), 1u);
    EXPECT_EQ(player->GetComponent<NavMeshAgent>(), agent);

    // The ground point under the tap, found the same way.
    TapGesture tap;
    tap.position = {900, 200};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({900, 200}), hit));
    ctrl->TapEventHandler(tap);
    int walking = 0;
    for (int i = 0;
         i < 200 && Vector3(player->transform()->position() - hit.point).magnitude() > 1e-3f; ++i) {
        engine.Step(0.02);
        ctrl->Update();
        if (animator->GetInteger("state") == 1) ++walking;
    }
    EXPECT_NEAR(Vector3(player->transform()->position() - hit.point).magnitude(), 0, 1e-3);
    EXPECT_GT(walking, 3);
    engine.Step(0.02);
    ctrl->Update();
    EXPECT_EQ(animator->GetInteger("state"), 0);

    // Without a player a tap only reaches the hook.
    struct TapSpy : MainCamControl {
        using MainCamControl::MainCamControl;
        std::vector<Vector2> taps;
        void Tap(const Vector2& p, GameObject*) override { taps.push_back(p); }
    };
    auto other = std::make_shared<TapSpy>(cam);
    const Vector3 rest = player->transform()->position();
    other->TapEventHandler(tap);
    for (int i = 0; i < 5; ++i) engine.Step(0.02);
    ASSERT_EQ(other->taps.size(), 1u);
    EXPECT_EQ(other->taps[0].x, 900);
    EXPECT_EQ(other->taps[0].y, 200);
    EXPECT_EQ(other->player(), nullptr);
    EXPECT_EQ(player->GetComponents<NavMeshAgent>().size(), 1u);
    EXPECT_NEAR(Vector3(player->transform()->position() - rest).magnitude(), 0, 1e-6);
}

}  // namespace
