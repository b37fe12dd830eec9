// The small camera components: flights between cameras and their sequencer, the own-camera
// flight, the shake relay, the field-of-view follower, scaling by distance, the view outline on
// the water, the depth-texture request and the two tilt effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/SystemInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/MeshRenderer.h"
#include "support/LuaLogCapture.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"
#include "view/CamEventCaller.h"
#include "view/CameraDepthTexture.h"
#include "view/CameraLine.h"
#include "view/CameraMove.h"
#include "view/CameraMoveAnimate.h"
#include "view/CameraMoveCon.h"
#include "view/CameraParamFollow.h"
#include "view/GaussianBlurEx.h"
#include "view/GravityCamera.h"
#include "view/GravityCamera2.h"
#include "view/ScaleByCamera.h"

namespace {

using namespace Engine;
using Kiv::CameraMove;

// The engine is declared first, so it is built before the other members and destroyed after them.
// The sink is kept as a member because TearDown must remove the same instance that SetUp added;
// log messages counted by the tests depend on it being registered.
struct CameraComponentsTest : ::testing::Test {
    Runtime engine;
    KivTest::LuaLogCapture log;
    std::shared_ptr<Kiv::EngineDebugger> sink =
        std::make_shared<Kiv::EngineDebugger>(Kiv::LogLevel::All);
    void SetUp() override { Kiv::Debugger::AddDebugger(sink); }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(sink);
        Input::Reset();
        SystemInfo::Reset();
        GL::ClearLog();
    }

    // The rotation is left at its default, so a test that needs a turned camera sets it on the
    // returned one.
    static std::shared_ptr<Camera> MakeCamera(const std::string& name, const Vector3& pos,
                                              float fov) {
        auto go = GameObject::Create(name);
        go->transform()->set_position(pos);
        auto cam = go->AddComponent<Camera>();
        cam->fieldOfView = fov;
        return cam;
    }
};

