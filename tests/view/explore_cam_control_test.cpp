// The exploration camera stepped frame by frame on a real camera: drags with their inertia and
// the pause of following, the damped follow of an object or a point inside the rectangle with
// the turn back to the default rotation, the timed glide and the freeze of automatic motion.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "view/ExploreCamControl.h"

namespace {

using namespace Engine;
using Kiv::ContinuousGestureEventPhase;
using Kiv::ExploreCamControl;
using Kiv::ExploreCamFactor;

constexpr auto kStarted = ContinuousGestureEventPhase::Started;
constexpr auto kUpdated = ContinuousGestureEventPhase::Updated;
constexpr auto kEnded = ContinuousGestureEventPhase::Ended;

struct ExploreCamControlTest : ::testing::Test {
    Runtime engine;
    Camera* cam = nullptr;
    std::shared_ptr<ExploreCamFactor> factors = std::make_shared<ExploreCamFactor>();
    std::shared_ptr<ExploreCamControl> ctrl;
    std::shared_ptr<GameObject> target;

    void SetUp() override {
        cam = GameObject::Create("Main Camera")->AddComponent<Camera>().get();
        ctrl = std::make_shared<ExploreCamControl>(cam);
        ctrl->SetExploreData(factors);
        // The camera 30 up and 40 back from the player at the origin.
        ctrl->InitCamera({0, 30, -40}, {33, 0, 0}, {0, 0, 0});
        target = GameObject::Create("Target");
        // Lua's part: one tick per frame.
        engine.AddPhaseHook(FramePhase::BeforeUpdate, [this] { ctrl->Update(); });
        engine.Step(0.02);  // the frame time for calls made between frames
    }
    Vector3 Pos() const { return cam->transform()->position(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }
    void Drag(float dx, float dy, ContinuousGestureEventPhase phase) {
        ctrl->OnFirstFingerDrag({0, 0}, nullptr, {dx, dy}, phase);
    }
};

TEST_F(ExploreCamControlTest, TableAppliesItsFieldOfViewAndSmoothTimeCanBeRestored) {
    EXPECT_EQ(cam->fieldOfView, 45);
    EXPECT_EQ(ctrl->GetFactors(), factors);
    ctrl->SetFactorSmoothTime(0.5f);
    EXPECT_EQ(factors->smoothTime, 0.5f);
    ctrl->RestoreFactorSmoothTime();
    EXPECT_EQ(factors->smoothTime, 0.05f);
}

TEST_F(ExploreCamControlTest, ReleasedDragCarriesOnDecayingBy085PerFrame) {
    // Pixels to world: dt 0.02 * dragSensitivity 1.5 * moveFactor 0.4, against the drag.
    const float perPixel = 0.02f * 1.5f * 0.4f;
    Drag(0, 0, kStarted);
    EXPECT_FALSE(ctrl->isCamFollowTarget());
    EXPECT_TRUE(ctrl->isDrag());
    Vector3 before = Pos();
    Drag(0, 40, kUpdated);
    EXPECT_NEAR(Vector3(before - Pos()).magnitude(), 40 * perPixel, 1e-4);
    Drag(0, 0, kEnded);
    EXPECT_TRUE(ctrl->isCamFollowTarget());
    EXPECT_FALSE(ctrl->isDrag());

    float expected = 40 * 0.85f;
    int frames = 0;
    while (ctrl->isCameraAutoMove() && frames < 100) {
        before = Pos();
        engine.Step(0.02);
        ++frames;
        expected *= 0.85f;
        EXPECT_NEAR(Vector3(before - Pos()).magnitude(), expected * perPixel, 1e-4) << frames;
    }
    // 40 * 0.85^n moves until its square is 0.5 or less: n = 2 .. 25.
    EXPECT_EQ(frames, 24);
    before = Pos();
    Frames(3);
    EXPECT_NEAR(Vector3(Pos() - before).magnitude(), 0, 1e-6);
}

TEST_F(ExploreCamControlTest, DisabledDragNeitherMovesNorPausesFollowing) {
    target->transform()->set_position({10, 0, 10});
    ctrl->SetTargetAndStartMove(target->transform());
    ctrl->EnableDragCam(false);
    const Vector3 before = Pos();
    Drag(0, 0, kStarted);
    Drag(300, 300, kUpdated);
    EXPECT_NEAR(Vector3(Pos() - before).magnitude(), 0, 1e-6);
    EXPECT_TRUE(ctrl->isCamFollowTarget());
    EXPECT_FALSE(ctrl->isDrag());
    Frames(200);
    EXPECT_NEAR(Vector3(Pos() - Vector3{10, 30, -30}).magnitude(), 0, 1e-2);

    // Enabling again resumes following, even after a pause by hand.
    ctrl->EnableDrag(true);
    ctrl->EnableDragCam(true);
    EXPECT_FALSE(ctrl->isDrag());
    EXPECT_TRUE(ctrl->isCamFollowTarget());
    ctrl->SetCameraFollow(false);
    EXPECT_TRUE(ctrl->isDrag());
}

TEST_F(ExploreCamControlTest, FollowsWithDampingTurnsBackAndStaysInTheRectangle) {
    target->transform()->set_position({20, 0, 15});
    ctrl->SetTargetAndStartMove(target->transform());
    cam->transform()->set_rotation(Quaternion::Euler(60, 30, 0));
    engine.Step(0.02);
    const Vector3 first = Pos();
    // Critically damped: part of the way in the first frame, not all of it.
    EXPECT_GT(first.x, 0.5f);
    EXPECT_LT(first.x, 19.5f);
    Frames(200);
    EXPECT_NEAR(Vector3(Pos() - Vector3{20, 30, -25}).magnitude(), 0, 1e-2);
    EXPECT_LT(Quaternion::Angle(cam->transform()->rotation(), Quaternion::Euler(33, 0, 0)), 0.1f);

    // A target past the rectangle's x and z bounds holds the camera on them.
    target->transform()->set_position({500, 0, -500});
    Frames(300);
    EXPECT_NEAR(Pos().x, 157.5f, 1e-3);
    EXPECT_NEAR(Pos().z, -49, 1e-3);
    // Dragging out of it is clamped as well.
    Drag(0, 0, kStarted);
    Drag(0, 5000, kUpdated);
    EXPECT_NEAR(Pos().z, -49, 1e-3);
}

TEST_F(ExploreCamControlTest, PointModeEndsOnArrivalAndJumpPlacesAtOnce) {
    ctrl->SetTargetPosAndStartMove({5, 0, 5});
    EXPECT_TRUE(ctrl->isMoveToTargetPos());
    int frames = 0;
    while (ctrl->isMoveToTargetPos() && frames++ < 500) engine.Step(0.02);
    EXPECT_FALSE(ctrl->isMoveToTargetPos());
    EXPECT_NEAR(Vector3(Pos() - Vector3{5, 30, -35}).magnitude(), 0, 0.011f);
    // No object to follow afterwards: the camera rests.
    const Vector3 rest = Pos();
    Frames(10);
    EXPECT_NEAR(Vector3(Pos() - rest).magnitude(), 0, 0.02f);

    target->transform()->set_position({-3, 2, 8});
    ctrl->CameraJumpToObject(target->transform());
    EXPECT_NEAR(Vector3(Pos() - Vector3{-3, 32, -32}).magnitude(), 0, 1e-4);
}

TEST_F(ExploreCamControlTest, GlideReachesItsPoseInItsDurationThenEnds) {
    target->transform()->set_position({0, 0, 0});
    ctrl->SetTargetAndStartMove(target->transform());
    const Vector3 start = Pos();
    const Vector3 end{40, 20, 10};
    ctrl->SetCameraTransTarget(end, {60, 90, 0}, 2, 65);
    ASSERT_TRUE(ctrl->GetIsTransCamToTarget());
    Frames(50);  // 1 s: halfway, following suspended
    EXPECT_NEAR(Vector3(Pos() - Vector3::Lerp(start, end, 0.5f)).magnitude(), 0, 1e-3);
    EXPECT_NEAR(cam->fieldOfView, 55, 1e-3);
    Frames(50);  // 2 s: there
    EXPECT_NEAR(Vector3(Pos() - end).magnitude(), 0, 1e-3);
    EXPECT_NEAR(cam->fieldOfView, 65, 1e-3);
    EXPECT_LT(Quaternion::Angle(cam->transform()->localRotation(), Quaternion::Euler(60, 90, 0)),
              0.05f);
    EXPECT_TRUE(ctrl->GetIsTransCamToTarget());
    engine.Step(0.02);
    EXPECT_FALSE(ctrl->GetIsTransCamToTarget());

    // No duration: at the end in the first step, with no division by zero.
    ctrl->SetCameraTransTarget({0, 30, -40}, {33, 0, 0}, 0, 45);
    ctrl->SetIsTransCamToTarget(true);
    engine.Step(0.02);
    EXPECT_NEAR(Vector3(Pos() - Vector3{0, 30, -40}).magnitude(), 0, 1e-4);
    EXPECT_NEAR(cam->fieldOfView, 45, 1e-4);

    // An end within 0.1 of the camera ends at once, unturned.
    ctrl->SetCameraTransTarget(Pos() + Vector3{0.05f, 0, 0}, {0, 180, 0}, 1, 90);
    engine.Step(0.02);
    EXPECT_FALSE(ctrl->GetIsTransCamToTarget());
    EXPECT_NEAR(cam->fieldOfView, 45, 1e-4);
}

TEST_F(ExploreCamControlTest, FrozenAutomaticMotion) {
    target->transform()->set_position({10, 0, 10});
    ctrl->SetTargetAndStartMove(target->transform());
    Drag(0, 0, kStarted);
    Drag(0, 40, kUpdated);
    Drag(0, 0, kEnded);
    ctrl->EnableUpdataAutoCamera(false);
    const Vector3 frozen = Pos();
    Frames(20);
    EXPECT_NEAR(Vector3(Pos() - frozen).magnitude(), 0, 1e-6);
    ctrl->EnableUpdataAutoCamera(true);
    Frames(200);
    EXPECT_NEAR(Vector3(Pos() - Vector3{10, 30, -30}).magnitude(), 0, 1e-2);
}

}  // namespace
