// The login view built as the login scene holds it, driven the way the start-up drives it: the
// progress code of each step, the version from the updater, the mainland notices, the repair
// button, the electronic-tag button with its channel rule and click throttle, and the pictures.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/HostBridge.h"
#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/GameManager.h"
#include "frame/StartupLogCapture.h"
#include "frame/ioo.h"
#include "engine/lua/LuaState.h"
#include "frame/login/LoginLinks.h"
#include "frame/login/LoginView.h"
#include "frame/login/ProcessBarView.h"
#include "platform/KSDKManager.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/MachineGame.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "support/TempDir.h"
#include "update/AssetRepair.h"
#include "update/AssetUpdater.h"
#include "util/Settings.h"

// Declared at global scope, ahead of the unnamed namespace, so that it names the external function
// and not a new one local to this file. The script test calls it to make LoginView and
// ProcessBarView known to a Lua state.
void KivLuaBindings_frame_login(Engine::LuaState& lua);

namespace {

using Kiv::LoginView;

// Supplies fixed channel ids. Joined as "12_34", they are what the tag button's "noshowtag" list
// is compared with.
struct Channel : KivSDK::KSDKBase {
    int GetPlatformChannelId() override { return 12; }
    std::string GetTESKChannelId() override { return "34"; }
    void LogEvent(int) override {}
};

// Encodes an opaque white picture of w x h pixels in memory with libpng's simplified API.
std::string Png(int w, int h) {
    // Four bytes per pixel, all 0xff: an 8 x 4 picture takes 128 bytes.
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 0xff);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only reports the needed size, which the second
    // call then uses for its buffer.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    // The second call stores the number of bytes it really wrote in size, so the string is cut to
    // that length.
    out.resize(size);
    return out;
}

// Creates the login view over a temporary directory, with a clock moved by hand and a host bridge
// that records addresses instead of opening them.
struct LoginViewTest : ::testing::Test {
    Engine::Runtime engine;
    KivTest::TempDir dir;
    KivTest::StartupLogCapture log;
    std::shared_ptr<Engine::GameObject> canvas;
    std::shared_ptr<LoginView> view;
    std::vector<std::string> opened;
    // Real time in seconds as the engine sees it. It moves only when a test changes it; stepping
    // frames does not affect it.
    double realNow = 100;