TEST_F(CameraComponentsTest, FlightToACameraBlendsAndSwitchesCameras) {
    auto from = MakeCamera("from", {0, 0, 0}, 40);
    auto to = MakeCamera("to", {10, 0, 0}, 60);
    to->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    auto move = GameObject::Create("mover")->AddComponent<CameraMove>();
    move->Init();
    move->fromCamera = from;
    move->toCamera = to;
    move->duation = 1;
    int finished = 0;
    move->finished = [&] { ++finished; };
    // The target camera does the flying: its own pose and field of view are remembered as the
    // goal, then it is put at the start camera's pose. That is why its position reads 0 here, not
    // 10.
    move->StartMove();
    // The flying camera starts at the start pose, and takes over from the start camera.
    EXPECT_FALSE(from->enabled());
    EXPECT_TRUE(to->enabled());
    EXPECT_EQ(to->transform()->position(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(to->fieldOfView, 40);

    // Two quarter steps make half of the 1 s flight: x = 5, field of view 40 + 20 / 2 = 50, yaw 90
    // / 2 = 45.
    engine.Step(0.25);
    engine.Step(0.25);
    EXPECT_NEAR(to->transform()->position().x, 5, 1e-4f);
    EXPECT_NEAR(to->fieldOfView, 50, 1e-4f);
    EXPECT_NEAR(to->transform()->eulerAngles().y, 45, 0.01f);
    engine.Step(0.5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(move->isStart);
    EXPECT_NEAR(to->transform()->position().x, 10, 1e-4f);
    EXPECT_FALSE(move->toCamera);  // forgotten at the end
    // A step past the end must not run the callback again.
    engine.Step(0.5);
    EXPECT_EQ(finished, 1);
}

TEST_F(CameraComponentsTest, FlightOfTheStartCameraItselfAndTheFailures) {
    auto cam = MakeCamera("only", {0, 0, 0}, 40);
    auto move = GameObject::Create("mover")->AddComponent<CameraMove>();
    move->Init();
    int finished = 0;
    move->finished = [&] { ++finished; };

    // No start camera: a warning, and the flight counts as finished.
    move->StartMove();
    EXPECT_EQ(log.Count("fromCamera == null"), 1);
    EXPECT_EQ(finished, 1);

    // No target at all: finished at once.
    move->fromCamera = cam;
    move->StartMove();
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(move->isStart);

    // A target by values flies the start camera itself; with isReset it stays on at the end.
    move->isReset = true;
    // With no second camera to fly, StartMove uses the start camera as toCamera, so it must stay
    // enabled during the flight instead of being switched off as in a flight between two cameras.
    move->SetTargetCamera(Vector3(0, 10, 0), Quaternion::identity(), 20);
    move->StartMove();
    EXPECT_EQ(move->toCamera.get(), cam.get());
    EXPECT_TRUE(cam->enabled());
    engine.Step(0.5);
    EXPECT_NEAR(cam->transform()->position().y, 5, 1e-4f);
    engine.Step(0.5);
    EXPECT_EQ(finished, 3);
    EXPECT_TRUE(cam->enabled());
    // The target field of view goes back to -1 at the end, so the 20 of this flight does not
    // linger into a later one.
    EXPECT_FLOAT_EQ(move->targetFiledView, -1);

    // A flight of no length ends at the target in its first frame instead of going NaN.
    move->duation = 0;
    move->SetTargetCamera(Vector3(0, 2, 0), Quaternion::identity(), 30);
    move->StartMove();
    // Zero time over zero duration would be 0 / 0. The step must still land on the target and run
    // the callback.
    engine.Step(0);
    EXPECT_EQ(finished, 4);
    EXPECT_NEAR(cam->transform()->position().y, 2, 1e-5f);

    // A null target is reported in the log instead of being dereferenced.
    move->SetTargetCamera(nullptr);
    EXPECT_EQ(log.Count("targetCamera为空"), 1);
}

// A sequence row is [from, to, duration], and a row without the third value gets a duration of 1.
// References name component ids and stand on the root before the children that declare those ids,
// so they can be resolved only once the whole tree is known.
TEST_F(CameraComponentsTest, TemplatesFillTheSequenceAndTheCameraReferences) {
    std::string error;
    auto t = Template::Parse(R"({"name": "rig", "components": [
        {"type": "Kiv.CameraMoveCon", "fields": {"nextDution": 0, "_cameraConDataList": [
            [{"ref": "a"}, {"ref": "b"}, 0.5], [{"ref": "b"}, {"ref": "a"}]]}},
        {"type": "Kiv.ScaleByCamera", "fields": {"mGameCamera": {"ref": "a"}}},
        {"type": "Kiv.CameraLine", "fields": {"lineColor": [1, 0, 0, 1]}}],
      "children": [
        {"name": "a", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "Engine.Camera", "id": "a"}]},
        {"name": "b", "transform": {"position": [4, 0, 0]},
         "components": [{"type": "Engine.Camera", "id": "b"},
                        {"type": "Kiv.CameraParamFollow", "fields": {"m_camera": {"ref": "a"}}}]}]})",
                             nullptr, &error);
    ASSERT_TRUE(t) << error;
    auto rig = Instantiate(*t);
    ASSERT_TRUE(rig);
    auto* a = rig->transform()->Find("a")->gameObject()->GetComponent<Camera>().get();
    auto* b = rig->transform()->Find("b")->gameObject()->GetComponent<Camera>().get();
    auto con = rig->GetComponent<Kiv::CameraMoveCon>();
    ASSERT_EQ(con->cameraConDataList().size(), 2u);
    EXPECT_EQ(con->cameraConDataList()[0].fromCamera.get(), a);
    EXPECT_EQ(con->cameraConDataList()[0].toCamera.get(), b);
    EXPECT_FLOAT_EQ(con->cameraConDataList()[0].duation, 0.5f);
    EXPECT_EQ(con->cameraConDataList()[1].toCamera.get(), a);
    EXPECT_FLOAT_EQ(con->cameraConDataList()[1].duation, 1);
    EXPECT_EQ(rig->GetComponent<Kiv::ScaleByCamera>()->mGameCamera.get(), a);
    EXPECT_EQ(rig->GetComponent<Kiv::CameraLine>()->lineColor, Color(1, 0, 0, 1));
    auto follow = b->gameObject()->GetComponent<Kiv::CameraParamFollow>();
    EXPECT_EQ(follow->m_camera.get(), a);

    // The loaded sequence plays: a to b in 0.5 s, then back in 1 s.
    con->PlayerAll();
    EXPECT_TRUE(con->IsPlayAll());
    engine.Step(0.5);
    EXPECT_EQ(con->index, 1);
    engine.Step(1);
    EXPECT_FALSE(con->IsPlayAll());
}

