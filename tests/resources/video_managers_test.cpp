// The opening-video panel, in-screen videos, the end event and the full-screen movie, on the
// engine's video player stepped frame by frame; the Lua side through real scripts.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventHandlers.h"
#include "ui/PointerClickHandler.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/FullScreenMovie.h"
#include "resources/video/CgVideoManager.h"
#include "resources/video/PlayVideoManager.h"
#include "resources/video/UIVideoEvent.h"
#include "support/TempDir.h"
#include "util/Debugger.h"

// Bindings are declared by hand here, so each signature must match its definition exactly or the
// test program will not link.
void KivLuaBindings_engine_video(Engine::LuaState& lua);
void KivLuaBindings_resources_video(Engine::LuaState& lua);
void KivLuaBindings_util(Engine::LuaState& lua);

namespace {

using Kiv::CgVideoManager;

// The ids vp, ev and skip tie the manager's player, e and Btn_JumpOver fields to objects further
// down the same tree, so renaming an id means changing its ref too. With playOnAwake off, the clip
// does not start until the manager asks. The prepareDelay of 0.5 is ten test frames, and the
// timings in the tests below depend on it.
const char* kPanel = R"({"name":"PnlCgVideo","children":[
    {"name":"Camera","components":[{"type":"Engine.Camera"}]},
    {"name":"Video","components":[
        {"type":"Engine.VideoPlayer","id":"vp","fields":{"playOnAwake":false,"prepareDelay":0.5,
            "clip":{"asset":"Videos/intro","type":"Engine.VideoClip"}}},
        {"type":"Kiv.UIVideoEvent","id":"ev"}]},
    {"name":"Btn_JumpOver","id":"skip","children":[
        {"name":"Label","components":[{"type":"Engine.Text","fields":{"text":"跳过"}}]}]}],
  "components":[{"type":"Kiv.CgVideoManager","fields":{
      "player":{"ref":"vp"},"e":{"ref":"ev"},"Btn_JumpOver":{"ref":"skip"}}}]})";

// Keeps log events in arrival order without a lock, so it suits messages logged on the test's own
// thread.
struct Lines : Kiv::IDebugger {
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
};

