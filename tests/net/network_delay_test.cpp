// The login screen's delay tip, reached by message name as the game manager reaches it.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/NetWorkDelay.h"
#include "util/Debugger.h"

namespace {

// Keeps error messages and drops the other levels, so a test can check both that an error was
// logged and how often.
struct Capture : Kiv::IDebugger {
    std::vector<std::string> errors;
    void Message(const Kiv::LogEventArgs& e) override {
        if (e.Level == Kiv::LogLevel::Error) errors.push_back(e.Message);
    }
};

struct NetWorkDelayTest : ::testing::Test {
    Engine::Runtime engine;
    // Shared because the same pointer is handed to AddDebugger and later to RemoveDebugger.
    std::shared_ptr<Capture> log = std::make_shared<Capture>();
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::NetWorkDelay::RegisterType();
        Kiv::Debugger::AddDebugger(log);
    }
    // The debugger list and the echo flag outlive the fixture, so both are put back or they would
    // affect later tests.
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    // "Nego_NetworkDelay" with the tip text under it, hidden as the template has it.
    std::shared_ptr<Engine::GameObject> MakeTip(bool withText = true) {
        auto root = Engine::GameObject::Create("Nego_NetworkDelay",
                                               std::make_shared<Engine::RectTransform>());
        // Added before the text child exists, so finding the child is left to InitUi, which each
        // test calls when it needs it.
        root->AddComponent<Kiv::NetWorkDelay>();
        if (withText) {
            auto text = Engine::GameObject::Create("TxtC_NetworkDelayTips",
                                                   std::make_shared<Engine::RectTransform>());
            text->transform()->SetParent(root->transform(), false);
            // A marker value: a test that still reads "template" knows that no call has touched
            // the text.
            text->AddComponent<Engine::Text>()->set_text("template");
            text->SetActive(false);
        }
        return root;
    }
};

TEST_F(NetWorkDelayTest, ShownAndHiddenByMessage) {
    auto root = MakeTip();
    auto delay = root->GetComponent<Kiv::NetWorkDelay>();
    root->SendMessage("InitUi");
    ASSERT_NE(delay->tips(), nullptr);
    auto* tipGo = delay->tips()->gameObject();

    // This first show goes through the message name with a boxed string and the second calls the
    // method directly, so both routes are covered.
    root->SendMessage("ShowDelayTip", Engine::Value(std::string("正在初始化游戏...")));
    EXPECT_TRUE(tipGo->activeSelf());
    EXPECT_EQ(delay->tips()->text(), "正在初始化游戏...");

    // A second show replaces the text; the tip stays up.
    delay->ShowDelayTip("正在检测文件，不消耗流量。");
    EXPECT_TRUE(tipGo->activeSelf());
    EXPECT_EQ(delay->tips()->text(), "正在检测文件，不消耗流量。");

    root->SendMessage("HideDelayTip");
    EXPECT_FALSE(tipGo->activeSelf());
    // Hiding also empties the text, so an old tip cannot reappear with the next activation.
    EXPECT_EQ(delay->tips()->text(), "");
    EXPECT_TRUE(root->activeSelf()) << "only the tip itself is hidden";
    EXPECT_TRUE(log->errors.empty());
}

TEST_F(NetWorkDelayTest, ATemplateWithoutTheTextLogsOnceAndIgnoresShows) {
    auto root = MakeTip(false);
    auto delay = root->GetComponent<Kiv::NetWorkDelay>();
    // Called twice on purpose: the missing child is looked for again or skipped, but the error
    // must be logged once.
    delay->InitUi();
    delay->InitUi();
    ASSERT_EQ(log->errors.size(), 1u);
    EXPECT_NE(log->errors[0].find("TxtC_NetworkDelayTips"), std::string::npos);
    // With no text found, show and hide must return quietly, since there is nothing for them to
    // act on.
    delay->ShowDelayTip("x");
    delay->HideDelayTip();
    EXPECT_EQ(delay->tips(), nullptr);
}

TEST_F(NetWorkDelayTest, BeforeInitUiNothingIsShown) {
    auto root = MakeTip();
    auto delay = root->GetComponent<Kiv::NetWorkDelay>();
    delay->ShowDelayTip("early");
    // The child is looked up through the transform because tips() is set by InitUi, which this
    // test leaves out. The lookup has to find it although it is inactive.
    auto* text = root->transform()->Find("TxtC_NetworkDelayTips");
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    // An early show is dropped, not remembered: neither the active state nor the text has changed.
    EXPECT_EQ(text->GetComponent<Engine::Text>()->text(), "template");
}

}  // namespace