TEST_F(CameraComponentsTest, SequenceSkipsEntriesWithoutCamerasAndWaitsBetweenFlights) {
    auto a = MakeCamera("a", {0, 0, 0}, 40);
    auto b = MakeCamera("b", {1, 0, 0}, 40);
    auto c = MakeCamera("c", {2, 0, 0}, 40);
    auto d = MakeCamera("d", {3, 0, 0}, 40);
    auto con = GameObject::Create("seq")->AddComponent<Kiv::CameraMoveCon>();
    ASSERT_TRUE(con->cameraMove());
    con->nextDution = 0.5f;
    // The middle entry has no target and must be passed over without using up flight time or a
    // wait of its own.
    con->cameraConDataList() = {{a, b, 0.5f}, {b, nullptr, 0.5f}, {c, d, 0.5f}};
    con->PlayerAll();
    EXPECT_TRUE(con->IsPlayAll());
    EXPECT_TRUE(con->IsPlay());
    // Starting the sequence switches off the cameras of its entries, including those of later
    // ones, and leaves on just the one in flight.
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(d->enabled());
    EXPECT_TRUE(b->enabled());  // flying

    engine.Step(0.5);  // entry 0 lands; entry 1 lacks a target: the wait is for entry 2
    EXPECT_FALSE(con->IsPlay());
    EXPECT_EQ(con->index, 2);
    // The two quarter steps add up to the 0.5 s wait. Halfway through it nothing flies yet.
    engine.Step(0.25);
    EXPECT_FALSE(con->IsPlay());
    engine.Step(0.25);
    EXPECT_TRUE(con->IsPlay());
    EXPECT_TRUE(d->enabled());
    EXPECT_FALSE(c->enabled());
    // The flying camera d starts from c's place, x = 2, not from its own x = 3.
    EXPECT_EQ(d->transform()->position(), Vector3(2, 0, 0));

    // The end of the last flight rewinds the index and enables the listed cameras again, so the
    // sequence leaves none of them dark and can be played anew.
    engine.Step(0.5);
    EXPECT_FALSE(con->IsPlayAll());
    EXPECT_EQ(con->index, 0);
    for (auto* cam : {a.get(), b.get(), c.get(), d.get()}) EXPECT_TRUE(cam->enabled());

    // An empty list does nothing.
    auto empty = GameObject::Create("empty")->AddComponent<Kiv::CameraMoveCon>();
    // There is no entry to start from, so the playing flag must stay off, or the sequence would
    // never end.
    empty->PlayerAll();
    EXPECT_FALSE(empty->IsPlayAll());
}

