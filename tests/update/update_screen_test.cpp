// The update screen over a real update against the resource server: progress codes, the bar,
// the mobile-data question, a dialog per error with its retry, and the story page over a long
// download with its milestone events.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "UpdateFixture.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frame/login/LoginLinks.h"
#include "frame/login/ProcessBarView.h"
#include "frame/login/StoryMaskControllor.h"
#include "platform/AnalyticsManager.h"
#include "platform/PlatformDialog.h"
#include "ui/SwivelItem.h"
#include "ui/SwivelScrollViewStory.h"
#include "ui/PointerClickHandler.h"
#include "update/AssetUpdateMessage.h"
#include "update/UpdateStory.h"
#include "util/Util.h"

namespace KivTest {
namespace {

using Engine::Application;
using Engine::GameObject;
using Engine::NetworkReachability;
using Kiv::AssetUpdateMessage;
using Kiv::PlatformDialog;
using Kiv::UpdateInfo;
using KivServe::Fault;
using S = Kiv::UpdateInfo::UpdateState;

// Puts a real AssetUpdateMessage on top of the updater and server of UpdateTest. The view's
// callbacks are replaced by ones that record what the screen reports, and dialogs are read and
// pressed through PlatformDialog. Tests call BeginUpdate, then Run until a dialog or the end, and
// compare the records.
struct UpdateScreenTest : UpdateTest {
    // Together 53000 bytes, which the full-disk case expects to read as 51.76KB (53000 / 1024).
    RemoteVersion remote{"1.0.3",
                         {{"a.ab", {Bytes(50000, 1), ""}}, {"b.ab", {Bytes(3000, 2), ""}}}};
    std::string aUrl;
    std::shared_ptr<GameObject> holder, bar;
    AssetUpdateMessage* screen = nullptr;
    std::vector<std::string> codes, delayTips, barTips;

    void SetUp() override {
        UpdateTest::SetUp();
        WriteFile(B("IsAllPackage"), "1");
        remote.Publish(server);
        // The digest is part of the URL, so a fault registered under this path hits a.ab alone and
        // leaves b.ab downloading normally.
        aUrl = "/res/asset_bundle/a.ab." + remote.List().files["a.ab"].strmd5;
        Kiv::Util::host().remoteRootUrl = [this] { return std::optional<std::string>(Root()); };
        PlatformDialog::Clear();
        // Points into holder's component and does not own it. A test that destroys holder early
        // must stop using this pointer.
        Engine::PlayerPrefs::DeleteAll();
        // Milestone marks live in the preferences and would otherwise carry over from an earlier
        // test, suppressing events that this one expects.
        Kiv::AnalyticsManager::Instance().Reset();
        Kiv::ProcessBarView::RegisterType();
        bar = Kiv::ProcessBarView::CreateDefault();
        holder = GameObject::Create("Nego_ProcessBar");
        screen = holder->AddComponent<AssetUpdateMessage>().get();
        // The login view's code and delay tip are GameManager's; here they are recorded.
        screen->view = Kiv::LoginLinks::UpdateView();
        // The screen reports its code at every tick, so a run of equal codes is stored once. A
        // code that returns after a different one is stored again, which lets the error test see a
        // second version check.
        screen->view.setProcessTip = [this](const std::string& c) {
            if (codes.empty() || codes.back() != c) codes.push_back(c);
        };
        screen->view.showDelayTip = [this](const std::string& t) { delayTips.push_back(t); };
        screen->view.hideDelayTip = [] {};
        // Keeps the original handler by value, so that the recording one can pass each tip on and
        // the real bar still shows it.
        auto toBar = screen->view.barTips;
        screen->view.barTips = [this, toBar](const std::string& t) {
            barTips.push_back(t);
            toBar(t);
        };
    }
    // Objects go before the services they use. The root URL callback captures this fixture and has
    // to be cleared before the fixture dies; Application::Reset comes last and undoes the
    // reachability a test has set.
    void TearDown() override {
        holder.reset();
        bar.reset();
        PlatformDialog::Clear();
        Kiv::Util::host().remoteRootUrl = nullptr;
        UpdateTest::TearDown();
        Application::Reset();
    }