// Members are destroyed in reverse order, so the camera handles, the log and the folder go before
// the engine declared first. Keep engine at the top when adding members that hold engine objects.
struct VideoTest : ::testing::Test {
    Engine::Runtime engine;
    KivTest::TempDir dir;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    std::shared_ptr<Engine::GameObject> mainCamera, uiCamera;
    double now = 0;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        // The prefab names its component types by string, so the types are registered before a
        // test instantiates it.
        CgVideoManager::RegisterType();
        Kiv::PlayVideoManager::RegisterType();
        (void)Engine::GameObject::Create("probe")->AddComponent<Engine::Text>();
        Engine::BundleWriter w;
        // Entries are stored with a file extension, while the tests load them without one, as in
        // Prefabs/PnlCgVideo. The clip lengths, 3 s and 0.5 s, are what the frame counts in the
        // tests are worked out from.
        w.Add("Prefabs/PnlCgVideo.prefab", "Engine.GameObject", kPanel);
        w.Add("Videos/intro.mp4", "Engine.VideoClip", R"({"length":3})");
        w.Add("Videos/loop.mp4", "Engine.VideoClip", R"({"length":0.5})");
        // A failed mount ends SetUp at this line, and gtest then skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(Engine::Resources::Mount(dir.Write("resources.bundle", w.Serialize())));
        // These two scene cameras are the ones the opening video must switch off and on again; the
        // panel brings a third of its own.
        mainCamera = Engine::GameObject::Create("MainCamera");
        mainCamera->AddComponent<Engine::Camera>();
        uiCamera = Engine::GameObject::Create("ui_camera");
        uiCamera->AddComponent<Engine::Camera>();
        // Two test frames of preparing for a player that sets no delay itself; the panel's player
        // sets 0.5 instead.
        Engine::VideoPlayer::set_defaultPrepareDelay(0.1);
    }
    // The language, movie length and console echo are static settings that outlive the fixture, so
    // they are put back here, where gtest comes even after a failed assertion.
    void TearDown() override {
        Engine::Resources::Unmount();
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        Engine::FullScreenMovie::set_duration(1);
        Engine::Debug::SetConsoleEcho(true);
    }
    // Twenty frames make one second. Time goes in small steps so that waits, preparing and
    // playback follow one another as in a running game, rather than being jumped over in one long
    // frame.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            now += 0.05;
            engine.Step(0.05);
        }
    }
    // The panel is placed between two siblings, "earlier" at index 0 and "later" at index 2. It
    // therefore starts at index 1, and a test can tell that it moved itself to the end.
    std::shared_ptr<Engine::GameObject> Panel() {
        // A prefab loads as a Template rather than as a live object, and Instantiate makes the
        // copy under the given parent.
        auto t = std::dynamic_pointer_cast<Engine::Template>(
            Engine::Resources::Load("Prefabs/PnlCgVideo", Engine::AssetTypes::GameObject()));
        EXPECT_TRUE(t);
        auto holder = Engine::GameObject::Create("Canvas");
        Engine::GameObject::Create("earlier")->transform()->SetParent(holder->transform());
        auto panel = t->Instantiate(holder->transform());
        Engine::GameObject::Create("later")->transform()->SetParent(holder->transform());
        return panel;
    }
    // Takes a slash-separated path below the object and gives null when nothing is there, so
    // callers can assert on the result.
    static Engine::GameObject* Child(Engine::GameObject& go, const char* path) {
        auto* t = go.transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // Through the shared click handler, which Lua reaches on the same button.
    static void Click(Engine::GameObject& button) {
        Engine::PointerEventData data;
        auto handler = button.GetComponent<Kiv::PointerClickHandler>();
        // A failed ASSERT returns from Click alone; the calling test goes on and meets its own
        // checks next.
        ASSERT_NE(handler, nullptr);
        // The manager and Lua must share one handler on the button. A second one would mean that
        // some listeners sit on a handler this click does not reach.
        ASSERT_EQ(button.GetComponents<Engine::IPointerClickHandler>().size(), 1u);
        handler->OnPointerClick(data);
    }
    bool CamerasOn() {
        return mainCamera->GetComponent<Engine::Camera>()->enabled() &&
               uiCamera->GetComponent<Engine::Camera>()->enabled();
    }
    // Not the negation of CamerasOn: with one camera on and the other off, both helpers return
    // false.
    bool CamerasOff() {
        return !mainCamera->GetComponent<Engine::Camera>()->enabled() &&
               !uiCamera->GetComponent<Engine::Camera>()->enabled();
    }
};

// Simplified Chinese alone keeps the Chinese label; Traditional falls back to English. The prefab
// already holds the Chinese text, so it is the two Skip cases that show the label being rewritten.
TEST_F(VideoTest, TheSkipLabelFollowsTheSystemLanguage) {
    struct Case {
        Engine::SystemLanguage language;
        const char* label;
    };
    for (const Case& c : {Case{Engine::SystemLanguage::ChineseSimplified, "跳过"},
                          Case{Engine::SystemLanguage::ChineseTraditional, "Skip"},
                          Case{Engine::SystemLanguage::English, "Skip"}}) {
        Engine::Application::SetSystemLanguage(c.language);
        auto panel = Panel();
        // The label and the sibling order are checked after one frame, which gives the new panel
        // its start.
        Step();
        auto* label = Child(*panel, "Btn_JumpOver/Label");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->GetComponent<Engine::Text>()->text(), c.label);
        EXPECT_FALSE(Child(*panel, "Btn_JumpOver")->activeSelf());
        // Moved to the end of its siblings, so it draws on top.
        EXPECT_EQ(panel->transform()->GetSiblingIndex(),
                  int(panel->transform()->parent()->childCount()) - 1);
        // Destroying the parent takes the panel and both siblings with it, so the next language
        // begins without leftovers.
        Engine::DestroyImmediate(panel->transform()->parent()->gameObject());
    }
}

