// The minimap on a screen-space canvas under a world camera looking straight down: presses
// mapped into the camera's view reach the press callback, drags only over the map itself,
// releases in screen pixels, and the fog colours are given to the material every frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "view/Empty4Raycast.h"
#include "view/Minimap.h"

namespace {

using namespace Engine;

struct MinimapTest : ::testing::Test {
    Runtime engine;
    std::shared_ptr<EventSystem> events;
    Kiv::Minimap* map = nullptr;
    std::vector<Vector2> downs, drags, ups;

    void SetUp() override {
        Screen::SetResolution(1280, 720);
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        // The world camera 50 above the origin, looking down: it sees x within about +-51 and
        // z within about +-29.
        auto cam = GameObject::Create("Main");
        cam->set_tag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform()->set_position({0, 50, 0});
        cam->transform()->set_localEulerAngles({90, 0, 0});
        auto canvas = RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        // The map's lower-left corner at (100, 100): local points run 0..238 by 0..236.
        auto go = RectTransform::CreateGameObject("Map", canvas->transform());
        auto* rt = RectTransform::Of(go.get());
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_sizeDelta({238, 236});
        rt->set_position({100, 100, 0});
        go->AddComponent<RawImage>();
        map = go->AddComponent<Kiv::Minimap>().get();
        map->mMat = std::make_shared<Material>();
        map->SetOnDownFunction([this](const Vector2& p) { downs.push_back(p); });
        map->SetOnDragFunction([this](const Vector2& p) { drags.push_back(p); });
        map->SetOnUpFunction([this](const Vector2& p) { ups.push_back(p); });
        engine.Step(0.02);  // Start finds the image and the cameras
    }
};

TEST_F(MinimapTest, PressesInsideTheWorldViewDragsOverTheMapAndReleases) {
    // The map's middle is the world origin, in view.
    events->PointerDown(-1, {219, 218});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_NEAR(downs[0].x, 119, 1e-3);
    EXPECT_NEAR(downs[0].y, 118, 1e-3);
    events->PointerMove(-1, {240, 218});
    events->PointerMove(-1, {400, 218});  // off the map: no drag step
    events->PointerUp(-1, {400, 218});
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_NEAR(drags[0].x, 140, 1e-3);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0], Vector2(400, 218));

    // The lower-left corner maps to (-30, 0, -30), beyond what the camera sees: nothing.
    events->PointerDown(-1, {101, 101});
    events->PointerUp(-1, {101, 101});
    EXPECT_EQ(downs.size(), 1u);
    EXPECT_EQ(ups.size(), 2u);
}

TEST_F(MinimapTest, TintsItsFogMaterialEveryFrameAndCatchesNothingWithoutCamera) {
    map->unexploredColor = Color(0.2f, 0.2f, 0.2f, 1);
    engine.Step(0.02);
    EXPECT_EQ(map->mMat->GetColor("_Unexplored"), (Material::Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(map->mMat->GetColor("_Explored"), (Material::Color{1, 1, 1, 1}));
    map->mMainCamera.reset();
    events->PointerDown(-1, {219, 218});
    EXPECT_TRUE(downs.empty());
}

// An invisible raycast target takes the pointer from what lies under it.
TEST_F(MinimapTest, AnEmptyRaycastTargetCoversTheMap) {
    auto cover = RectTransform::CreateGameObject("Cover", map->transform()->parent());
    auto* rt = RectTransform::Of(cover.get());
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_sizeDelta({500, 500});
    rt->set_position({0, 0, 0});
    cover->AddComponent<Kiv::Empty4Raycast>();
    events->PointerDown(-1, {219, 218});
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(events->IsPointerOverGameObject(-1));
}

}  // namespace