    // Half a second a frame, so that every frame is a tick of the screen. Stops when the update
    // is over, a dialog is open or the frames run out.
    void Run(int maxFrames = 400) {
        // Two limits apply: 400 frames are 200 seconds of game time, and the clock stops the loop
        // after 60 real seconds. Reaching either returns without a failure, so callers must check
        // isDone or the open dialog themselves.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < end; ++i) {
            engine->Step(0.5);
            if (screen->isDone || PlatformDialog::Open()) return;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    std::string BarText(Engine::WeakRef<Engine::Text> Kiv::ProcessBarView::*text) {
        auto* view = Kiv::ProcessBarView::Instance();
        auto* t = view ? (view->*text).get() : nullptr;
        return t ? t->text() : "<none>";
    }
    std::vector<std::string> Preload() {
        std::vector<std::string> ids;
        for (const auto& [type, id] : Kiv::AnalyticsManager::Instance().events())
            if (type == "preload") ids.push_back(id);
        return ids;
    }
    // Whether `want` appears in `codes` in this order (other codes may come between).
    bool InOrder(const std::vector<std::string>& want) const {
        // Walks codes once and advances only on a match: with want {2, 9} and codes 2, 5, 9 the
        // index ends at 2 and the result is true, while 9, 2 stops at 1.
        size_t i = 0;
        for (const auto& c : codes)
            if (i < want.size() && c == want[i]) ++i;
        return i == want.size();
    }
    void ExpectInstalled() {
        EXPECT_EQ(Digest(D("a.ab")), Md5(remote.bundles["a.ab"].bytes));
        EXPECT_EQ(Digest(D("b.ab")), Md5(remote.bundles["b.ab"].bytes));
    }
};

TEST_F(UpdateScreenTest, DownloadOverWifiShowsCodesAndTheBarAndEnds) {
    screen->BeginUpdate();
    Run();
    ASSERT_TRUE(screen->isDone);
    EXPECT_FALSE(screen->isUpdating);
    ExpectInstalled();
    EXPECT_EQ(PlatformDialog::ShownCount(), 0u) << "no question over Wi-Fi";
    // The screen samples twice a second, so short steps (the check, the version write) may pass
    // unseen; these always last into a tick.
    EXPECT_TRUE(InOrder({"020_2", "020_9", "020_13", "020_11"})) << ::testing::PrintToString(codes);
    // InOrder accepts further codes after its last match, so the final code needs a check of its
    // own.
    EXPECT_EQ(codes.back(), "020_11");
    EXPECT_EQ(Preload(), (std::vector<std::string>{"3_开始更新", "4_完成更新"}))
        << "no milestones without the story";
    EXPECT_FALSE(screen->hasShowStory);
    EXPECT_EQ(delayTips.front(), "正在检查版本信息...");
    EXPECT_FALSE(bar->activeSelf()) << "hidden at the end";
    ASSERT_FALSE(barTips.empty());
    bool sawSpeed = false;
    // rfind with position 0 can match only at the start, which makes it a prefix test. The speed
    // that follows changes from run to run and is left out.
    for (const auto& t : barTips)
        sawSpeed |= t.rfind("正在使用wifi更新，请保持良好的网络环境。（下载速度：", 0) == 0;
    EXPECT_TRUE(sawSpeed) << ::testing::PrintToString(barTips);
}

TEST_F(UpdateScreenTest, OverMobileDataTheUpdateHoldsUntilThePlayerAgreesOnce) {
    // Set before BeginUpdate, so that the screen already sees mobile data when the download
    // starts.
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    screen->BeginUpdate();
    Run();
    ASSERT_NE(PlatformDialog::Open(), nullptr);
    EXPECT_EQ(PlatformDialog::Open()->title, "发现新内容");
    // What is left to fetch when the question comes.
    const std::string left = Kiv::Util::GetShowUnitByBytes(
        float(UpdateInfo::Instance().totalSize - UpdateInfo::Instance().totalSizeUpdated),
        std::nullopt);
    EXPECT_EQ(PlatformDialog::Open()->message,
              "领主大人，前方发现" + left + "新内容，马上更新吗？\n您当前不在WiFi网络环境。");
    EXPECT_EQ(PlatformDialog::Open()->positiveLabel, "马上更新");
    EXPECT_FALSE(PlatformDialog::Open()->twoButtons());
    // Taken while the question is open. Twenty frames, ten seconds of game time, must then pass
    // without this count moving, which shows that the transfer itself waits and not just the
    // screen.
    const int64_t fetched = UpdateInfo::Instance().totalSizeUpdated;
    for (int i = 0; i < 20; ++i) engine->Step(0.5);
    EXPECT_TRUE(UpdateInfo::Instance().isPause);
    EXPECT_EQ(UpdateInfo::Instance().state, S::Updating) << "the download holds";
    EXPECT_EQ(UpdateInfo::Instance().totalSizeUpdated, fetched);
    EXPECT_EQ(PlatformDialog::ShownCount(), 1u) << "asked once";

    ASSERT_TRUE(PlatformDialog::PressPositive());
    Run();
    ASSERT_TRUE(screen->isDone);
    ExpectInstalled();
    EXPECT_TRUE(screen->use4G);
    EXPECT_EQ(PlatformDialog::ShownCount(), 1u);
    bool sawMobile = false;
    for (const auto& t : barTips)
        sawMobile |= t.rfind("正在使用流量更新，请保持良好的网络环境。（下载速度：", 0) == 0;
    EXPECT_TRUE(sawMobile) << ::testing::PrintToString(barTips);
}

TEST_F(UpdateScreenTest, EachErrorHasItsDialogAndItsAnswer) {
    // What the dialog's button must lead to: Continue goes on with the download, Restart begins
    // again with the version check, and Quit asks the application to close.
    enum class Answer { Continue, Restart, Quit };
    struct Case {
        const char* what;
        std::vector<Fault> faults;  // on a.ab
        int64_t disk;
        std::string code, title, message, button;
        Answer answer;
    };
    // 2^40 bytes, far above the 53000 needed, so that disk space decides only the case that sets
    // 100.
    const int64_t plenty = int64_t(1) << 40;
    // The bad digest case queues two corrupt answers yet expects a single dialog over the whole
    // run. One bad file must therefore be fetched again without asking, and only the second in a
    // row reaches the player.
    const Case cases[] = {
        {"dropped connection",
         {Fault::CloseAfter(12345)},
         plenty,
         "020_18",
         "提示",
         "获取文件失败，请检查您的网络后再次尝试。（a.ab）",
         "重试",
         Answer::Continue},
        {"bad digest",
         {Fault::Corrupt(7), Fault::Corrupt(8)},
         plenty,
         "020_14",
         "提示",
         "获取文件失败，请检查您的网络后再次尝试。（a.ab）",
         "重试",
         Answer::Restart},
        {"server error",
         {Fault::WithStatus(500, "busy")},
         plenty,
         "020_20",
         "连接错误",
         "无法连接服务器，请检查您的网络连接后再次尝试",
         "重试",
         Answer::Restart},
        {"missing file",
         {Fault::WithStatus(404, "gone")},
         plenty,
         "020_15",
         "提示",
         "获取文件失败，请退出游戏后，手动重启游戏。",
         "退出游戏",
         Answer::Quit},
        {"full disk",
         {},
         100,
         "020_19",
         "提示",
         "更新应用所需空间51.76KB，您的手机存储空间不足，请清理空间后再次尝试。",
         "好的",
         Answer::Quit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new server, screen and dialog count. GoogleTest has already called
        // SetUp for the first one and will call TearDown after the last, so the pair runs in this
        // order.
        TearDown();
        SetUp();
        // Faults and disk space are set after SetUp, which prepares the server and aUrl afresh,
        // and before BeginUpdate starts to fetch.
        for (const auto& f : c.faults) server.AddFault(aUrl, f);
        diskFree = c.disk;
        screen->BeginUpdate();
        Run();
        ASSERT_NE(PlatformDialog::Open(), nullptr);
        EXPECT_FALSE(screen->isUpdating) << "polling stops while the dialog is open";
        EXPECT_EQ(codes.back(), c.code);
        EXPECT_EQ(PlatformDialog::Open()->title, c.title);
        EXPECT_EQ(PlatformDialog::Open()->message, c.message);
        EXPECT_EQ(PlatformDialog::Open()->positiveLabel, c.button);
        // Index of the first code recorded after the tap; everything before it belongs to the
        // failed attempt, including that attempt's own version check.
        const size_t checkCount = codes.size();
        ASSERT_TRUE(PlatformDialog::PressPositive());
        if (c.answer == Answer::Quit) {
            EXPECT_TRUE(Application::isQuitRequested());
            continue;
        }
        EXPECT_FALSE(Application::isQuitRequested());
        Run();
        ASSERT_TRUE(screen->isDone) << ::testing::PrintToString(codes);
        EXPECT_EQ(PlatformDialog::ShownCount(), 1u);
        ExpectInstalled();
        // A restart checks the version again; a continue goes on with the download.
        const std::vector<std::string> after(codes.begin() + long(checkCount), codes.end());
        // Code 020_2 belongs to the version check, so its presence after the tap tells a restart
        // from a continued download.
        const bool checkedAgain = std::find(after.begin(), after.end(), "020_2") != after.end();
        EXPECT_EQ(checkedAgain, c.answer == Answer::Restart) << ::testing::PrintToString(after);
    }
}

TEST_F(UpdateScreenTest, ServerErrorWhileOfflineAsksAgainUntilTheNetworkIsBack) {
    server.AddFault(aUrl, Fault::WithStatus(500, "busy"));
    screen->BeginUpdate();
    Run();
    ASSERT_NE(PlatformDialog::Open(), nullptr);
    EXPECT_TRUE(UpdateInfo::Instance().isPause) << "held while the network was there";
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    // Each tap offline only brings the dialog back on the next frame.
    for (size_t shown = 1; shown <= 3; ++shown) {
        // One dialog is up on entry and each pass adds one, so the count is 1, 2 and 3 here and 4
        // after the loop.
        ASSERT_EQ(PlatformDialog::ShownCount(), shown);
        ASSERT_TRUE(PlatformDialog::PressPositive());
        engine->Step(0.5);
        ASSERT_NE(PlatformDialog::Open(), nullptr);
        EXPECT_EQ(PlatformDialog::Open()->title, "连接错误");
    }
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // The open dialog was shown offline: its tap polls again, and the next one restarts.
    ASSERT_TRUE(PlatformDialog::PressPositive());
    engine->Step(0.5);
    // The fifth is the one opened by the poll that found the network back; only its button
    // restarts the update.
    ASSERT_EQ(PlatformDialog::ShownCount(), 5u);
    ASSERT_TRUE(PlatformDialog::PressPositive());
    Run();
    EXPECT_TRUE(screen->isDone);
    EXPECT_FALSE(UpdateInfo::Instance().isPause);
    ExpectInstalled();
}

TEST_F(UpdateScreenTest, TheApplicationUpdateDialogOpensTheStore) {
    needAppUpdate = true;
    screen->BeginUpdate();
    Run();
    ASSERT_NE(PlatformDialog::Open(), nullptr);
    EXPECT_EQ(codes.back(), "020_12");
    EXPECT_EQ(PlatformDialog::Open()->title, "发现新版本");
    EXPECT_EQ(PlatformDialog::Open()->message, "好消息，岚峰纪元又有新版本上架啦，马上去更新吧。");
    EXPECT_EQ(PlatformDialog::Open()->positiveLabel, "马上更新");
    // Steps on with the dialog still unanswered: if the screen kept polling, the same state would
    // open a second one.
    for (int i = 0; i < 5; ++i) engine->Step(0.5);
    EXPECT_EQ(PlatformDialog::ShownCount(), 1u) << "polling stopped";
    EXPECT_FALSE(screen->isDone);
    EXPECT_FALSE(Application::isQuitRequested());
    ASSERT_TRUE(PlatformDialog::PressPositive());
    EXPECT_TRUE(Application::isQuitRequested()) << "the store page closes the game";
}

// A long download: the screen plays the updater's part on the shared record, since 100 MiB is
// too much to fetch in a test. The story page comes from a UI bundle built here.
struct StoryTest : UpdateScreenTest {
    std::shared_ptr<GameObject> canvas;
    std::shared_ptr<Engine::AssetBundle> ui;

    // The types are registered before the bundle is loaded, because its prefabs name their
    // components by these type strings. The view's callbacks are set after the base SetUp, which
    // assigns the whole view anew.
    void SetUp() override {
        UpdateScreenTest::SetUp();
        Kiv::StoryMaskControllor::RegisterType();
        Kiv::UpdateStory::RegisterType();
        // The story is placed by this name: the test that renames the canvas gets no page.
        canvas = GameObject::Create("story_canvas");
        // Takes sibling index 0, so the page is expected at 1 and the mask above it at 2.
        GameObject::Create("Background")->transform()->SetParent(canvas->transform());
        Engine::BundleWriter w;
        w.Add("Assets/UI/res/mat/mask.mat", "Engine.Material",
              R"({"floats": {"_DissolutionPower": 0}})");
        w.Add("Assets/UI/res/prefab/UiMaskLayer.prefab", "Engine.GameObject",
              R"({"name": "UiMaskLayer", "components": [{"type": "Kiv.StoryMaskControllor",
                  "fields": {"_mat": {"asset": "Assets/UI/res/mat/mask.mat",
                                      "type": "Engine.Material"}}}]})");
        w.Add("Assets/UI/res/prefab/CelStory.prefab", "Engine.GameObject", Page());
        ui = Engine::AssetBundle::LoadFromMemory(w.Serialize());
        ASSERT_TRUE(ui);
        screen->view.uiBundle = [this] { return ui; };
        // The angle brackets make a translated text recognisable, and show exactly which string
        // was handed over.
        screen->view.translateStory = [](const std::string& t) { return "<" + t + ">"; };
    }
    // Instances under the canvas go before Unload(true), which also destroys the assets loaded
    // from the bundle. The test for ui covers a SetUp that stopped at its assertion.
    void TearDown() override {
        canvas.reset();
        if (ui) ui->Unload(true);
        ui.reset();
        UpdateScreenTest::TearDown();
    }
    // Called from SetUp and not from a constructor, so an override in a derived fixture takes
    // effect.
    virtual std::string Page() const { return kPage; }
    // The updater's progress as it writes it.
    void Progress(S state, int64_t total, int64_t done) {
        // Writes the shared record and then steps half a second, which is one tick of the screen.
        // Callers stop the updater's coroutines first, or its own run would write to the same
        // fields.
        auto& info = UpdateInfo::Instance();
        info.state = state;
        info.totalSize = total;
        info.totalSizeUpdated = done;
        info.numBundle = 3;
        engine->Step(0.5);
    }
    // Each "ref" names an "id" in this same text, so the two must be changed together. Object
    // names count as well, since tests look up SrlC_CelStory/Page0 and the dot made from it,
    // tog_Page0. The blanks around the text of Page0 check that it is trimmed before translation,
    // and CentredStoryTest searches for the cellWidth entry exactly as it is spelt here.
    static constexpr const char* kPage = R"({"name": "CelStory", "transform": {"rect": {}},
      "components": [{"type": "Kiv.UpdateStory", "fields": {
          "circleTime": 4, "_SrlC_CelStory": {"ref": "pager"}, "_Btn_Left": {"ref": "left"},
          "_Btn_Right": {"ref": "right"}, "_Nego_Enter": {"ref": "enter"},
          "_Tog_Point": {"ref": "dot"}}}],
      "children": [
        {"name": "SrlC_CelStory", "transform": {"rect": {"sizeDelta": [600, 300]}},
         "components": [{"type": "UIWidget.SwivelScrollViewStory", "id": "pager", "fields": {
             "cellWidth": 200, "listSwivelItems": [{"ref": "p0"}, {"ref": "p1"}, {"ref": "p2"}]}}],
         "children": [
           {"name": "Page0", "transform": {"rect": {}}, "components": [
             {"type": "UIWidget.SwivelItemStory", "id": "p0"}, {"type": "Engine.Text",
              "fields": {"text": "  领主的故事 "}}]},
           {"name": "Page1", "transform": {"rect": {}},
            "components": [{"type": "UIWidget.SwivelItemStory", "id": "p1"}]},
           {"name": "Page2", "transform": {"rect": {}},
            "components": [{"type": "UIWidget.SwivelItemStory", "id": "p2"}]}]},
        {"name": "Btn_Left", "id": "left", "transform": {"rect": {}}},
        {"name": "Btn_Right", "id": "right", "transform": {"rect": {}}},
        {"name": "Dots", "transform": {"rect": {}}, "children": [
          {"name": "Tog_Point", "id": "dot", "transform": {"rect": {}},
           "components": [{"type": "Engine.Toggle"}]}]},
        {"name": "Nego_Enter", "id": "enter", "transform": {"rect": {}},
         "children": [{"name": "Btn_Enter", "transform": {"rect": {}}}]}]})";
};

