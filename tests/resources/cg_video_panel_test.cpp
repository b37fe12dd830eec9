// The sample package's opening-video panel, from the built-in resources kivpack packs out of
// content/: the mask animation's end starts the clip behind the panel's own camera, the skip
// button appears and ends it through the shared click handler.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "kivpack/ContentPacker.h"
#include "resources/video/CgVideoManager.h"
#include "support/TempDir.h"
#include "ui/PointerClickHandler.h"

namespace {

using Kiv::CgVideoManager;

// Packs and mounts the sample content, then drives the panel prefab in fixed 0.05 s frames and
// reads its state between steps. SetUp has to mount the bundle before Panel can load the prefab,
// and it creates the two scene cameras whose enabled flags show whether the panel's camera has
// taken over. The first test cuts the clip short with a click, the second lets it run out.
// Anything logged above plain Log level collects in warnings, which the first test requires to be
// empty.
struct CgVideoPanelTest : ::testing::Test {
    Engine::Runtime engine;
    KivTest::TempDir dir;
    std::vector<std::string> warnings;
    int handler = 0;
    std::shared_ptr<Engine::GameObject> mainCamera, uiCamera;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        handler = Engine::Debug::AddHandler(
            [this](Engine::LogType type, const std::string& message, const std::string&) {
                if (type != Engine::LogType::Log) warnings.push_back(message);
            });
        CgVideoManager::RegisterType();
        KivPack::ContentPacker packer(std::string(KIV_SOURCE_DIR) + "/content");
        ASSERT_TRUE(packer.WriteResources(dir / "resources.bundle"));
        ASSERT_TRUE(Engine::Resources::Mount(dir / "resources.bundle"));
        mainCamera = Engine::GameObject::Create("MainCamera");
        mainCamera->AddComponent<Engine::Camera>();
        uiCamera = Engine::GameObject::Create("ui_camera");
        uiCamera->AddComponent<Engine::Camera>();
    }
    void TearDown() override {
        Engine::Resources::Unmount();
        // The language is process-wide and the first test switches it to Chinese. Without this
        // reset the second test could not count on reading "Skip".
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        // The handler captures this, so it must go before the fixture is destroyed, or a later
        // message would be pushed into a dead vector.
        Engine::Debug::RemoveHandler(handler);
        Engine::Debug::SetConsoleEcho(true);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(0.05);
    }
    std::shared_ptr<Engine::GameObject> Panel() {
        auto t = Engine::Resources::Load<Engine::Template>("Prefabs/PnlCgVideo");
        // An ASSERT cannot be used in a function that returns a value, so a failed load yields
        // null and the callers assert on the panel.
        EXPECT_TRUE(t);
        return t ? t->Instantiate() : nullptr;
    }
    static Engine::GameObject* Child(Engine::GameObject& go, const char* path) {
        auto* t = go.transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    bool CamerasEnabled() const {
        return mainCamera->GetComponent<Engine::Camera>()->enabled() &&
               uiCamera->GetComponent<Engine::Camera>()->enabled();
    }
};

TEST_F(CgVideoPanelTest, MaskEndPlaysTheClipThenSkipEndsIt) {
    // Set before the panel is instantiated, so the skip label can come up in Chinese.
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::ChineseSimplified);
    auto panel = Panel();
    ASSERT_TRUE(panel);
    auto cg = panel->GetComponent<CgVideoManager>();
    ASSERT_TRUE(cg);
    ASSERT_TRUE(cg->player);
    ASSERT_TRUE(cg->player->clip);
    EXPECT_DOUBLE_EQ(cg->player->clip->length, 6);
    ASSERT_TRUE(cg->e);
    ASSERT_TRUE(cg->Btn_JumpOver);
    Engine::GameObject* camera = Child(*panel, "Camera");
    ASSERT_TRUE(camera);
    EXPECT_FALSE(camera->activeSelf());

    Step(1);
    EXPECT_FALSE(cg->Btn_JumpOver->activeSelf());
    EXPECT_FALSE(cg->player->isPlaying());
    EXPECT_TRUE(CamerasEnabled());
    // The mask animation (half a second) ends and calls Play: the panel's camera takes over.
    Step(12);
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_FALSE(CamerasEnabled());
    // 0.2 s, the preparation (a second more when it is not at once), then playback; the skip
    // button a second later.
    Step(30);
    // 43 frames, 2.15 s, have run by now: past the mask and the wait, yet too early for the
    // button.
    EXPECT_TRUE(cg->player->isPlaying());
    EXPECT_FALSE(cg->Btn_JumpOver->activeSelf());
    Step(20);
    ASSERT_TRUE(cg->Btn_JumpOver->activeSelf());
    EXPECT_EQ(cg->Btn_JumpOver->GetComponentInChildren<Engine::Text>()->text(), "跳过");
    // After 63 frames, 3.15 s, the 6 s clip cannot have finished, so the done state checked below
    // comes from the click.
    EXPECT_FALSE(cg->isDone());

    auto click = cg->Btn_JumpOver->GetComponent<Kiv::PointerClickHandler>();
    ASSERT_TRUE(click);
    Engine::PointerEventData data;
    click->OnPointerClick(data);
    EXPECT_TRUE(cg->isDone());
    EXPECT_FALSE(cg->player->isPlaying());
    EXPECT_TRUE(CamerasEnabled());
    EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
}

TEST_F(CgVideoPanelTest, TheClipPlayedToItsEndMarksThePanelDone) {
    auto panel = Panel();
    ASSERT_TRUE(panel);
    auto cg = panel->GetComponent<CgVideoManager>();
    Step(1);
    // The button is still inactive after one frame, as the first test checks, so the search has to
    // be told to include inactive children.
    EXPECT_EQ(cg->Btn_JumpOver->GetComponentInChildren<Engine::Text>(true)->text(), "Skip");
    // 180 frames of 0.05 s make 9 s, which leaves over a second to spare.
    Step(180);  // mask, wait, preparation and the 6 s clip: under 8 s
    EXPECT_TRUE(cg->isDone());
    Engine::DestroyImmediate(panel);
    // Checked after the panel is gone: its destruction must not leave the scene cameras switched
    // off.
    EXPECT_TRUE(CamerasEnabled());
}

}  // namespace
