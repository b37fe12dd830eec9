// UI elements over world points, on real cameras and a real camera-space canvas: where the
// follower puts the element for targets on screen, behind the camera and past each edge (with
// the edge marker's parts), how it scales with distance, when it starts, and the canvas box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "WorldUIFixture.h"
#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "ui/UISpriteChange.h"
#include "world/ui/UIFollowTarget.h"
#include "world/ui/UIFollowUI.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Kiv::UIFollowTarget;

struct FollowTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    std::unique_ptr<KivTest::WorldUIScene> scene;
    std::shared_ptr<KivTest::LogLines> log;

    void SetUp() override {
        log = KivTest::LogLines::Install();
        scene = std::make_unique<KivTest::WorldUIScene>();
    }
    void TearDown() override {
        scene.reset();
        runtime.reset();
        KivTest::LogLines::Remove(log);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime->Step(0.02);
    }
};

void ExpectNear(const Vector3& got, float x, float y, const std::string& what) {
    EXPECT_NEAR(got.x, x, 0.05f) << what;
    EXPECT_NEAR(got.y, y, 0.05f) << what;
}

// The target stays on the view axis at 18 units (so the distance factor is 1 with dist 18) and
// the offsets move the screen point: x = 640 + wPercent * 1280, y = 360 + hPercent * 720.
TEST_F(FollowTest, PlacesPinsAndScalesByTheTable) {
    struct Case {
        const char* what;
        Vector3 target;
        float dist, wPercent, hPercent;
        bool alwaysInScreen;
        Vector2 local;  // where the element ends up under the canvas
        bool pinned;
        Vector2 pivot;
        float scale;
        Vector3 offset{};
    };
    // A quarter of the view's width at 18 units: the offset point lands on screen x 960, which
    // drifts by 960 / 640 - 1; the distance is still the target's own.
    const float quarter = 18 * std::tan(3.14159265f / 6) * 16 / 9 / 2;
    // Pins: left 0.1, right 0.9, bottom 0.2, top 0.8; the element's own pivot is (0.5, 0.5).
    const Case cases[] = {
        {"centre", {0, 0, 18}, 18, 0, 0, false, {0, 0}, false, {0.5f, 0.5f}, 1.25f},
        {"twice dist", {0, 0, 36}, 18, 0, 0, false, {0, 0}, false, {0.5f, 0.5f}, 0.8f},
        {"nearer than dist", {0, 0, 9}, 18, 0, 0, false, {0, 0}, false, {0.5f, 0.5f}, 2.15f},
        // A bar raised by its height share: 0.042 of 720 pixels at distance factor 1.
        {"bar height", {0, 0, 32}, 32, 0, 0.042f, false, {0, 30.24f}, false, {0.5f, 0.5f}, 1.25f},
        // The screen point also drifts by (s / half screen - 1) times the factor.
        {"right of centre", {0, 0, 18}, 18, 0.25f, 0, false, {320, 0}, false, {0.5f, 0.5f}, 1.25f},
        {"offset point",
         {0, 0, 18},
         18,
         0,
         0,
         false,
         {320.5f, 0},
         false,
         {0.5f, 0.5f},
         1.25f,
         {quarter, 0, 0}},
        {"x 40 left of the margin",
         {0, 0, 18},
         18,
         -0.46875f,
         0,
         true,
         {-640, 0},
         true,
         {0.1f, 0.5f},
         0.9f},
        {"x 60 inside the margin",
         {0, 0, 18},
         18,
         -0.453125f,
         0,
         true,
         {-580, 0},
         false,
         {0.5f, 0.5f},
         1.25f},
        {"x 1290 past the right edge",
         {0, 0, 18},
         18,
         0.5078125f,
         0,
         true,
         {640, 0},
         true,
         {0.9f, 0.5f},
         0.9f},
        {"x 1290 free", {0, 0, 18}, 18, 0.5078125f, 0, false, {650, 0}, false, {0.5f, 0.5f}, 1.25f},
        {"below the screen",
         {0, 0, 18},
         18,
         0,
         -0.5078125f,
         true,
         {0, -360},
         true,
         {0.5f, 0.2f},
         0.9f},
        // The top margin is 720 / 25 = 28 pixels: 691.2 stays, 693 is pinned to 720.
        {"under the top margin",
         {0, 0, 18},
         18,
         0,
         0.46f,
         true,
         {0, 331.2f},
         false,
         {0.5f, 0.5f},
         1.25f},
        {"in the top margin", {0, 0, 18}, 18, 0, 0.4625f, true, {0, 360}, true, {0.5f, 0.8f}, 0.9f},
        {"corner", {0, 0, 18}, 18, 0.6f, 0.6f, true, {640, 360}, true, {0.9f, 0.8f}, 0.9f},
        // Behind the camera the screen point (640, 360) is negated before the offsets:
        // -640 - 2 and -360 - 2, pinned to the lower left corner.
        {"behind, pinned", {0, 0, -18}, 18, 0, 0, true, {-640, -360}, true, {0.1f, 0.2f}, 0.9f},
    };
    for (const Case& c : cases) {
        auto element = scene->Element("hp");
        auto* rect = Engine::RectTransform::Of(element.get());
        auto follow = element->GetComponent<UIFollowTarget>();
        follow->_dist = c.dist;
        follow->_w_percent = c.wPercent;
        follow->_h_percent = c.hPercent;
        follow->_isUpdateScale = true;
        follow->alwayInScreen = c.alwaysInScreen;
        follow->SetPivot(0.8f, 0.2f, 0.1f, 0.9f);
        follow->SetBoundScale(0.9f);
        follow->followOffset = c.offset;
        auto target = scene->Target("unit", c.target);
        follow->set_targetTran(target->transform());
        Step();
        ExpectNear(element->transform()->localPosition(), c.local.x, c.local.y, c.what);
        EXPECT_NEAR(rect->pivot().x, c.pivot.x, 1e-6f) << c.what;
        EXPECT_NEAR(rect->pivot().y, c.pivot.y, 1e-6f) << c.what;
        EXPECT_NEAR(element->transform()->localScale().x, c.scale, 1e-4f) << c.what;
        EXPECT_EQ(follow->_isUpdateScale, !c.pinned) << c.what;
        Engine::DestroyImmediate(element);
        Engine::DestroyImmediate(target);
    }
}