// This component moves the camera it sits on, from wherever that camera is when StartAnimate is
// called. There is no second camera and no switching.
TEST_F(CameraComponentsTest, OwnCameraFlightEndsOnceWithItsCallback) {
    auto cam = MakeCamera("cam", {0, 0, 0}, 60);
    auto anim = cam->gameObject()->AddComponent<Kiv::CameraMoveAnimate>();
    anim->targetPosition = {0, 0, 8};
    anim->targetRot = Quaternion::Euler(0, 90, 0);
    anim->targetFieldOfView = 20;
    std::vector<size_t> calls;
    anim->SetAnimateEndBack([&](const std::vector<Value>& args) { calls.push_back(args.size()); });
    anim->StartAnimate(1);
    EXPECT_TRUE(anim->IsStartAnimate());
    // A quarter of the way, blended linearly: z = 8 / 4 = 2, field of view 60 - 40 / 4 = 50, yaw
    // 90 / 4 = 22.5.
    engine.Step(0.25);
    EXPECT_NEAR(cam->transform()->position().z, 2, 1e-4f);
    EXPECT_NEAR(cam->fieldOfView, 50, 1e-4f);
    EXPECT_NEAR(cam->transform()->eulerAngles().y, 22.5f, 0.01f);
    // The steps sum to 1.25 s for a 1 s flight. Without the clamp the camera could overshoot its
    // target.
    engine.Step(0.5);
    engine.Step(0.5);  // clamped to the duration: ends exactly at the target
    EXPECT_FALSE(anim->IsStartAnimate());
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 0, 8));
    // One entry of 0 means that the callback ran once and got no arguments.
    EXPECT_EQ(calls, (std::vector<size_t>{0}));

    // No duration: at the target at once.
    anim->targetPosition = {1, 1, 1};
    // A zero duration finishes inside the call, callback included, so no engine step is needed.
    anim->StartAnimate(0);
    EXPECT_EQ(cam->transform()->position(), Vector3(1, 1, 1));
    EXPECT_EQ(calls.size(), 2u);
    // The held pointer can still be called after Destroy, but the end callback no longer runs: the
    // count stays at 2.
    anim->Destroy();
    anim->StartAnimate(0);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CameraComponentsTest, ShakeRelayAndFieldOfViewFollower) {
    auto model = GameObject::Create("model");
    // Get adds the component on first use and returns the same one afterwards, so callbacks set
    // through one caller are seen by the next.
    auto caller = Kiv::CamEventCaller::Get(model.get());
    EXPECT_EQ(Kiv::CamEventCaller::Get(model.get()), caller);
    std::vector<std::vector<Value>> shakes, byBuilding;
    caller->shakeMethod = [&](const std::vector<Value>& a) { shakes.push_back(a); };
    caller->shakeByBuildingMethod = [&](const std::vector<Value>& a) { byBuilding.push_back(a); };
    // Shake ids of zero or below are dropped before the callback. Of the four calls only 2 and 5
    // arrive, the latter through the message found by method name.
    caller->CallCamShake(0);
    caller->CallCamShake(-3);
    caller->CallCamShake(2);
    model->SendMessage("CallCamShake", Value(5));  // as an animation event reaches it
    ASSERT_EQ(shakes.size(), 2u);
    EXPECT_EQ(shakes[0], (std::vector<Value>{Value(2)}));
    EXPECT_EQ(shakes[1], (std::vector<Value>{Value(5)}));
    caller->CallCamShakeByBuilding("1001", 3);
    ASSERT_EQ(byBuilding.size(), 1u);
    EXPECT_EQ(byBuilding[0], (std::vector<Value>{Value("1001"), Value(3)}));

    auto main = MakeCamera("main", {0, 0, 0}, 35);
    auto ui = MakeCamera("ui", {0, 0, 0}, 60);
    auto follow = ui->gameObject()->AddComponent<Kiv::CameraParamFollow>();
    // Without a camera to follow, the component leaves its own camera's 60 alone.
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(ui->fieldOfView, 60);  // nothing to follow
    follow->m_camera = main;
    // The value is changed after the link is made, which shows that the follower reads it during
    // the step and does not copy it once at assignment.
    main->fieldOfView = 25;
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(ui->fieldOfView, 25);
}

TEST_F(CameraComponentsTest, ScaleFollowsTheDistanceToTheCamera) {
    auto cam = MakeCamera("MainCamera", {0, 0, 0}, 60);
    // The tag is what makes this camera the main one, the fallback while mGameCamera is unset.
    cam->gameObject()->set_tag("MainCamera");
    auto marker = GameObject::Create("marker");
    // The scale is distance over mDist. At 36 it is 2, so the default reference is 18; the nearer
    // camera, 9 away, then gives 9 / 18 = 0.5.
    marker->transform()->set_position({0, 0, 36});
    auto s = marker->AddComponent<Kiv::ScaleByCamera>();
    engine.Step(0.1);  // the main camera when none is set
    EXPECT_EQ(marker->transform()->localScale(), Vector3(2, 2, 2));
    auto near = MakeCamera("near", {0, 0, 27}, 60);
    s->mGameCamera = near;
    engine.Step(0.1);
    EXPECT_NEAR(marker->transform()->localScale().x, 0.5f, 1e-5f);
    // A zero reference would mean a division by zero, so the last scale of 0.5 is kept.
    s->mDist = 0;  // no reference distance: the scale is left alone
    engine.Step(0.1);
    EXPECT_NEAR(marker->transform()->localScale().x, 0.5f, 1e-5f);
}

