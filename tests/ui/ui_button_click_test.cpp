// The shrinking button and the plain click handler, clicked through the event system.
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/PointerClickHandler.h"
#include "ui/UIButton.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;

// Sends pointer presses and releases at a fixed point of a known layout and checks which callbacks
// run. The fixture sets the screen size first, then builds the event system, the canvas and one
// target whose centre is (150,150). A test adds the component under test to that target and clicks
// it, so the event system's hit test and dispatch are exercised along with the component. Press
// and release are also sent apart where the state in between matters.
struct UiClickTest : ::testing::Test {
    Engine::Runtime engine;
    std::shared_ptr<Engine::EventSystem> events;
    std::shared_ptr<Engine::GameObject> canvas, target;

    void SetUp() override {
        Engine::Screen::SetResolution(1280, 720);
        events = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        canvas = Engine::RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        // An image covering (100,100)-(200,200) on the unscaled canvas.
        target = Engine::RectTransform::CreateGameObject("BtnC_Target", canvas->transform());
        auto* rt = Engine::RectTransform::Of(target.get());
        // With both anchors and the pivot at zero, the size delta is the full size and the
        // position is the lower left corner.
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_sizeDelta({100, 100});
        rt->set_position({100, 100, 0});
        target->AddComponent<Engine::Image>();
    }
    void Click(Engine::PointerButton button = Engine::PointerButton::Left) {
        // The button is named at the press; the release is matched to it by the pointer id, -1.
        events->PointerDown(-1, {150, 150}, button);
        events->PointerUp(-1, {150, 150});
    }
};

TEST_F(UiClickTest, ButtonClicksWithThePrimaryButtonOnlyAndShrinksWhilePressed) {
    auto button = target->AddComponent<Kiv::UIButton>();
    EXPECT_EQ(button->transition, Engine::Selectable::Transition::None);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Click();
    EXPECT_EQ(clicks, 1);
    Click(Engine::PointerButton::Right);
    EXPECT_EQ(clicks, 1) << "the right button does not click";

    // Press and release are split here to read the scale in between. The pair still counts as a
    // click, which brings the total to 2.
    events->PointerDown(-1, {150, 150});
    EXPECT_EQ(target->transform()->localScale(), Vector3(0.95f, 0.95f, 0.95f));
    events->PointerUp(-1, {150, 150});
    EXPECT_EQ(target->transform()->localScale(), Vector3(1, 1, 1))
        << "highlighted (still hovered) shows full size";
    EXPECT_EQ(clicks, 2);

    // Handlers are replaced as the boot panels do it; a disabled button does not click.
    button->onClick.RemoveAllListeners();
    int other = 0;
    button->onClick.AddListener([&] { ++other; });
    button->set_interactable(false);
    Click();
    // Press clicks from code without a pointer, and it has to respect the disabled state just as a
    // real click does.
    button->Press();
    EXPECT_EQ(other, 0);
    button->set_interactable(true);
    button->Press();
    EXPECT_EQ(other, 1);
    // The first listener was removed, so its count stays at 2 while the new one gets the click.
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiClickTest, PointerClickHandlerIsAddedOnceAndDropsItsCallbackWhenDestroyed) {
    EXPECT_EQ(Kiv::PointerClickHandler::Get(nullptr), nullptr);
    auto* handler = Kiv::PointerClickHandler::Get(target.get());
    ASSERT_NE(handler, nullptr);
    // A second Get returns the existing component, so a callback set through one pointer is seen
    // through the other.
    EXPECT_EQ(Kiv::PointerClickHandler::Get(target.get()), handler);
    EXPECT_EQ(target->GetComponents<Kiv::PointerClickHandler>().size(), 1u);

    std::vector<Vector2> seen;
    handler->onPointerClick = [&](Engine::PointerEventData* e) { seen.push_back(e->position); };
    Click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Vector2(150, 150));

    // The shared pointer keeps the component's memory alive past its destruction, so its callback
    // can still be read. The callback must be empty by then, as it captures a local of this test
    // by reference.
    auto keep = target->GetComponent<Kiv::PointerClickHandler>();
    Engine::DestroyImmediate(keep.get());
    EXPECT_FALSE(keep->onPointerClick);
    Click();
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