constexpr int64_t MB = 1024 * 1024;

TEST_F(StoryTest, LongDownloadShowsTheStorySendsEachMilestoneOnceAndWaitsForEnter) {
    screen->BeginUpdate();
    // The screen follows the record from here; the updater's own run is not needed.
    Kiv::AssetUpdater::Instance()->StopAllCoroutines();
    // 290 MB are left, enough for the story to open; another test shows that 99 MB are not.
    Progress(S::Updating, 300 * MB, 10 * MB);
    ASSERT_TRUE(screen->hasShowStory);
    auto* page = screen->scrollTran.get();
    auto* mask = screen->mask.get();
    ASSERT_TRUE(page && mask);
    EXPECT_FALSE(page->activeSelf()) << "behind the mask until it has appeared";
    EXPECT_EQ(mask->transform()->GetSiblingIndex(), 2);
    // Three more ticks give the mask time to finish appearing, and only then is the page switched
    // on. The amounts stay the same so that no milestone is passed meanwhile.
    for (int i = 0; i < 3; ++i) Progress(S::Updating, 300 * MB, 10 * MB);
    EXPECT_TRUE(page->activeSelf());
    engine->Step(0.5);  // the page starts
    EXPECT_EQ(page->transform()->GetSiblingIndex() + 1, mask->transform()->GetSiblingIndex());

    // The page: one dot per page, the left button hidden on the first page, texts translated.
    auto* story = Kiv::UpdateStory::Instance();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->_count, 3);
    EXPECT_FALSE(story->_Btn_Left.get()->activeSelf());
    EXPECT_FALSE(story->_Nego_Enter.get()->activeSelf());
    EXPECT_TRUE(page->transform()->Find("Dots/tog_Page0") != nullptr);
    // The dot in the prefab is just the template for the copies and stays hidden itself.
    EXPECT_FALSE(story->_Tog_Point.get()->activeSelf());
    EXPECT_EQ(page->transform()
                  ->Find("SrlC_CelStory/Page0")
                  ->gameObject()
                  ->GetComponent<Engine::Text>()
                  ->text(),
              "<领主的故事>");
    // Three pages of cellWidth 200 each.
    EXPECT_FLOAT_EQ(story->_SrlC_CelStory.get()->totalHorizontalWidth, 600);

    // 15 % then 65 %: only the 60 % milestone; 80 % ends them for good.
    Progress(S::Updating, 300 * MB, 45 * MB);
    // The jump from 15 % to 65 % passes 20, 40 and 60 in one tick, and only the highest is sent.
    Progress(S::Updating, 300 * MB, 195 * MB);
    EXPECT_EQ(BarText(&Kiv::ProcessBarView::NeedTo), "195.00MB");
    EXPECT_EQ(BarText(&Kiv::ProcessBarView::Total), "300.00MB");
    EXPECT_EQ(BarText(&Kiv::ProcessBarView::Ratio), "65.00%");
    EXPECT_TRUE(bar->activeSelf());
    // 66.67 % lies in the range already reported and must send nothing; 81 % on the next tick
    // sends the 80 milestone, and 99.67 % again nothing.
    Progress(S::Updating, 300 * MB, 200 * MB);
    Progress(S::Updating, 300 * MB, 243 * MB);
    Progress(S::Updating, 300 * MB, 299 * MB);
    EXPECT_EQ(Preload(),
              (std::vector<std::string>{"3_开始更新", "3_开始更新_60", "3_开始更新_80"}));
    // A milestone that was jumped over is not marked as sent. The key without a number is the one
    // that closes the whole series once 80 % is reached.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("kStartUpdatePercent20"));
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("kStartUpdatePercent", 0), 1);
    EXPECT_TRUE(screen->isStartUpdateFinish);

    // The enter group ends the update only when the player taps it.
    Progress(S::ShowEnterGame, 300 * MB, 300 * MB);
    // The screen itself moves the state on from ShowEnterGame once the button is up, and no number
    // of frames takes it further without a tap.
    EXPECT_EQ(UpdateInfo::Instance().state, S::WaitForEnterGame);
    auto* enter = story->_Nego_Enter.get();
    EXPECT_TRUE(enter->activeSelf());
    for (int i = 0; i < 4; ++i) engine->Step(0.5);
    EXPECT_FALSE(screen->isDone);
    Engine::PointerEventData tap;
    // Calls the handler directly, as a click on the group would; the state changes at once, but
    // the screen notices it on its next tick.
    enter->GetComponent<Kiv::PointerClickHandler>()->OnPointerClick(tap);
    EXPECT_FALSE(enter->activeSelf());
    EXPECT_EQ(UpdateInfo::Instance().state, S::Ended);
    engine->Step(0.5);
    EXPECT_TRUE(screen->isDone);
    EXPECT_EQ(Preload().back(), "4_完成更新");
    // The mask covers the page, the page goes, the mask dissolves and goes.
    for (int i = 0; i < 6; ++i) engine->Step(0.5);
    // These are weak references, so null means that the objects are really destroyed and not
    // merely hidden.
    EXPECT_EQ(screen->scrollTran.get(), nullptr);
    EXPECT_EQ(screen->mask.get(), nullptr);
    EXPECT_EQ(screen->ab, nullptr);
}

