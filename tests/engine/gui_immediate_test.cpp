// The immediate-mode GUI: drawers run once per frame while their owner is enabled, queued clicks
// and typed text reach the first control under them, scroll views clamp and place their content;
// and the keyboard's pressed-this-frame state.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/gui/GUI.h"
#include "engine/input/Input.h"

namespace {

using Engine::GUI;
using Engine::GUICommandKind;
using Engine::Rect;
using Engine::Vector2;

class Panel : public Engine::Behaviour {};

class GuiTest : public ::testing::Test {
protected:
    Engine::Runtime runtime;
    void TearDown() override {
        GUI::Reset();
        Engine::Input::Reset();
    }
};

TEST_F(GuiTest, DrawersRunOncePerFrameWhileTheirOwnerIsEnabled) {
    auto panel = Engine::GameObject::Create("Panel")->AddComponent<Panel>();
    int passes = 0;
    int id = GUI::AddDrawer(panel.get(), [&] {
        ++passes;
        GUI::Label(Rect(1, 2, 3, 4), "hello", {});
    });
    Engine::Step(0.1);
    Engine::Step(0.1);
    EXPECT_EQ(passes, 2);
    ASSERT_EQ(GUI::lastPass().size(), 1u);
    EXPECT_EQ(GUI::lastPass()[0].text, "hello");

    panel->set_enabled(false);
    Engine::Step(0.1);
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(GUI::lastPass().empty());
    panel->set_enabled(true);
    GUI::RemoveDrawer(id);
    Engine::Step(0.1);
    EXPECT_EQ(passes, 2);

    // A drawer that outlives its owner is skipped.
    GUI::AddDrawer(panel.get(), [&] { ++passes; });
    Engine::DestroyImmediate(panel->gameObject());
    Engine::Step(0.1);
    EXPECT_EQ(passes, 2);
}

TEST(GuiRuntimeTest, ALaterRuntimeGetsThePassAfterAnEarlierOneWentAwayWithADrawerLeft) {
    auto first = std::make_unique<Engine::Runtime>();
    Panel* gone = Engine::GameObject::Create("Gone")->AddComponent<Panel>().get();
    int left = GUI::AddDrawer(gone, [] {});  // still there when its runtime goes
    first->Step(0.1);
    first.reset();
    auto second = std::make_unique<Engine::Runtime>();
    auto panel = Engine::GameObject::Create("Panel")->AddComponent<Panel>();
    int passes = 0;
    GUI::AddDrawer(panel.get(), [&] {
        ++passes;
        GUI::Label(Rect(1, 2, 3, 4), "second", {});
    });
    second->Step(0.1);
    EXPECT_EQ(passes, 1);
    ASSERT_EQ(GUI::lastPass().size(), 1u);
    EXPECT_EQ(GUI::lastPass()[0].text, "second");
    GUI::RemoveDrawer(left);
    GUI::Reset();
}

TEST_F(GuiTest, AQueuedClickGoesToTheFirstButtonUnderItForOnePass) {
    auto panel = Engine::GameObject::Create("Panel")->AddComponent<Panel>();
    std::vector<std::string> clicked;
    GUI::AddDrawer(panel.get(), [&] {
        if (GUI::Button(Rect(0, 0, 100, 50), "a")) clicked.push_back("a");
        if (GUI::Button(Rect(50, 0, 100, 50), "b")) clicked.push_back("b");  // overlaps a
        if (GUI::Button(Rect(0, 100, 100, 50), "c")) clicked.push_back("c");
    });
    GUI::QueueClick(Vector2(75, 25));
    GUI::QueueClick(Vector2(10, 120));
    GUI::QueueClick(Vector2(500, 500));  // on nothing
    Engine::Step(0.1);
    EXPECT_EQ(clicked, (std::vector<std::string>{"a", "c"}));
    Engine::Step(0.1);  // the clicks were for one pass only
    EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(GuiTest, TextFieldsTakeTypedTextAndScrollViewsClampAndPlaceTheirContent) {
    auto panel = Engine::GameObject::Create("Panel")->AddComponent<Panel>();
    std::string text = "old";
    Vector2 scroll(0, 900);
    int inner = 0;
    GUI::AddDrawer(panel.get(), [&] {
        text = GUI::TextField(Rect(0, 0, 200, 20), text);
        scroll = GUI::BeginScrollView(Rect(0, 100, 300, 200), scroll, Rect(0, 0, 600, 500));
        if (GUI::Button(Rect(0, 300, 50, 20), "inner")) ++inner;
        GUI::EndScrollView();
    });
    Engine::Step(0.1);
    EXPECT_EQ(text, "old");
    EXPECT_EQ(scroll, Vector2(0, 300));  // content 500 high in a view 200 high

    GUI::QueueText(Vector2(10, 10), "typed");
    // Content (0, 300) sits at screen y 100 + 300 - 300 = 100.
    GUI::QueueClick(Vector2(10, 105));
    Engine::Step(0.1);
    EXPECT_EQ(text, "typed");
    EXPECT_EQ(inner, 1);

    scroll = Vector2(-50, -5);
    Engine::Step(0.1);
    EXPECT_EQ(scroll, Vector2(0, 0));
    // The button now lies below the view: a click there is outside the view and hits nothing.
    GUI::QueueClick(Vector2(10, 405));
    Engine::Step(0.1);
    EXPECT_EQ(inner, 1);
    auto begin = std::find_if(GUI::lastPass().begin(), GUI::lastPass().end(), [](const auto& c) {
        return c.kind == GUICommandKind::BeginScrollView;
    });
    ASSERT_NE(begin, GUI::lastPass().end());
    EXPECT_EQ(begin->content, Rect(0, 0, 600, 500));
}

TEST_F(GuiTest, ANestedScrollViewHitTestsWhereItLiesOnTheScreen) {
    auto panel = Engine::GameObject::Create("Panel")->AddComponent<Panel>();
    std::vector<std::string> clicked;
    GUI::AddDrawer(panel.get(), [&] {
        GUI::BeginScrollView(Rect(0, 100, 300, 200), Vector2(0, 300), Rect(0, 0, 600, 500));
        // At content y 300 of the outer view: on the screen from y 100 to 200.
        GUI::BeginScrollView(Rect(0, 300, 200, 100), Vector2(0, 50), Rect(0, 0, 200, 400));
        if (GUI::Button(Rect(0, 60, 50, 20), "shown")) clicked.push_back("shown");       // y 110
        if (GUI::Button(Rect(0, 200, 50, 20), "clipped")) clicked.push_back("clipped");  // y 250
        GUI::EndScrollView();
        GUI::EndScrollView();
    });
    GUI::QueueClick(Vector2(10, 115));
    GUI::QueueClick(Vector2(10, 255));
    Engine::Step(0.1);
    EXPECT_EQ(clicked, std::vector<std::string>{"shown"});
}

TEST_F(GuiTest, AKeyCountsAsPressedDownInTheFrameAfterItWentDown) {
    using Engine::Input;
    using Engine::KeyCode;
    Input::SetKey(KeyCode::E, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::E));
    std::vector<bool> down;
    for (int i = 0; i < 3; ++i) {
        Engine::Step(0.1);
        down.push_back(Input::GetKeyDown(KeyCode::E));
    }
    // Read after the step, the frame count is that of the frame that just ran.
    EXPECT_EQ(down, (std::vector<bool>{true, false, false}));
    Input::SetKey(KeyCode::E, true);  // still held: no new press
    Engine::Step(0.1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
    Input::SetKey(KeyCode::E, false);
    EXPECT_FALSE(Input::GetKey(KeyCode::E));
    Input::SetKey(KeyCode::E, true);
    Engine::Step(0.1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Q));
}

}  // namespace
