// The boot panels: the quit panel that the Back key toggles through the game manager, with its
// buttons pressed through the event system, and the announcement panel fetching its document
// from a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/GameManager.h"
#include "frame/StartupLogCapture.h"
#include "frame/ioo.h"
#include "frame/login/PnlAnnouncementCs.h"
#include "frame/login/PnlQuitGameCs.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/RemoteConfig.h"
#include "kivserve/ResourceServer.h"
#include "ui/UIButton.h"

namespace {

using Engine::SystemLanguage;

// Places a UI object at (x, y) with the given size in screen pixels.
void Place(Engine::GameObject* go, float x, float y, float w, float h) {
    auto* rt = Engine::RectTransform::Of(go);
    // With both anchors and the pivot at (0, 0), the position is the object's lower corner and
    // sizeDelta its full size. BtnCancel at (300, 100) sized 100 x 50 thus spans x 300 to 400 and
    // y 100 to 150, which is why a tap at (350, 120) hits it.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_sizeDelta({w, h});
    rt->set_position({x, y, 0});
}

// Runs the quit panel under a real GameManager. The engine is the first member, so it is destroyed
// last, after the shared pointers to its objects.
struct QuitPanelTest : ::testing::Test {
    Engine::Runtime engine;
    std::shared_ptr<Engine::EventSystem> events;
    std::shared_ptr<Engine::GameObject> manager, panel;
    // A pending Back press: Back() sets it and the backKeyDown hook uses it up.
    bool backDown = false;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Engine::Screen::SetResolution(1280, 720);
        Kiv::I18nTool::InitI18Data(R"({
            "提示": {"English": "Notice"},
            "确定退出游戏吗？": {"English": "Quit the game?"},
            "确定": {"English": "OK"},
            "取消": {"English": "Cancel"}})");
        Kiv::I18nTool::SetLang("English");
        events = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        // std::exchange hands out the press and clears it in one go, so only the first poll sees
        // true. If the flag stayed set, the second step in Back() could count as another press and
        // toggle the panel again.
        Kiv::GameManager::backKeyDown = [this] { return std::exchange(backDown, false); };
        manager = Engine::GameObject::Create("GameManager");
        manager->AddComponent<Kiv::GameManager>();
        // The machine() helper dereferences ioo::gameControler(), so the manager has to be created
        // and handed over before the blackboard is filled below.
        Kiv::ioo::set_manager(manager);
        panel = Kiv::PnlQuitGameCs::CreateDefault();
        // The panel covers the whole 1280 x 720 screen while the buttons take small areas of it,
        // which leaves (640, 400) as a point on the backdrop.
        Place(panel.get(), 0, 0, 1280, 720);
        Place(Find("BtnSure"), 100, 100, 100, 50);
        Place(Find("BtnCancel"), 300, 100, 100, 50);
        Place(Find("BtnClose"), 1200, 650, 50, 50);
        // The Back key works on the panel stored under this key. A test that builds another panel
        // must store it here again.
        machine().blackboard().AddData("quitGameGo", panel);
        machine().SetBool("EscapeListenerOpen", true);
    }
    void TearDown() override {
        // The hook captures this fixture, so it is cleared before the fixture goes away.
        Kiv::GameManager::backKeyDown = nullptr;
        Kiv::I18nTool::Reset();
        Kiv::ioo::Reset();
        Engine::Application::Reset();
        Engine::Debug::SetConsoleEcho(true);
    }
    Creator::FSM::Machine& machine() { return *Kiv::ioo::gameControler(); }
    // Takes a path relative to the panel, which may descend, as in "BtnSure/TxtC_Sure". The child
    // has to exist, since the result is used without a null check.
    Engine::GameObject* Find(const std::string& path) {
        return panel->transform()->Find(path)->gameObject();
    }
    std::string TextOf(const std::string& path) {
        return Find(path)->GetComponent<Engine::Text>()->text();
    }
    void Back() {
        backDown = true;
        engine.Step(0.02);
        engine.Step(0.02);  // the panel starts in the frame after it was shown
    }
    // Presses and releases pointer 0 at one point without stepping a frame, so callers can check
    // the effect of a click straight away.
    void Tap(float x, float y) {
        events->PointerDown(0, {x, y});
        events->PointerUp(0, {x, y});
    }
    // Asks both the object and the machine's flag, because the two must agree. The default of
    // false makes an unset flag count as hidden.
    bool Shown() { return panel->activeSelf() && machine().GetBool("ShowEscapePannel", false); }
};