TEST_F(FollowTest, BehindTheCameraWithoutPinsMovesOnceThenStays) {
    auto element = scene->Element("hp");
    auto follow = element->GetComponent<UIFollowTarget>();
    auto target = scene->Target("unit", {0, 0, -18});
    follow->set_targetTran(target->transform());
    // (-642, -362) on the screen, far outside the canvas: the element was inside, so it goes.
    ExpectNear(element->transform()->localPosition(), -1282, -722, "first placement");
    element->transform()->set_localPosition({-1300, -722, 0});
    Step(2);
    ExpectNear(element->transform()->localPosition(), -1300, -722, "stays outside");
}

TEST_F(FollowTest, AnElementOutsideTheBoxWaitsUntilItsNewPlaceIsInside) {
    auto element = scene->Element("hp");
    auto follow = element->GetComponent<UIFollowTarget>();
    follow->_isUpdateScale = true;
    auto target = scene->Target("unit", {0, 0, 18});
    follow->_w_percent = -1.171875f;  // 1500 pixels left of the centre
    follow->set_targetTran(target->transform());
    ExpectNear(element->transform()->localPosition(), -1500, 0, "moved out once");

    follow->_w_percent = -1.25f;
    element->transform()->set_localScale({2, 2, 2});  // a move would set the scale again
    Step(3);
    ExpectNear(element->transform()->localPosition(), -1500, 0, "kept while outside");
    EXPECT_FLOAT_EQ(element->transform()->localScale().x, 2);

    follow->_w_percent = 0.25f;
    Step();
    ExpectNear(element->transform()->localPosition(), 320, 0, "back inside");
    EXPECT_FLOAT_EQ(element->transform()->localScale().x, 1.25f);
}

TEST_F(FollowTest, TheCanvasScaleAndTheScreenSizeCarryIntoTheCanvas) {
    // A 1920 by 1080 screen shows the same 1280 by 720 canvas, one canvas unit to 1.5 pixels.
    scene.reset();
    scene = std::make_unique<KivTest::WorldUIScene>(1920, 1080);
    auto element = scene->Element("hp");
    auto follow = element->GetComponent<UIFollowTarget>();
    auto target = scene->Target("unit", {0, 0, 18});
    follow->_w_percent = 0.25f;  // screen x 960 + 0.25 * 1920
    follow->set_targetTran(target->transform());
    EXPECT_FLOAT_EQ(UIFollowTarget::halfScreenWidth(), 960);
    ExpectNear(element->transform()->localPosition(), 320, 0, "scaled canvas");
}

