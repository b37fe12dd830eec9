// The scroll view: dragging the content inside its viewport, the elastic pull past an edge and
// its spring back, clamping, inertia, the wheel, normalized positions and the change event.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

using namespace Engine;

// A 200x200 view at the screen centre with a 200x600 content hanging from its top edge.
struct ScrollRectTest : ::testing::Test {
    Runtime engine;
    EventSystem* events = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> changes;

    void SetUp() override {
        Screen::SetResolution(1280, 720);
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>().get();
        auto canvas = RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        auto view = RectTransform::CreateGameObject("View", canvas->transform());
        RectTransform::Of(view.get())->set_sizeDelta({200, 200});
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>().get();
        auto c = RectTransform::CreateGameObject("Content", view->transform());
        content = RectTransform::Of(c.get());
        content->set_anchorMin({0.5f, 1});
        content->set_anchorMax({0.5f, 1});
        content->set_pivot({0.5f, 1});
        content->set_sizeDelta({200, 600});
        content->set_anchoredPosition({0, 0});
        scroll->content = WeakRef<RectTransform>(content);
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](Vector2 v) { changes.push_back(v); });
        engine.Step(0.02);
    }
    // Press, cross the drag threshold, then drag dy pixels further (up is positive).
    void Drag(float dy) {
        float start = dy < 0 ? -20.0f : 20.0f;
        events->PointerDown(-1, {640, 360});
        events->PointerMove(-1, {640, 360 + start});
        events->PointerMove(-1, {640, 360 + start + dy});
    }
    void Release() { events->PointerUp(-1, events->GetPointerData(-1)->position); }
    float Y() const { return content->anchoredPosition().y; }
};

TEST_F(ScrollRectTest, DraggingWithinTheContent) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // at the top
    Drag(100);
    EXPECT_TRUE(scroll->dragging());
    EXPECT_FLOAT_EQ(Y(), 100);
    Release();
    EXPECT_FALSE(scroll->dragging());
    scroll->StopMovement();
    engine.Step(0.02);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
    ASSERT_FALSE(changes.empty());
    EXPECT_FLOAT_EQ(changes.back().y, 0.75f);

    scroll->set_verticalNormalizedPosition(0);  // bottom edges meet
    EXPECT_FLOAT_EQ(Y(), 400);
    scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(Y(), 200);

    // The wheel: up moves the content down.
    PointerEventData wheel;
    wheel.scrollDelta = {0, 30};
    scroll->OnScroll(wheel);
    EXPECT_FLOAT_EQ(Y(), 170);
}

TEST_F(ScrollRectTest, ElasticPullSpringsBackAndClampedStops) {
    Drag(-100);                         // pull the top edge down past the view's top
    EXPECT_NEAR(Y(), -43.137f, 1e-2f);  // rubber band: less than the 100 dragged
    Release();
    for (int i = 0; i < 60; ++i) engine.Step(0.02);
    EXPECT_NEAR(Y(), 0, 0.5f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());

    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag(-100);
    EXPECT_NEAR(Y(), 0, 1e-3f);
    Release();
    Drag(1000);  // past the bottom end
    EXPECT_NEAR(Y(), 400, 1e-3f);
    Release();

    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    Drag(-100);
    EXPECT_NEAR(Y(), 300, 1e-3f);
    Release();
}

TEST_F(ScrollRectTest, InertiaCoastsAndSlows) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->set_velocity({0, 500});
    engine.Step(0.1);
    EXPECT_GT(Y(), 0);
    EXPECT_LT(scroll->velocity().y, 500);
    for (int i = 0; i < 100; ++i) engine.Step(0.1);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());  // slowed to a stop
    EXPECT_LE(Y(), 400);                             // clamped at the end
    float rest = Y();
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(Y(), rest);

    scroll->inertia = false;
    scroll->set_velocity({0, -500});
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(Y(), rest);  // no coasting without inertia
}

}  // namespace