    void SetUp() override {
        Engine::Application::Roots roots;
        roots.persistentData = (dir.path() / "data").string();
        // The built-in files are looked up below this folder, so a picture put in package/tesk_res
        // is found by LoadPictures.
        roots.streamingAssets = (dir.path() / "package").string();
        Engine::Application::SetRoots(roots);
        // This is the version shown in brackets after the local one, as in "V1.4.7 (2.0.1)".
        Engine::Application::SetVersion("2.0.1");
        Engine::Time::SetRealtimeClock([this] { return realNow; });
        // Keeps the first argument of each OpenURL call in opened. Other methods get an empty
        // result and leave no trace.
        Engine::HostBridge::Register(
            "Application",
            [this](const std::string& method, const std::vector<Engine::HostValue>& a) {
                if (method == "OpenURL") opened.push_back(std::get<std::string>(a.at(0)));
                return Engine::HostValue{};
            });
        canvas = LoginView::CreateDefault();
        view = LoginView::Find();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use view
        // without checking it.
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        // The bridge handler and the clock below both capture this fixture, so they are removed
        // before it goes away.
        Engine::HostBridge::Unregister("Application");
        Engine::Time::SetRealtimeClock(nullptr);
        Kiv::KSDKManager::BindImplementation(nullptr);
        Kiv::RemoteConfig::Reset();
        Kiv::UpdateInfoConfig::Reset();
        Kiv::I18nTool::Reset();
        Kiv::Settings::Clear();
        Kiv::ioo::Reset();
        Engine::Application::Reset();
    }
    // Returns null for an unknown name. TextOf() relies on the child being there and having a
    // Text.
    Engine::GameObject* Child(const std::string& name) {
        auto* t = view->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    std::string TextOf(const std::string& name) {
        return Child(name)->GetComponent<Engine::Text>()->text();
    }
};

TEST_F(LoginViewTest, ProgressCodesAndVersionReachTheViewThroughTheStartup) {
    // The machine keeps the view on its blackboard; steps show their codes through it.
    // The start-up links the updater's version tip each time it starts, also after a reset.
    Kiv::AssetUpdater::ResetServices();
    auto machine = std::make_shared<Kiv::MachineGame>();
    // The updater's services were reset just before, so the setVersionTip found further down was
    // linked by this start and is not left over from another test.
    machine->Enter(nullptr);
    Kiv::ioo::set_gameControler(machine);
    machine->blackboard().AddData("LoginView", std::static_pointer_cast<Engine::Component>(view));
    // The view wraps the bare code in brackets with an S in front: "005" becomes "(S005)".
    machine->SetProcess("005");
    EXPECT_EQ(TextOf("TxtC_LoginProcess"), "(S005)");
    auto gmGo = Engine::GameObject::Create("GameManagerHost");
    gmGo->SetActive(false);  // no machine of its own
    auto gm = gmGo->AddComponent<Kiv::GameManager>();
    // This manager has no machine of its own, so the code travels through the one set in ioo and
    // ends in the same label.
    gm->SetProcessTip("027");
    EXPECT_EQ(TextOf("TxtC_LoginProcess"), "(S027)");

    // The updater shows the local version with the installed application's.
    ASSERT_TRUE(Kiv::AssetUpdater::services().setVersionTip);
    Kiv::AssetUpdater::services().setVersionTip("1.4.7");
    EXPECT_EQ(TextOf("TxtC_Version"), "V1.4.7 (2.0.1)");

    // Without the texts on the template the calls change nothing.
    view->LoginProcess = nullptr;
    view->Version = nullptr;
    // Only the view's references were cleared; the labels are still children of the view. TextOf()
    // finds them by name and can show that they kept their old values.
    view->SetLoginProcess("006");
    view->SetVersionTip("9.9.9");
    EXPECT_EQ(TextOf("TxtC_LoginProcess"), "(S027)");
    EXPECT_EQ(TextOf("TxtC_Version"), "V1.4.7 (2.0.1)");
}

TEST_F(LoginViewTest, MainlandEditionShowsTheNoticesTranslatedOthersHideThem) {
    Kiv::Settings::Set(LoginView::kPublicationLineSetting,
                       "著作权人：甲   审批文号：乙   出版物号：丙   出版单位：丁");
    // The key is the notice constant itself, so the lookup still matches if its wording is
    // changed.
    Kiv::I18nTool::InitI18Data(std::string(R"({")") + LoginView::kHealthNotice +
                               R"(": {"English": "Play healthily."}})");
    Kiv::I18nTool::SetLang("English");
    struct Case {
        const char* config;
        bool shown;
    };
    // The edition flag is the string "true", not a JSON boolean. A missing "cn" hides the notices
    // just as "false" does.
    const Case cases[] = {
        {R"({"cn": "true"})", true},
        {R"({"cn": "false"})", false},
        {R"({})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        Kiv::RemoteConfig::LoadFromText(c.config);
        view->SetWarningTip();
        EXPECT_EQ(Child("TxtC_Warning")->activeSelf(), c.shown);
        EXPECT_EQ(Child("TxtC_Editions")->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(TextOf("TxtC_Warning"), "Play healthily.");
            EXPECT_EQ(TextOf("TxtC_Editions"),
                      "著作权人：甲   审批文号：乙   出版物号：丙   出版单位：丁");
        }
    }
    // A template without the notice is left alone; one without the edition line is an error.
    view->Editions = nullptr;
    // The last case left an empty configuration, so this is the hiding path: it needs the edition
    // line too, not only the path that shows it.
    EXPECT_THROW(view->SetWarningTip(), std::runtime_error);
    view->Warning = nullptr;
    // Editions is still null here. That nothing is thrown shows that the missing warning is
    // checked first and ends the call.
    EXPECT_NO_THROW(view->SetWarningTip());
}

TEST_F(LoginViewTest, RepairButtonIsShownAndHiddenAndTranslated) {
    Kiv::I18nTool::InitI18Data(R"({"自动修复": {"English": "Repair"}})");
    Kiv::I18nTool::SetLang("English");
    EXPECT_FALSE(Child("BtnRepair")->activeSelf());
    // Called by name with a boxed value, the way a sender without the type would do it; the later
    // call uses the method directly.
    view->SendMessage("IsBtnRepairShow", Engine::Value(true));
    EXPECT_TRUE(Child("BtnRepair")->activeSelf());
    // The button's label is translated when its repair component starts, which takes a frame after
    // the button became active.
    engine.Step(0.1);  // the repair function starts
    EXPECT_EQ(
        Child("BtnRepair")->transform()->Find("TxtC_Repair")->GetComponent<Engine::Text>()->text(),
        "Repair");
    view->IsBtnRepairShow(false);
    EXPECT_FALSE(Child("BtnRepair")->activeSelf());
}

TEST_F(LoginViewTest, TagButtonFollowsTheChannelRuleAndOpensOnlyWebAddresses) {
    Kiv::KSDKManager::BindImplementation(std::make_shared<Channel>());  // channel "12_34"
    struct Case {
        const char* name;
        const char* sdk;  // JSON value of "sdk", or null for none
        const char* url;
        bool shown;
        const char* console;  // engine console line, or null
    };
    // The button is hidden by "all", by a list holding the channel "12_34", or by a missing
    // address. Other lists, a null value, or an "sdk" that can't be read as expected leave it
    // shown, in two cases with a console line.
    const Case cases[] = {
        {"all", R"({"noshowtag": "all"})", "https://tag.example/a", false, nullptr},
        {"listed channel", R"({"noshowtag": "5_6,12_34"})", "https://tag.example/a", false,
         nullptr},
        {"other channel", R"({"noshowtag": "5_6"})", "https://tag.example/a", true, nullptr},
        {"null value", R"({"noshowtag": null})", "https://tag.example/a", true, nullptr},
        {"no member", R"({"other": 1})", "https://tag.example/a", true,
         "AddBtnElectonicTagAction KeyNotFoundException happens"},
        {"not an object", R"("plain")", "https://tag.example/a", true, ""},
        {"no sdk", nullptr, "https://tag.example/a", true, nullptr},
        {"no address", R"({"noshowtag": "5_6"})", "", false, nullptr},
    };
    auto* tag = Child("BtnElectronicTag");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json info = {{"eletronic_tag_url", c.url}};
        // A null c.sdk leaves the member out entirely, which differs from an "sdk" that is present
        // without "noshowtag".
        if (c.sdk) info["sdk"] = nlohmann::json::parse(c.sdk);
        Kiv::UpdateInfoConfig::LoadUpdateInfoConfig(info.dump());
        // Starts from the opposite state, so the check passes only if the call really changed the
        // button.
        tag->SetActive(!c.shown);
        log.Clear();
        view->SendMessage("AddBtnElectonicTagAction");
        EXPECT_EQ(tag->activeSelf(), c.shown);
        if (c.console) {
            int lines = 0;
            for (const auto& e : log.entries())
                lines += e.type == Engine::LogType::Log && e.message == c.console;
            EXPECT_EQ(lines, 1);
        }
    }

