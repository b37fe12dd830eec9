// The self-contained player camera on real touches: its camera set-up, the tap that walks the
// player with "state" 1 while walking, the follow at the fixed offset and a drag that pushes the
// camera away until the follow brings it back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "view/CamController.h"

namespace {

using namespace Engine;

// The third field stays at its default, so a gesture is described by positions and phases alone.
Touch T(int id, float x, float y, TouchPhase phase) {
    return {id, {x, y}, {}, phase, 1};
}

struct CamControllerTest : ::testing::Test {
    Runtime engine;
    std::shared_ptr<GameObject> player;
    std::shared_ptr<Animator> animator;
    Kiv::CamController* ctrl = nullptr;

    // Screen and Input hold static state, so they are reset before and after a test. The ground
    // box is 1 thick and centred at y = -0.5, which puts its top at y = 0, the height the player
    // stands on.
    void SetUp() override {
        Screen::Reset();
        Input::Reset();
        auto ground = GameObject::Create("Ground");
        ground->transform()->set_position({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
        player = GameObject::Create("Player");
        player->transform()->set_position({5, 0, 5});
        animator = player->AddComponent<Animator>();
        // A bare pointer: the player object owns the controller, so ctrl is valid only while that
        // component lives.
        ctrl = player->AddComponent<Kiv::CamController>().get();
    }
    void TearDown() override {
        Input::Reset();
        Screen::Reset();
    }
    Vector3 CamPos() const { return ctrl->camera()->transform()->position(); }
    Vector3 Offset() const { return CamPos() - player->transform()->position(); }
    // An inner vector is the full set of touches for one 0.02 s frame. The touches are cleared
    // after the last step, so the next Step outside this helper sees no finger down.
    void Play(const std::vector<std::vector<Touch>>& frames) {
        for (const auto& touches : frames) {
            Input::SetTouches(touches);
            engine.Step(0.02);
        }
        Input::SetTouches({});
    }
};

TEST_F(CamControllerTest, MakesItsCameraAtTheOffsetLookingAtThePlayer) {
    Camera* cam = ctrl->camera();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->gameObject()->name(), "MainCamera");
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(cam->fieldOfView, 40);
    // With the player at (5, 0, 5) the camera stands at about (5, 20.08, -23.67).
    EXPECT_NEAR(Vector3(Offset() - Vector3{0, 20.075176f, -28.670322f}).magnitude(), 0, 1e-4);
    const Vector3 toPlayer = Vector3(player->transform()->position() - CamPos()).normalized();
    EXPECT_NEAR(Vector3::Dot(toPlayer, cam->transform()->forward()), 1, 1e-5);
    EXPECT_EQ(animator->GetInteger("state"), 0);
    auto agent = player->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->speed, 8);
    EXPECT_EQ(agent->avoidancePriority, 0);

    // A second controller takes the camera that is there.
    auto other = GameObject::Create("Other")->AddComponent<Kiv::CamController>();
    EXPECT_EQ(other->camera(), cam);
}

TEST_F(CamControllerTest, TapWalksThePlayerAndTheCameraFollows) {
    engine.Step(0.02);
    RaycastHit hit;
    // The ground point is taken before the tap, because the camera moves with the player and the
    // same screen point would then meet other ground.
    ASSERT_TRUE(Physics::Raycast(ctrl->camera()->ScreenPointToRay({900, 250}), hit));
    Play({{T(0, 900, 250, TouchPhase::Began)}, {T(0, 900, 250, TouchPhase::Ended)}});
    int walking = 0;
    // 300 steps are 6 s, ample at speed 8. The count of walking frames has just a lower bound,
    // since the path length decides it.
    for (int i = 0; i < 300; ++i) {
        engine.Step(0.02);
        if (animator->GetInteger("state") == 1) ++walking;
    }
    EXPECT_GT(walking, 3);
    EXPECT_EQ(animator->GetInteger("state"), 0);
    EXPECT_NEAR(Vector3(player->transform()->position() - hit.point).magnitude(), 0, 1e-2);
    EXPECT_NEAR(Vector3(Offset() - Vector3{0, 20.075176f, -28.670322f}).magnitude(), 0, 1e-3);
}

TEST_F(CamControllerTest, DragPushesTheCameraWithInertiaUntilTheFollowReturns) {
    engine.Step(0.02);
    const Vector3 rest = CamPos();
    std::vector<std::vector<Touch>> frames{{T(0, 600, 300, TouchPhase::Began)}};
    // The finger passes 640, 680, 720 and 760 and lifts at 760, so the release itself adds no
    // movement.
    for (int i = 1; i <= 4; ++i) frames.push_back({T(0, 600 + 40.0f * i, 300, TouchPhase::Moved)});
    frames.push_back({T(0, 760, 300, TouchPhase::Ended)});
    Play(frames);
    // Dragging right pushes the camera left, against the follow.
    EXPECT_LT(CamPos().x, rest.x - 0.05f);
    EXPECT_TRUE(ctrl->isCameraAutoMove());
    // Four seconds without touches let the follow finish and drop its flag.
    for (int i = 0; i < 200; ++i) engine.Step(0.02);
    EXPECT_FALSE(ctrl->isCameraAutoMove());
    EXPECT_NEAR(Vector3(CamPos() - rest).magnitude(), 0, 1e-3);
}

}  // namespace