TEST_F(StoryTest, MilestonesAreSentOncePerInstallation) {
    // A first update passed 40 % with the story.
    Engine::PlayerPrefs::SetInt("kStartUpdatePercent20", 1);
    // Marks 20 and 40 as sent by an earlier run. The steps below reach 0, 23.3, 43.3 and 63.3 %,
    // so each of the three milestones gets a tick of its own and only 60 is still free to go out.
    Engine::PlayerPrefs::SetInt("kStartUpdatePercent40", 1);
    screen->BeginUpdate();
    Kiv::AssetUpdater::Instance()->StopAllCoroutines();
    for (int64_t done : {int64_t(0), 70 * MB, 130 * MB, 190 * MB})
        Progress(S::Updating, 300 * MB, done);
    EXPECT_EQ(Preload(), (std::vector<std::string>{"3_开始更新", "3_开始更新_60"}));
    // 99 MiB left is below the story's limit: no story, so no milestones.
    TearDown();
    // Clears the stored marks too, so the missing events below can come only from the missing
    // story. From 50.5 % to 95 % the download passes both 60 and 80.
    SetUp();
    screen->BeginUpdate();
    Kiv::AssetUpdater::Instance()->StopAllCoroutines();
    Progress(S::Updating, 200 * MB, 101 * MB);
    Progress(S::Updating, 200 * MB, 190 * MB);
    EXPECT_FALSE(screen->hasShowStory);
    EXPECT_EQ(Preload(), (std::vector<std::string>{"3_开始更新"}));
}