TEST_F(CameraComponentsTest, OutlineMeetsTheWaterOrThePlaneBelow) {
    auto cam = MakeCamera("MainCamera", {0, 20, 0}, 60);
    cam->gameObject()->set_tag("MainCamera");
    cam->transform()->set_rotation(Quaternion::Euler(90, 0, 0));  // straight down
    cam->set_aspect(2);
    auto line = cam->gameObject()->AddComponent<Kiv::CameraLine>();
    line->lineColor = Color(1, 0, 0, 1);
    engine.Step(0.1);
    // The corners lie 20 in front of the camera: on the plane y = 0 whether hit or not.
    float h = std::tan(30 * Mathf::Deg2Rad) * 20, w = h * 2;
    EXPECT_NEAR(line->GetCameraWidth(), w, 1e-3f);
    EXPECT_NEAR(line->GetCameraHeight(), h, 1e-3f);
    for (const auto& p : line->points()) EXPECT_NEAR(p.y, 0, 1e-4f);

    // Water at y = 5 under part of the view is hit; a box on another layer is not.
    auto water = GameObject::Create("water");
    water->set_layer(LayerMask::NameToLayer("Water"));
    // The water covers x from -100 to 0, so just the left corners are above it, and its 0.1
    // thickness puts the surface at 5.05. The roof lies between camera and water: a ray without
    // the layer filter would stop there at 10.05.
    water->transform()->set_position({-50, 5, 0});
    water->AddComponent<BoxCollider>()->size = {100, 0.1f, 200};
    auto roof = GameObject::Create("roof");
    roof->transform()->set_position({0, 10, 0});
    roof->AddComponent<BoxCollider>()->size = {200, 0.1f, 200};
    engine.Step(0.1);
    EXPECT_NEAR(line->points()[0].y, 5.05f, 1e-3f);  // left corners over the water
    EXPECT_NEAR(line->points()[2].y, 5.05f, 1e-3f);
    // The right corner's ray passes beside the water and falls back to the plane y = 0.
    EXPECT_NEAR(line->points()[1].y, 0, 1e-4f);

    // The lines are drawn while the camera renders, one quad for each of the four edges. The
    // points come from the last step, so Render must follow it.
    cam->Render();
    ASSERT_EQ(GL::quads().size(), 4u);
    EXPECT_EQ(GL::quads()[0].material->shader->name(), "Lines/Colored Blended");
    EXPECT_EQ(GL::quads()[0].color.r, 1);
    const auto& top = GL::quads()[0].vertices;  // along 0-1, widened towards -z
    EXPECT_EQ(top[0], line->points()[0]);
    EXPECT_EQ(top[1], line->points()[1]);
    // The first two vertices are the edge itself and the other two are moved 0.8 in z, which gives
    // the line its width on the ground.
    EXPECT_NEAR(top[2].z, line->points()[1].z - 0.8f, 1e-5f);
}

// The component sits on the water object, not on a camera. A camera that renders the water is
// asked for depth at that moment, so several cameras can be served by one component.
TEST_F(CameraComponentsTest, DepthTextureAskedOnlyWhereImageEffectsRun) {
    auto cam = MakeCamera("cam", {0, 0, 0}, 60);
    auto shader = std::make_shared<Shader>("Kiv/Test/Depth");
    auto mat = std::make_shared<Material>();
    mat->shader = shader;
    auto go = GameObject::Create("water");
    auto r = go->AddComponent<MeshRenderer>();
    go->AddComponent<Kiv::CameraDepthTexture>();
    cam->Render();
    EXPECT_EQ(cam->depthTextureMode, DepthTextureNone);  // no material yet
    r->sharedMaterials = {mat};
    cam->Render();
    // The mode is a set of flags, so just the depth bit is tested.
    EXPECT_EQ(cam->depthTextureMode & DepthTextureDepth, DepthTextureDepth);
    EXPECT_EQ(shader->maximumLOD, 200);
    // A fresh camera is needed because the first one already carries the depth flag. The shader is
    // shared, so its LOD limit drops from 200 to 100 once image effects are unsupported.
    auto other = MakeCamera("other", {0, 0, 0}, 60);
    SystemInfo::SetSupportsImageEffects(false);
    other->Render();
    EXPECT_EQ(other->depthTextureMode, DepthTextureNone);
    EXPECT_EQ(shader->maximumLOD, 100);
}