TEST_F(VideoTest, OpeningVideoPlaysShowsSkipAndEnds) {
    auto panel = Panel();
    auto cg = panel->GetComponent<CgVideoManager>();
    ASSERT_TRUE(cg && cg->player && cg->e && cg->Btn_JumpOver);
    // Two, although the panel has an Engine.Camera of its own on a child that is inactive at this
    // point.
    EXPECT_EQ(cg->cameraControls.size(), 2u);
    EXPECT_FALSE(Child(*panel, "Camera")->activeSelf());
    EXPECT_FALSE(cg->isDone());
    Step();
    // Starts playback through the message name, where the other tests call Play directly; renaming
    // the method would break this route without a compile error.
    panel->SendMessage("OnMaskAnimationFinish");
    EXPECT_TRUE(CamerasOff());
    EXPECT_TRUE(Child(*panel, "Camera")->activeSelf());
    // 0.2 s, then prepare; not ready, so a second more; then play.
    Step(5);
    EXPECT_FALSE(cg->player->isPlaying());
    // Now 1.25 s after the message, just past the 0.2 s wait plus the one further second.
    Step(20);
    EXPECT_TRUE(cg->player->isPrepared());
    EXPECT_TRUE(cg->player->isPlaying());
    EXPECT_FALSE(cg->Btn_JumpOver->activeSelf());
    // Now 2.3 s after the message. The skip button was still hidden at 1.25 s, so it appears about
    // a second after playback is asked for.
    Step(21);
    EXPECT_TRUE(cg->Btn_JumpOver->activeSelf());
    EXPECT_FALSE(cg->isDone());
    Step(60);  // past the 3 s clip
    // Reaching the end marks the video done but leaves the cameras off, whereas a click on skip
    // turns them on at once.
    EXPECT_TRUE(cg->isDone());
    EXPECT_TRUE(CamerasOff());
    // The owner destroys the panel: cameras back on, player stopped.
    auto player = cg->player;
    // The handle copied above lets the checks below read the player after the panel is gone.
    Engine::DestroyImmediate(panel);
    EXPECT_TRUE(CamerasOn());
    // Stopped, not just at its end: back to the start, preparation dropped.
    EXPECT_FALSE(player->isPlaying() || player->isPrepared());
    EXPECT_EQ(player->time(), 0);
}

TEST_F(VideoTest, SkippingStopsAndMarksDone) {
    auto panel = Panel();
    auto cg = panel->GetComponent<CgVideoManager>();
    Step();
    cg->Play();
    // 1.5 s, past the start at about 1.2 s and well inside the 3 s clip.
    Step(30);
    ASSERT_TRUE(cg->player->isPlaying());
    // The handler is called directly, so the click works whether or not the button is already
    // visible.
    Click(*cg->Btn_JumpOver);
    EXPECT_TRUE(cg->isDone());
    EXPECT_FALSE(cg->player->isPlaying());
    EXPECT_TRUE(CamerasOn());
    // Played again to its end: the end event sets it again without harm.
    cg->Play();
    // 5 s, enough for about 1.2 s of waiting and the 3 s clip.
    Step(100);
    EXPECT_TRUE(cg->isDone());
}

TEST_F(VideoTest, APlayerThatIsSlowToPrepareIsStartedAnyway) {
    auto panel = Panel();
    auto cg = panel->GetComponent<CgVideoManager>();
    // Set before Play, so that preparing takes 5 s and outlasts the manager's one-second wait.
    cg->player->prepareDelay = 5;
    Step();
    cg->Play();
    Step(26);  // 1.3 s: Play was asked for though preparing goes on
    EXPECT_FALSE(cg->player->isPrepared());
    // 2.35 s in, the button is there although no picture has played: its delay runs from the
    // request to play, so a slow player can still be skipped.
    Step(21);
    EXPECT_TRUE(cg->Btn_JumpOver->activeSelf());
    // 6.35 s in all. Preparing began at about 0.2 s and ended near 5.2 s, so the 3 s clip is still
    // running.
    Step(80);  // prepared at last: it plays without being asked again
    EXPECT_TRUE(cg->player->isPlaying());
}