TEST_F(FollowTest, StartsOnlyWhenBothCamerasAndTheTargetAreSet) {
    auto go = Engine::RectTransform::CreateGameObject("bar", scene->canvasTransform());
    auto follow = go->AddComponent<UIFollowTarget>();
    EXPECT_FALSE(follow->enabled());
    auto target = scene->Target("unit", {0, 0, 18});
    follow->_w_percent = 0.25f;

    // The target first: the follower stays off, and the cameras alone do not start it.
    follow->set_targetTran(target->transform());
    EXPECT_FALSE(follow->enabled());
    follow->set_gameCamera(scene->gameCamera.get());
    follow->set_uiCamera(scene->uiCamera.get());
    EXPECT_EQ(follow->uiCamera(), scene->uiCamera.get());
    Step();
    EXPECT_FALSE(follow->enabled());
    ExpectNear(go->transform()->localPosition(), 0, 0, "not started");

    // The target again: running, and placed at once.
    follow->set_targetTran(target->transform());
    EXPECT_TRUE(follow->enabled());
    ExpectNear(go->transform()->localPosition(), 320, 0, "placed at once");

    // Enabled again after a camera went: it switches itself off.
    follow->set_enabled(false);
    Engine::DestroyImmediate(scene->uiCameraObject);
    follow->set_enabled(true);
    EXPECT_FALSE(follow->enabled());
}

TEST_F(FollowTest, ANoneTargetIsReportedAndLeavesTheFollowerIdle) {
    auto element = scene->Element("hp_7");
    auto follow = element->GetComponent<UIFollowTarget>();
    auto target = scene->Target("unit", {0, 0, 18});
    follow->set_targetTran(target->transform());
    ASSERT_TRUE(follow->enabled());
    element->transform()->set_localPosition({5, 5, 0});

    follow->set_targetTran(nullptr);
    EXPECT_EQ(log->EngineCount(Engine::LogType::Assert, "hp_7"), 1);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "hp_7 UI Follow Target set null, "), 1);
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->targetTran(), nullptr);
    Step(2);
    ExpectNear(element->transform()->localPosition(), 5, 5, "idle");

    // A target destroyed under it reads as none as well.
    follow->set_targetTran(target->transform());
    Engine::DestroyImmediate(target);
    element->transform()->set_localPosition({7, 7, 0});
    Step();
    ExpectNear(element->transform()->localPosition(), 7, 7, "target gone");
}

TEST_F(FollowTest, AnElementWithoutAParentNeverMoves) {
    auto go = Engine::RectTransform::CreateGameObject("loose");
    auto follow = go->AddComponent<UIFollowTarget>();
    follow->set_gameCamera(scene->gameCamera.get());
    follow->set_uiCamera(scene->uiCamera.get());
    auto target = scene->Target("unit", {0, 0, 18});
    go->transform()->set_localPosition({3, 4, 0});
    follow->set_targetTran(target->transform());
    Step();
    EXPECT_FALSE(follow->UpdatePosition());
    ExpectNear(go->transform()->localPosition(), 3, 4, "no parent");
}