TEST_F(StoryTest, WithoutAStoryCanvasTheDownloadGoesOnAndSendsNoMilestones) {
    // Any other name will do, as long as the search for the story canvas finds nothing.
    canvas->set_name("login_canvas");
    screen->BeginUpdate();
    Kiv::AssetUpdater::Instance()->StopAllCoroutines();
    for (int64_t done : {int64_t(0), 100 * MB, 200 * MB, 290 * MB})
        Progress(S::Updating, 300 * MB, done);
    // The flag records the attempt and not its success, which keeps the screen from searching
    // again at every tick. Milestones depend on the page itself, so none are sent although all
    // four are passed.
    EXPECT_TRUE(screen->hasShowStory) << "tried once";
    EXPECT_EQ(screen->scrollTran.get(), nullptr);
    EXPECT_EQ(BarText(&Kiv::ProcessBarView::Ratio), "96.67%");
    EXPECT_EQ(Preload(), (std::vector<std::string>{"3_开始更新"}));
}

TEST_F(StoryTest, ThePageRevealedJustBeforeTheEndStillGetsTheEnterButton) {
    // The mask finishes appearing in the frame that brings state 17, before the page started.
    std::function<void()> revealed;
    auto play = screen->view.playMask;
    screen->view.playMask = [&revealed, play](GameObject* m, bool isPos, float s,
                                              std::function<void()> done) {
        // Holds back the first appearing mask by keeping its completion callback without playing
        // anything. Later calls, such as the one that dissolves the mask, go to the real player.
        if (!revealed && isPos) {
            revealed = std::move(done);
            return;
        }
        play(m, isPos, s, std::move(done));
    };
    auto code = screen->view.setProcessTip;
    screen->view.setProcessTip = [&revealed, code](const std::string& c) {
        code(c);
        // Releases the held callback from inside the tick that reports 020_13, the narrow moment
        // this test is about. The exchange empties the variable before the call, so a repeated
        // code cannot run it twice.
        if (c == "020_13" && revealed) std::exchange(revealed, nullptr)();
    };
    screen->BeginUpdate();
    Kiv::AssetUpdater::Instance()->StopAllCoroutines();
    Progress(S::Updating, 300 * MB, 10 * MB);
    // Proves that the page is still waiting when the end arrives; without this the test could pass
    // on the ordinary order of events.
    ASSERT_TRUE(revealed);
    Progress(S::ShowEnterGame, 300 * MB, 300 * MB);
    for (int i = 0; i < 4; ++i) engine->Step(0.5);
    auto* story = Kiv::UpdateStory::Instance();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(UpdateInfo::Instance().state, S::WaitForEnterGame);
    EXPECT_TRUE(story->_Nego_Enter.get()->activeSelf()) << "the player can leave";
}