    // Shown: clicks open the address, at most one per second of real time.
    Kiv::UpdateInfoConfig::LoadUpdateInfoConfig(
        R"({"eletronic_tag_url": "https://tag.example/a"})");
    view->AddBtnElectonicTagAction();
    view->AddBtnElectonicTagAction();  // handlers are replaced, not added
    auto button = tag->GetComponent<Engine::Button>();
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
    realNow += 10;  // well after start-up
    button->Press();
    // The clock reads 110 at the first press, which opens the address. The press at 110.5 falls
    // within the second and is dropped. The one at 111.1 is 1.1 s after the first and opens it
    // again, although only 0.6 s after the dropped one, so a dropped press does not restart the
    // wait.
    realNow += 0.5;
    button->Press();
    EXPECT_EQ(opened, std::vector<std::string>{"https://tag.example/a"});
    realNow += 0.6;
    button->Press();
    EXPECT_EQ(opened.size(), 2u);

    // An address of another scheme from the document is never opened.
    Kiv::UpdateInfoConfig::LoadUpdateInfoConfig(R"({"eletronic_tag_url": "file:///etc/passwd"})");
    view->AddBtnElectonicTagAction();
    // Moves well past the one-second limit, so that only the address scheme can be the reason why
    // nothing opens.
    realNow += 5;
    button->Press();
    EXPECT_EQ(opened.size(), 2u);

    // No button on the template: nothing happens.
    view->BtnElectronicTag = nullptr;
    EXPECT_NO_THROW(view->AddBtnElectonicTagAction());
}

TEST_F(LoginViewTest, PicturesLoadFromTheBuiltInFilesAndAFailureOnlyWritesTheConsole) {
    std::filesystem::create_directories(dir.path() / "package" / "tesk_res");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // loading begins. No tesk_login.png is written, which makes the background fail.
    std::ofstream(dir.path() / "package" / "tesk_res" / "tesk_logo.png", std::ios::binary)
        << Png(8, 4);
    auto logo = Child("Img_Logo")->GetComponent<Engine::Image>();
    auto bg = Child("Img_Bg")->GetComponent<Engine::Image>();
    view->LoadPictures();
    // Waits for both outcomes, the logo's sprite and the background's error, in whichever order
    // they come. The sleeps leave real time for the loading, and 200 steps are the limit.
    for (int i = 0; i < 200 && !(logo->sprite && log.Count("LoadPictures error: ") > 0); ++i) {
        engine.Step(0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(logo->sprite);
    EXPECT_EQ(logo->sprite->texture->width(), 8);
    // The sprite covers the full 8 x 4 texture and has its pivot in the middle.
    EXPECT_EQ(logo->sprite->rect.width, 8);
    EXPECT_EQ(logo->sprite->rect.height, 4);
    EXPECT_EQ(logo->sprite->pivotX, 0.5f);
    EXPECT_FALSE(bg->sprite) << "tesk_login.png is missing";
    EXPECT_EQ(log.Count(Engine::LogType::Log, "LoadPictures error: "), 1);
}

TEST_F(LoginViewTest, ScriptsReachTheViewAndTheProgressBar) {
    Engine::LuaState lua;
    KivLuaBindings_frame_login(lua);
    auto bar = Kiv::ProcessBarView::CreateDefault();
    lua.DoString(R"lua(
        local view = LoginView.Find()
        assert(view)
        view:SetLoginProcess("012")
        view:SetVersionTip("1.0.3")
        view:IsBtnRepairShow(true)
        local bar = ProcessBarView.Instance
        bar:IsShowTipsValue(true)
        bar:SetProcess(0.5)
        bar:SetNeetTo("1")
        bar:SetTotal("2")
        bar:SetRatio("50.00%")
        bar:SetWin64Tips("")
        bar:IsShow(false)
    )lua");
    EXPECT_EQ(TextOf("TxtC_LoginProcess"), "(S012)");
    EXPECT_EQ(TextOf("TxtC_Version"), "V1.0.3 (2.0.1)");
    EXPECT_TRUE(Child("BtnRepair")->activeSelf());
    // Hides the fixture's view inside this test body. TextOf() and Child() are fixture methods and
    // still use the LoginView.
    auto* view = Kiv::ProcessBarView::Instance();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->Bar->fillAmount(), 0.5f);
    EXPECT_TRUE(view->Nego_TipsValue->activeSelf());
    // SetRatio fills in the text without showing its group, so the text below is set while the
    // group stays hidden.
    EXPECT_FALSE(view->Nego_TipsRatio->activeSelf()) << "hidden at creation";
    EXPECT_EQ(view->Ratio->text(), "50.00%");
    EXPECT_FALSE(view->Win64Tips->gameObject()->activeSelf());
    EXPECT_FALSE(bar->activeSelf());
}

// Steps the repair component through two states of the shared RepairInfo and reads the result off
// the progress bar.
TEST_F(LoginViewTest, TheRepairScreenDrivesTheProgressBar) {
    auto barGo = Kiv::ProcessBarView::CreateDefault();
    auto* bar = Kiv::ProcessBarView::Instance();
    // Hidden first, so that finding it active later proves the repair screen showed it.
    bar->IsShow(false);
    auto repair =
        Engine::GameObject::Create("Nego_ProcessBar")->AddComponent<Kiv::AssetRepairMessage>();
    // This link is what connects the repair component to the progress bar.
    repair->view = Kiv::LoginLinks::RepairView();
    auto& info = Kiv::RepairInfo::Instance();
    // RepairInfo is a single shared object. It is cleared here and again at the end, so that no
    // state passes between tests.
    info = Kiv::RepairInfo{};
    info.isRepairing = true;

    info.state = Kiv::RepairInfo::RepairState::Repairing;
    // One of four bundles gives the texts "1/4" and "25.00%" and a fill of 0.25.
    info.totalSize = 4;
    info.bundleRepaird = 1;
    engine.Step(0.02);
    EXPECT_TRUE(barGo->activeSelf());
    EXPECT_TRUE(bar->Nego_TipsValue->activeSelf());
    EXPECT_EQ(bar->NeedTo->text() + "/" + bar->Total->text(), "1/4");
    EXPECT_EQ(bar->Ratio->text(), "25.00%");
    EXPECT_FLOAT_EQ(bar->Bar->fillAmount(), 0.25f);

    // Ending sets isDone, puts the final text and a full bar in place, and then hides the bar
    // object; its fields can still be read while it is inactive.
    info.state = Kiv::RepairInfo::RepairState::Ended;
    engine.Step(0.02);
    EXPECT_TRUE(repair->isDone);
    EXPECT_EQ(bar->Ratio->text(), "检测完毕");
    EXPECT_FLOAT_EQ(bar->Bar->fillAmount(), 1);
    EXPECT_FALSE(barGo->activeSelf());
    info = Kiv::RepairInfo{};
}

}  // namespace