TEST_F(VideoTest, InScreenVideoKeepsItsFirstPlayer) {
    auto go = Engine::GameObject::Create("Screen");
    auto image = go->AddComponent<Engine::RawImage>();
    // The image needs its texture before PlayVideo, because that same texture becomes the player's
    // target.
    image->texture = std::make_shared<Engine::Texture2D>(64, 36);
    auto pvm = go->AddComponent<Kiv::PlayVideoManager>();
    pvm->PlayVideo("Videos/loop", true);
    auto player = pvm->vPlayer();
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->playOnAwake);
    EXPECT_EQ(player->renderMode, Engine::VideoRenderMode::RenderTexture);
    EXPECT_EQ(player->targetTexture, image->texture);
    EXPECT_TRUE(player->isLooping);
    ASSERT_TRUE(player->clip);
    EXPECT_DOUBLE_EQ(player->clip->length, 0.5);
    // 0.2 s: two frames of preparing, then playback that is still short of the 0.5 s loop point,
    // so the time read next is above zero.
    Step(4);
    EXPECT_TRUE(player->isPlaying());
    double at = player->time();
    EXPECT_GT(at, 0);
    pvm->StopVideo();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0);
    // The later path and loop flag are not used: the same clip plays again from its start.
    auto clip = player->clip;
    // The checks below run without a frame in between, so this second call starts playback at
    // once.
    pvm->PlayVideo("Videos/intro", false);
    EXPECT_EQ(pvm->vPlayer(), player);
    EXPECT_EQ(player->clip, clip);
    EXPECT_TRUE(player->isLooping);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->time(), 0);

    // A clip missing from the built-in resources: one Log line, nothing plays.
    auto other = Engine::GameObject::Create("Other");
    auto missing = other->AddComponent<Kiv::PlayVideoManager>();
    missing->PlayVideo("Videos/none", false);
    Step(5);
    EXPECT_FALSE(missing->vPlayer()->isPlaying());
    int lines = 0;
    // The whole text is compared, including its two spaces before "is null", and a match adds one
    // to the count.
    for (const auto& e : log->events)
        lines += e.Message == "Video File:Videos/none  is null" && e.Level == Kiv::LogLevel::Log;
    EXPECT_EQ(lines, 1);
}

TEST_F(VideoTest, LuaHearsLoopPointsAndMovies) {
    Engine::LuaState lua;
    KivLuaBindings_engine_video(lua);
    KivLuaBindings_resources_video(lua);
    KivLuaBindings_util(lua);
    auto go = Engine::GameObject::Create("Screen");
    go->AddComponent<Engine::RawImage>();
    auto pvm = go->AddComponent<Kiv::PlayVideoManager>();
    // Called before the event component joins the object; the count of four ends further down
    // shows that ev hears this player's loop points.
    pvm->PlayVideo("Videos/loop", true);
    auto ev = go->AddComponent<Kiv::UIVideoEvent>();
    auto panel = Panel();
    Step();
    lua.SetGlobal("ev", ev);
    lua.SetGlobal("pvm", pvm);
    lua.SetGlobal("cg", panel->GetComponent<CgVideoManager>());
    // Four frames, so both movies finish well within the 41 stepped below.
    Engine::FullScreenMovie::set_duration(0.2);
    // Turns a Lua error into a test failure and carries on, so later checks still run. The "=" in
    // the chunk name makes Lua print it as plain "test" in messages.
    auto run = [&](const char* code) {
        try {
            lua.DoString(code, "=test");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    };
    // select("#", ...) counts passed arguments even when they are nil, so these callbacks prove
    // they receive nothing at all.
    run(R"(
        ends = 0
        assert(ev.onEndReached == nil)
        ev.onEndReached = function(...) ends = ends + 1; assert(select("#", ...) == 0) end
        assert(type(ev.onEndReached) == "function")
        assert(cg.isDone == false)
        cg:Play()
        movie = false
        MovieUtil.PlayMovie("Videos/opening.mp4", function() movie = true end)
        utilMovie = 0
        Util.PlayMovie("Videos/opening.mp4", function(...)
            utilMovie = utilMovie + 1; assert(select("#", ...) == 0) end)
    )");
    // Movies started through MovieUtil and through Util are counted together, and the next check
    // shows that starting one does not call its callback at once.
    EXPECT_EQ(Engine::FullScreenMovie::playingCount(), 2);
    run("assert(utilMovie == 0)");
    Step(41);  // 2 s: four passes of the 0.5 s clip
    // Since PlayVideo, 42 frames or 2.1 s have passed. Less 0.1 s of preparing, that leaves 2 s of
    // playing: four ends, with a fifth not due for another half second. The opening video, which
    // starts after about 1.2 s, is nowhere near its end.
    run(R"(
        assert(ends == 4, ends)
        assert(movie)
        assert(utilMovie == 1, utilMovie)
        assert(not cg.isDone)
        cg:Stop()
        pvm:StopVideo()
        pvm:PlayVideo("Videos/loop", true)
    )");
    EXPECT_TRUE(panel->GetComponent<CgVideoManager>()->player->time() == 0);
    // Destroyed: the callback is dropped.
    Engine::DestroyImmediate(ev);
    // pvm loops on for 1 s, long enough to pass a loop point, so an unchanged count means the
    // destroyed component no longer calls Lua.
    Step(20);
    run("assert(ends == 4, ends)");
}

}  // namespace
