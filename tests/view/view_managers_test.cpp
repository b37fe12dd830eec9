// The input manager's click flag and gesture settings, the quality switch of models and the
// batching facade.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/DragRecognizer.h"
#include "engine/input/ScreenRaycaster.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "util/Util.h"
#include "view/InputManager.h"
#include "view/MeshBatchManager.h"
#include "view/ObjectQuality.h"

namespace {

using namespace Engine;

// The runtime is made anew for each test. The tests depend on that, as they read managers through
// a static Instance() that must start out null.
struct ViewManagersTest : ::testing::Test {
    Runtime engine;
};

TEST_F(ViewManagersTest, InputManagerFlagAndGestureSettings) {
    EXPECT_EQ(Kiv::InputManager::Instance(), nullptr);
    auto go = GameObject::Create("InputManager");
    auto input = go->AddComponent<Kiv::InputManager>();
    EXPECT_EQ(Kiv::InputManager::Instance(), input.get());
    EXPECT_EQ(input->dragFingerIndex, -1);
    input->MarkDealClickEvent();
    input->MarkDealClickEvent();  // twice is harmless
    EXPECT_TRUE(input->HasDealClickEvent());
    // The click flag lasts until the next frame: one step clears it, however often it was set.
    engine.Step(0.02);
    EXPECT_FALSE(input->HasDealClickEvent());

    // The screen ray caster ignores "Ignore Raycast" and takes more cameras.
    auto raycaster = go->GetComponent<ScreenRaycaster>();
    // The test never adds a ray caster, so adding the input manager must have brought it along.
    ASSERT_TRUE(raycaster);
    // The mask has one bit per layer: 1 << 2 is the bit of layer 2, the layer the box is moved to
    // below.
    EXPECT_EQ(raycaster->ignoreLayerMask, 1 << 2);
    auto camGo = GameObject::Create("Cam");
    // A raw pointer is enough here, because camGo stays alive to the end of the test, past the
    // last use of the camera.
    auto* cam = camGo->AddComponent<Camera>().get();
    Kiv::Util::AddScreenRaycasterCamera(cam);
    ASSERT_EQ(raycaster->cameras.size(), 1u);
    auto box = GameObject::Create("Box");
    box->transform()->set_position({0, 0, 10});
    box->AddComponent<BoxCollider>();
    EXPECT_EQ(raycaster->Raycast({640, 360}), box.get());
    // The box has not moved and the ray is the same, so it is the layer alone that turns the hit
    // into a miss.
    box->set_layer(2);
    EXPECT_EQ(raycaster->Raycast({640, 360}), nullptr);

    auto gm = GameObject::Create("GameManager");
    auto drag = gm->AddComponent<DragRecognizer>();
    Kiv::Util::SetMoveTolerance(12);
    EXPECT_FLOAT_EQ(drag->moveTolerance, 12);

    // Immediate destruction clears the static instance at once, with no frame in between.
    DestroyImmediate(go.get());
    EXPECT_EQ(Kiv::InputManager::Instance(), nullptr);
    Kiv::Util::AddScreenRaycasterCamera(cam);  // no input manager: nothing to do
}

TEST_F(ViewManagersTest, QualitySwitchIgnoresAnEqualValue) {
    auto model = GameObject::Create("model");
    auto detail = GameObject::Create("detail");
    detail->transform()->SetParent(model->transform());
    auto q = model->AddComponent<Kiv::ObjectQuality>();
    q->_hightQualitys.emplace_back(detail);
    // This first call takes effect although equal values are ignored, so the quality must start
    // out high. The message reaches the component by its method name.
    model->BroadcastMessage("SetQuality", Value(false));
    EXPECT_FALSE(q->_isHight);
    EXPECT_FALSE(detail->activeSelf());
    // Showing the object by hand makes the next call observable: if the equal value were applied
    // again, it would hide the object.
    detail->SetActive(true);                              // someone shows it again
    model->BroadcastMessage("SetQuality", Value(false));  // equal: nothing
    EXPECT_TRUE(detail->activeSelf());
    model->SendMessage("SetQuality", Value(true));
    EXPECT_TRUE(q->_isHight);
    // The list still has its entry for the destroyed object, so the switch below has to pass over
    // it.
    DestroyImmediate(detail.get());
    q->SetQuality(false);  // a listed object that is gone is skipped
    EXPECT_FALSE(q->_isHight);
}

TEST_F(ViewManagersTest, BatchingLeavesObjectsAlone) {
    auto go = GameObject::Create("MeshBatchManager");
    auto batch = go->AddComponent<Kiv::MeshBatchManager>();
    EXPECT_EQ(Kiv::MeshBatchManager::Instance(), batch.get());
    auto model = GameObject::Create("model");
    // The calls run through a whole cycle of adding, pausing, resuming, deleting and clearing. The
    // checks afterwards show that the model's active state, layer and component list are as they
    // were when it was created.
    batch->AddBatch(model.get(), 3);
    batch->PauseBatch(model.get());
    batch->ResumeBatch(model.get());
    batch->DelBatch(model.get());
    batch->ClearAll();
    EXPECT_TRUE(batch->batches().empty());
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(model->layer(), 0);
    EXPECT_EQ(model->components().size(), 1u);
}

}  // namespace