// The edge marker: background, arrow, icon and text parts swap as the element pins and unpins;
// a pinned element drops out of the pointer hit test and, low on the screen, sorts on top.
TEST_F(FollowTest, AnEdgeMarkerSwapsItsPartsAndStopsTakingPointers) {
    auto element = scene->Element("marker");
    auto follow = element->GetComponent<UIFollowTarget>();
    auto image = element->AddComponent<Engine::Image>();
    Engine::RectTransform::Of(element.get())->set_sizeDelta({100, 100});
    auto part = [&](const char* name) {
        return Engine::RectTransform::CreateGameObject(name, element->transform());
    };
    auto bg = part("bg");
    bg->AddComponent<Engine::Image>()->raycastTarget = false;
    auto switcher = bg->AddComponent<Kiv::UISpriteChange>();
    switcher->NormalSprite = std::make_shared<Engine::Sprite>();
    switcher->HighLightedSprite = std::make_shared<Engine::Sprite>();
    auto arrow = part("arrow"), icon = part("icon"), text = part("text");
    follow->SetBgObj("bg");
    follow->SetArrow("arrow");
    follow->SetTextObj("text");
    follow->SetIcon("Assets/UI/none.png", "icon");
    follow->SetArrow("missing");  // skipped: the arrow stays
    follow->SetOnTopPos(100);
    follow->alwayInScreen = true;
    auto eventsObject = Engine::GameObject::Create("EventSystem");
    auto events = eventsObject->AddComponent<Engine::EventSystem>();
    auto hits = [&](const Vector2& p) {
        std::vector<Engine::RaycastResult> results;
        events->RaycastAll(p, results);
        for (const auto& r : results)
            if (r.gameObject == element.get()) return true;
        return false;
    };

    auto target = scene->Target("unit", {0, 0, 18});
    follow->_w_percent = 0.25f;
    follow->set_targetTran(target->transform());
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_TRUE(text->activeSelf());
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(bg->GetComponent<Engine::Image>()->sprite, switcher->NormalSprite);
    ASSERT_TRUE(element->GetComponent<Engine::GraphicRaycaster>());
    EXPECT_TRUE(hits({960, 360}));
    EXPECT_FALSE(element->GetComponent<Engine::Canvas>()->overrideSorting());

    // Below the screen: pinned at the bottom edge, under the on-top height.
    follow->_h_percent = -0.6f;
    Step();
    ExpectNear(element->transform()->localPosition(), 320, -360, "pinned low");
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(text->activeSelf());
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(bg->GetComponent<Engine::Image>()->sprite, switcher->HighLightedSprite);
    EXPECT_FALSE(element->GetComponent<Engine::GraphicRaycaster>()->enabled());
    EXPECT_TRUE(element->GetComponent<Engine::Canvas>()->overrideSorting());
    EXPECT_FALSE(hits({960, 10}));

    // Back on screen: everything as before, and the element takes pointers again.
    follow->_h_percent = 0;
    Step();
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(bg->GetComponent<Engine::Image>()->sprite, switcher->NormalSprite);
    EXPECT_TRUE(hits({960, 360}));
    EXPECT_FALSE(element->GetComponent<Engine::Canvas>()->overrideSorting());

    follow->SetChildsVisible(false);
    EXPECT_FALSE(element->activeSelf());
}

TEST_F(FollowTest, TheCanvasSizeIsReadOnceAndNotBeforeTheCanvasExists) {
    scene->uiRoot->SetActive(false);
    auto early = Engine::RectTransform::CreateGameObject("early");
    early->AddComponent<UIFollowTarget>();
    EXPECT_FALSE(UIFollowTarget::canvasSizeRead());

    scene->uiRoot->SetActive(true);
    auto element = scene->Element("hp");
    EXPECT_TRUE(UIFollowTarget::canvasSizeRead());
    // Growing the canvas later changes nothing: 1500 pixels right stays outside the box of
    // 1280 / 2 + 200 read at first.
    Engine::RectTransform::Of(scene->canvasObject.get())->set_sizeDelta({4000, 4000});
    auto follow = element->GetComponent<UIFollowTarget>();
    element->transform()->set_localPosition({1400, 0, 0});
    follow->_w_percent = 1.171875f;
    follow->set_targetTran(scene->Target("unit", {0, 0, 18})->transform());
    ExpectNear(element->transform()->localPosition(), 1400, 0, "box read once");
}

TEST_F(FollowTest, UIFollowUIKeepsOverAnotherElementWithItsOffset) {
    auto anchor = Engine::RectTransform::CreateGameObject("anchor", scene->canvasTransform());
    auto panel = Engine::RectTransform::CreateGameObject("panel", scene->canvasTransform());
    auto follow = panel->AddComponent<Kiv::UIFollowUI>();
    anchor->transform()->set_localPosition({100, 50, 0});
    follow->SetFollowUi(anchor->transform());
    Step();
    ExpectNear(panel->transform()->localPosition(), 100, 50, "over the anchor");

    follow->SetOffset({10, -20});
    ExpectNear(panel->transform()->localPosition(), 110, 30, "offset applied at once");

    // It moves only when the anchor does.
    panel->transform()->set_localPosition({0, 0, 0});
    Step();
    ExpectNear(panel->transform()->localPosition(), 0, 0, "anchor still");
    anchor->transform()->set_localPosition({-200, 0, 0});
    Step();
    ExpectNear(panel->transform()->localPosition(), -190, -20, "anchor moved");
}

}  // namespace