TEST_F(QuitPanelTest, BackShowsItCancelAndCloseHideItConfirmQuits) {
    // Set before the first Back(), because the panel picks its texts once, when it first runs.
    Engine::Application::SetSystemLanguage(SystemLanguage::English);
    EXPECT_FALSE(panel->activeSelf());
    Back();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TextOf("TxtC_Title"), "Notice");
    EXPECT_EQ(TextOf("TxtC_Content"), "Quit the game?");
    EXPECT_EQ(TextOf("BtnSure/TxtC_Sure"), "OK");
    EXPECT_EQ(TextOf("BtnCancel/TxtC_Cancel"), "Cancel");

    Tap(350, 120);  // cancel
    EXPECT_FALSE(panel->activeSelf());
    // The default is true here, so the check passes only if the flag was really stored as false,
    // not if it is absent.
    EXPECT_FALSE(machine().GetBool("ShowEscapePannel", true));
    Back();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(TextOf("TxtC_Title"), "Notice") << "translated once, when it first ran";
    Tap(1220, 670);  // close
    EXPECT_FALSE(panel->activeSelf());
    // The panel is hidden at this point, so the first press shows it and the second hides it.
    // Neither may request a quit.
    Back();
    Back();  // Back toggles it away again
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(Engine::Application::isQuitRequested());

    Back();
    Tap(640, 400);  // the backdrop: nothing
    EXPECT_TRUE(Shown());
    Tap(150, 120);  // confirm
    EXPECT_TRUE(Engine::Application::isQuitRequested());
}