// The state is 1 while swaying out, 2 while springing and 3 while returning to rest. The limits
// are offsets from the rest tilt of 30, so the sway ends at 30 + 10 = 40 one way and 30 - 5 = 25
// the other.
TEST_F(CameraComponentsTest, TiltSwaysTheCameraAndSpringsBack) {
    auto cam = MakeCamera("cam", {0, 0, 0}, 60);
    cam->transform()->set_rotation(Quaternion::Euler(30, 0, 0));
    auto g = cam->gameObject()->AddComponent<Kiv::GravityCamera>();
    g->rotaMaxX = 10;
    g->rotaMinX = 5;
    auto x = [&] { return cam->transform()->eulerAngles().x; };
    // Held tilted (dirX = 1): it sways to rest + 10, then, tilted beyond the scope, springs to
    // the sway angles x 0.7 (28), then back to the rest tilt.
    Input::SetAcceleration({0, 1, 0});
    engine.Step(0.1);
    // The step covers 0.1 x 2 = 0.2 of the 10 degrees to go: 30 + 2 = 32.
    EXPECT_NEAR(x(), 32, 0.05f);  // a fifth of the way (dt x speed)
    float highest = 0;
    // The peak is read before a step, while the sway is still on. The cap of 100 steps keeps a
    // sway that never turns from hanging the test; the assertion after the loop then catches it.
    for (int i = 0; i < 100 && g->state != 2; ++i) {
        highest = std::max(highest, x());
        engine.Step(0.1);
    }
    ASSERT_EQ(g->state, 2);
    EXPECT_NEAR(highest, 40, 0.2f);
    for (int i = 0; i < 200 && g->state != 3; ++i) engine.Step(0.1);
    ASSERT_EQ(g->state, 3);
    // The spring goes past rest: 40 x 0.7 = 28, two degrees below the 30 it settles at.
    EXPECT_NEAR(x(), 28, 0.2f);
    for (int i = 0; i < 200; ++i) engine.Step(0.1);
    EXPECT_NEAR(x(), 30, 0.01f);

    // A change within delicacy does not start a new sway.
    Input::SetAcceleration({0, 0.95f / 1.8f, 0});
    engine.Step(0.1);
    EXPECT_EQ(g->state, 3);
    EXPECT_NEAR(x(), 30, 0.01f);
    // The other way sways by the other limit.
    Input::SetAcceleration({0, -1, 0});
    // A tilt to the other side is a large enough change to leave the resting state 3 and start a
    // new sway in that very step.
    engine.Step(0.1);
    EXPECT_EQ(g->state, 1);
    float lowest = 90;
    for (int i = 0; i < 100 && g->state == 1; ++i) {
        lowest = std::min(lowest, x());
        engine.Step(0.1);
    }
    EXPECT_NEAR(lowest, 25, 0.2f);
}

TEST_F(CameraComponentsTest, TiltShiftsTheFrozenBlurOffset) {
    auto cam = MakeCamera("cam", {0, 0, 0}, 60);
    auto blur = cam->gameObject()->AddComponent<Kiv::GaussianBlurEx>();
    blur->scale = 2;  // |1 - 1/2| / 2 = 0.25, capped by border 0.2
    auto g = cam->gameObject()->AddComponent<Kiv::GravityCamera2>();
    // Full tilt in x shifts the offset by the whole allowed amount, here the border of 0.2 because
    // 0.25 exceeds it.
    Input::SetAcceleration({1, -1, 0});  // dirX 1, dirY 0
    engine.Step(0.1);
    EXPECT_NEAR(blur->offset.x, 0.2f, 1e-6f);
    EXPECT_NEAR(blur->offset.y, -0.2f, 1e-6f);
    // The smaller scale gives |1 - 1 / 1.25| / 2 = 0.1, which is under the border and is used as
    // it is. With reverse on, a tilt of -1 in x gives +0.1, where without it the sign would follow
    // the tilt. A level device gives 0 in between.
    g->reverse = true;
    blur->scale = 1.25f;  // 0.1
    Input::SetAcceleration({0, 0, 0});
    engine.Step(0.1);
    EXPECT_NEAR(blur->offset.x, 0, 1e-6f);
    Input::SetAcceleration({-1, 0, 0});
    engine.Step(0.1);
    EXPECT_NEAR(blur->offset.x, 0.1f, 1e-6f);
}

}  // namespace
