// The dialogs that end the start-up (missing file, maintenance) and the retry-or-quit dialog of
// a step that throws.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "frame/StartupLogCapture.h"
#include "frame/fsm/Machine.h"
#include "platform/PlatformDialog.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/StateFileNotFound.h"
#include "frame/startup/StateGetUpdateInfo.h"
#include "frame/startup/StateServerMaintain.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "kivserve/ResourceServer.h"
#include "support/TempDir.h"

namespace {

using Kiv::PlatformDialog;

// Enters start-up states in a small state machine and checks the dialog each one opens, then
// presses its buttons and watches the result. The terminal states must offer a single button that
// requests quitting, while a failing download must offer a retry that runs the step again. Dialog,
// translation and configuration state is static, so it is cleared around each test. The download
// case talks to a local resource server and needs the machine updated repeatedly until it either
// moves on or shows a dialog.
class StartupErrorDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::Roots roots;
        roots.persistentData = dir.path().string();
        Engine::Application::SetRoots(roots);
        PlatformDialog::Clear();
        // An empty table makes every lookup return its source text, so the expected titles and
        // labels are the untranslated ones. With no table loaded at all, a lookup would throw
        // instead.
        Kiv::I18nTool::InitI18Data("{}");
    }
    void TearDown() override {
        PlatformDialog::Clear();
        Kiv::I18nTool::Reset();
        Kiv::RemoteConfig::Reset();
        Kiv::UpdateInfoConfig::Reset();
    }
    template <class S>
    std::shared_ptr<Creator::FSM::Machine> Enter() {
        auto m = std::make_shared<Creator::FSM::Machine>();
        // The state is entered during this call: the dialog tests find the dialog open straight
        // after it, without any Update.
        m->SetEntryPoint(m->AddState<S>());
        return m;
    }
    KivTest::TempDir dir;
    Engine::Runtime runtime;
};

TEST_F(StartupErrorDialogsTest, MissingFileAndMaintenanceOnlyQuit) {
    struct Case {
        // The machine is built through a function so that each dialog opens inside its own loop
        // pass, after the log capture has started.
        std::function<std::shared_ptr<Creator::FSM::Machine>()> enter;
        const char* title;
        const char* message;
        const char* button;
        bool hidesTip;
    };
    const Case cases[] = {
        {[this] { return Enter<Kiv::StateFileNotFound>(); }, "提示",
         "获取文件失败，请退出游戏后，手动重启游戏。", "退出游戏", false},
        {[this] { return Enter<Kiv::StateServerMaintain>(); }, "服务器维护",
         "服务器正在维护，请您耐心等候。", "好的", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        KivTest::StartupLogCapture log;
        auto m = c.enter();
        const PlatformDialog::Shown* d = PlatformDialog::Open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->title, c.title);
        EXPECT_EQ(d->message, c.message);
        EXPECT_EQ(d->positiveLabel, c.button);
        EXPECT_EQ(d->buttonType, PlatformDialog::Type::SubmitOnly);
        EXPECT_EQ(log.Count("HideDelayTip"), c.hidesTip ? 1 : 0);  // no game manager here
        EXPECT_FALSE(PlatformDialog::PressNegative());             // one button only
        EXPECT_TRUE(PlatformDialog::PressPositive());
        EXPECT_TRUE(Engine::Application::isQuitRequested());
        // Pressing the button must only ask for the quit; the machine may not go on to the next
        // step.
        EXPECT_FALSE(m->GetTrigger("NextState"));
    }
}

TEST_F(StartupErrorDialogsTest, AStepThatThrowsOffersRetryAndRunsAgain) {
    KivServe::ResourceServer server;
    server.Start();
    // The request itself succeeds, and it is the invalid body that makes the step throw.
    server.Put("/res/android/updateinfo.json", "[not an object]");
    // With this path and platform the step asks for /res/android/updateinfo.json, the file put on
    // the server above.
    Kiv::RemoteConfig::LoadFromText(R"({"resource_ip":")" + server.BaseUrl() +
                                    R"(","resource_path":"res","platform":"android"})");
    KivTest::StartupLogCapture log;
    auto m = Enter<Kiv::StateGetUpdateInfo>();
    // Drives the machine until it triggers NextState or a dialog opens. The 1 ms pause gives the
    // real request time to finish, and the limit of 5000 rounds, at least five seconds, stops a
    // hang from blocking the run.
    auto tick = [&] {
        for (int i = 0; i < 5000 && !m->GetTrigger("NextState") && !PlatformDialog::Open(); ++i) {
            m->Update(m.get());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    tick();
    const PlatformDialog::Shown* d = PlatformDialog::Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, "连接错误");
    EXPECT_EQ(d->buttonType, PlatformDialog::Type::OKCancel);
    EXPECT_EQ(d->positiveLabel, "重试");
    EXPECT_EQ(d->negativeLabel.value_or(""), "退出游戏");
    EXPECT_EQ(log.Count("StateGetUpdateInfo failed"), 1);
    for (int i = 0; i < 5; ++i) m->Update(m.get());
    EXPECT_FALSE(m->GetTrigger("NextState"));  // the dialog holds the step

    // The valid answer has to be in place before the button is pressed, since the retry requests
    // the file again.
    server.Put("/res/android/updateinfo.json", R"({"patch_version":"3.1.4"})");
    ASSERT_TRUE(PlatformDialog::PressPositive());  // the step runs again from the start
    tick();
    EXPECT_TRUE(m->GetTrigger("NextState"));
    // The default "?" tells an unset value from an empty one, so this requires Error to have been
    // set to an empty string.
    EXPECT_EQ(m->GetString("Error", "?"), "");
    EXPECT_EQ(Kiv::UpdateInfoConfig::GetPatchVersion(), "3.1.4");
}

}  // namespace