// Translation is all or nothing: with one text missing, the other labels keep their Chinese
// originals even though the language is English and every key has a translation.
TEST_F(QuitPanelTest, TextsStayInSimplifiedChineseOrWhenOneIsMissing) {
    struct Case {
        const char* name;
        SystemLanguage language;
        bool dropContent;
    };
    const Case cases[] = {
        {"simplified Chinese", SystemLanguage::ChineseSimplified, false},
        {"a text missing", SystemLanguage::English, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Application::SetSystemLanguage(c.language);
        // Each case needs a new panel, since a panel that has already run would not choose its
        // texts again.
        panel = Kiv::PnlQuitGameCs::CreateDefault();
        // Cleared before Back(), because the panel's start, which looks at its texts, runs inside
        // that call.
        if (c.dropContent) panel->GetComponent<Kiv::PnlQuitGameCs>()->content = nullptr;
        machine().blackboard().AddData("quitGameGo", panel);
        // The previous case ended with the panel shown and the flag true. Without this reset,
        // Back() would toggle towards hidden.
        machine().SetBool("ShowEscapePannel", false);
        Back();
        ASSERT_TRUE(panel->activeSelf());
        EXPECT_EQ(TextOf("TxtC_Title"), "提示");
        EXPECT_EQ(TextOf("BtnSure/TxtC_Sure"), "确定");
        EXPECT_EQ(TextOf("BtnCancel/TxtC_Cancel"), "取消");
        Engine::DestroyImmediate(panel);
    }
}

// Builds the announcement panel by hand, with template texts that reveal whether a value was
// replaced, and points it at a local server.
struct AnnouncementTest : ::testing::Test {
    Engine::Runtime engine;
    KivServe::ResourceServer server;
    KivTest::StartupLogCapture log;
    std::shared_ptr<Kiv::PnlAnnouncementCs> panel;

    void SetUp() override {
        server.Start();
        // The panel appends its file name to this base, so the request goes to
        // "/v/announcement.json" on the local server.
        Kiv::RemoteConfig::LoadFromText(R"({"version_base": ")" + server.BaseUrl() + R"(/v"})");
        Kiv::I18nTool::InitI18Data(R"({"公告": {"English": "Announcement"}})");
        Kiv::I18nTool::SetLang("English");
        auto root = Engine::RectTransform::CreateGameObject("PnlAnnouncement");
        // Kept inactive while the component is added and its fields are filled; the panel starts
        // only when Run() activates it.
        root->SetActive(false);
        panel = root->AddComponent<Kiv::PnlAnnouncementCs>();
        auto text = [&](const char* name, const char* value) {
            auto t = Engine::RectTransform::CreateGameObject(name, root->transform())
                         ->AddComponent<Engine::Text>();
            t->set_text(value);
            return Engine::WeakRef<Engine::Text>(t);
        };
        panel->title = text("TxtC_Title", "template title");
        panel->content = text("TxtC_Content", "template content");
        panel->btnClose = Engine::WeakRef<Kiv::UIButton>(
            Engine::RectTransform::CreateGameObject("BtnClose", root->transform())
                ->AddComponent<Kiv::UIButton>());
    }
    void TearDown() override {
        Kiv::RemoteConfig::Reset();
        Kiv::I18nTool::Reset();
        Engine::Application::Reset();
    }
    // Shows the panel and steps frames until its request has ended.
    void Run() {
        panel->gameObject()->SetActive(true);
        // Waits until the panel has logged its address, for at most 500 steps, so a panel that
        // never gets there fails the checks instead of hanging.
        for (int i = 0; i < 500 && log.Count("annoucementUrl is") == 0; ++i) engine.Step(0.01);
        const auto requests = [&] { return server.Requests().size(); };
        // The request travels in real time, not engine time, so each step also sleeps 2 ms to let
        // the server receive it.
        for (int i = 0; i < 500 && requests() == 0; ++i) {
            engine.Step(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The server has seen the request but the answer may still be under way. These 50 steps
        // give it at least 100 ms to arrive and be handled in a frame.
        for (int i = 0; i < 50; ++i) {
            engine.Step(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::string Title() { return panel->title->text(); }
    std::string Content() { return panel->content->text(); }
};

TEST_F(AnnouncementTest, ShowsTheFetchedTitleAndContent) {
    server.Put("/v/announcement.json",
               R"({"announceInfo": {"title": "停服维护", "content": "今晚十点维护两小时"}})");
    Run();
    EXPECT_TRUE(panel->isSetContent);
    EXPECT_EQ(Title(), "停服维护");
    EXPECT_EQ(Content(), "今晚十点维护两小时");
    EXPECT_EQ(log.Count("annoucementUrl is" + server.BaseUrl() + "/v/announcement.json?"), 1);
    EXPECT_EQ(log.Count("PnlAnnouncement data{\"announceInfo\""), 1);
    EXPECT_FALSE(Engine::Application::isQuitRequested());
    panel->btnClose->Press();
    EXPECT_TRUE(Engine::Application::isQuitRequested()) << "closing quits the application";
}

// In each case the title is still translated at start, while bad data leaves the fetched part out.
// An empty title does not block the content, so that case alone fills the text and sets
// isSetContent.
TEST_F(AnnouncementTest, FailuresKeepTheTemplateTexts) {
    struct Case {
        const char* name;
        const char* body;  // null: the server answers 404
        const char* title;
    };
    const Case cases[] = {
        {"HTTP error", nullptr, "Announcement"},
        {"no announceInfo", R"({"other": {}})", "Announcement"},
        {"no content", R"({"announceInfo": {"title": "x"}})", "Announcement"},
        {"empty title", R"({"announceInfo": {"title": "", "content": "body"}})", "Announcement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearFaults();
        if (c.body)
            server.Put("/v/announcement.json", c.body);
        else
            server.AddFault("/v/announcement.json", KivServe::Fault::WithStatus(404, "missing"));
        // Puts the template values back, so that the results of the previous case can't satisfy
        // the checks of this one.
        panel->title->set_text("template title");
        panel->content->set_text("template content");
        panel->isSetContent = false;
        // Run() polls the log and the server's request list. Entries left from the previous case
        // would end its waiting loops at once.
        log.Clear();
        server.ClearRequests();
        Run();
        EXPECT_EQ(Title(), c.title) << "translated at start, then kept";
        const bool filled = c.body && std::string(c.name) == "empty title";
        EXPECT_EQ(panel->isSetContent, filled);
        EXPECT_EQ(Content(), filled ? "body" : "template content");
        // Re-run the panel's start for the next case.
        auto root = panel->gameObject()->shared();
        // A component starts once, so the next case gets a new one on the same object, with the
        // same texts and button. The old one is destroyed, and the object is deactivated before
        // another step, which leaves the start to the next Run().
        auto fresh = root->AddComponent<Kiv::PnlAnnouncementCs>();
        fresh->title = panel->title;
        fresh->content = panel->content;
        fresh->btnClose = panel->btnClose;
        Engine::DestroyImmediate(panel.get());
        panel = fresh;
        root->SetActive(false);
    }
}

}  // namespace