TEST_F(StoryTest, TheMaskGoesEvenWhenTheScreenGoesFirst) {
    screen->BeginUpdate();
    Kiv::AssetUpdater::Instance()->StopAllCoroutines();
    for (int i = 0; i < 4; ++i) Progress(S::Updating, 300 * MB, 10 * MB);
    // Copies of the weak references, because the screen's own members cannot be read once the
    // component is destroyed.
    Engine::WeakRef<GameObject> mask = screen->mask, page = screen->scrollTran;
    ASSERT_TRUE(mask.get() && page.get());
    Progress(S::Ended, 300 * MB, 300 * MB);
    ASSERT_TRUE(screen->isDone);
    for (int i = 0; i < 3; ++i) engine->Step(0.5);  // covered: the page goes
    EXPECT_EQ(page.get(), nullptr);
    Engine::WeakRef<AssetUpdateMessage> gone(screen);
    // Destroys the screen while the mask is still dissolving. The pointer is cleared at once, and
    // the following step lets the destruction take effect before gone is checked.
    Engine::Runtime::Current().Destroy(holder.get());
    screen = nullptr;
    engine->Step(0.5);
    ASSERT_EQ(gone.get(), nullptr);
    // With the screen gone, the mask has to finish and remove itself without any help from its
    // creator.
    for (int i = 0; i < 4; ++i) engine->Step(0.5);
    EXPECT_EQ(mask.get(), nullptr);
}

TEST_F(StoryTest, TheSpeedAfterTheMobileDataQuestionLeavesTheWaitOut) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    screen->BeginUpdate();
    Kiv::AssetUpdater::Instance()->StopAllCoroutines();
    Progress(S::Updating, 50 * MB, 0);
    ASSERT_NE(PlatformDialog::Open(), nullptr);
    // Ten seconds pass on the question. If they counted as download time, the tip would not show
    // the plain 2000 bytes a second: 1000 a frame at two frames a second.
    for (int i = 0; i < 20; ++i) engine->Step(0.5);
    ASSERT_TRUE(PlatformDialog::PressPositive());
    UpdateInfo::Instance().downloadSpeed = 1000;  // bytes a frame, two frames a second
    Progress(S::Updating, 50 * MB, 1 * MB);
    ASSERT_FALSE(barTips.empty());
    EXPECT_EQ(barTips.back(), "正在使用流量更新，请保持良好的网络环境。（下载速度：" +
                                  Kiv::Util::GetShowUnitByBytes(2000, "{0:0.0} {1}") + "/S）");
}

// A carousel that starts on its second page.
struct CentredStoryTest : StoryTest {
    std::string Page() const override {
        std::string page = kPage;
        const std::string at = "\"cellWidth\": 200,";
        // Inserts the start index right after the cellWidth entry. If that text is no longer
        // found, find gives npos and replace throws, so a change to kPage shows up here and not as
        // a wrong start page.
        return page.replace(page.find(at), at.size(), at + " \"startCenterIndex\": 1,");
    }
};

TEST_F(CentredStoryTest, TheStartPageIsTheCurrentOne) {
    screen->BeginUpdate();
    Kiv::AssetUpdater::Instance()->StopAllCoroutines();
    for (int i = 0; i < 5; ++i) Progress(S::Updating, 300 * MB, 0);
    auto* story = Kiv::UpdateStory::Instance();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->currentIndex, 1);
    // Both indexes start on page 1, so opening there does not look like a turn from page 0.
    EXPECT_EQ(story->lastIndex, 1);
}

TEST_F(StoryTest, ThePagesTurnByThemselvesAndTheLeftButtonStaysOnceRoundTheRing) {
    screen->BeginUpdate();
    Kiv::AssetUpdater::Instance()->StopAllCoroutines();
    for (int i = 0; i < 4; ++i) Progress(S::Updating, 300 * MB, 0);
    auto* story = Kiv::UpdateStory::Instance();
    ASSERT_NE(story, nullptr);
    auto* left = story->_Btn_Left.get();
    auto* pager = story->_SrlC_CelStory.get();
    std::vector<int> pages;
    std::vector<bool> leftShown;
    // Forty frames allow 20 seconds for three turns. The loop ends as soon as the fourth entry is
    // recorded, or earlier entries alone make the comparison fail.
    for (int i = 0; i < 40 && pages.size() < 4; ++i) {
        engine->Step(0.5);
        if (pages.empty() || pages.back() != story->currentIndex) {
            pages.push_back(story->currentIndex);
            // Sampled in the same frame as the page change, so both vectors line up: entry 0 and
            // entry 3 are both page 0, with the button hidden the first time and visible after the
            // wrap.
            leftShown.push_back(left->activeSelf());
        }
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(leftShown, (std::vector<bool>{false, true, true, true}))
        << "back on the first page from the last, the left button stays";
    EXPECT_TRUE(story->hasCircle);
    EXPECT_FALSE(pager->lockLeft);
}

}  // namespace
}  // namespace KivTest
