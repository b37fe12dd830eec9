/*
 * Drives the login panel: it writes the status texts, decides whether the repair and electronic
 * tag buttons show, opens the tag's web page and loads the logo and background pictures. The
 * fields are weak references filled either through the type registry or by CreateDefault, and most
 * methods do nothing when theirs is gone. The tag button depends on downloaded configuration, so
 * its settings are parsed defensively and its address is checked again at the click. Find and
 * CreateDefault share the canvas and panel names, which ties the lookup to the built tree.
 */
#include "frame/login/LoginView.h"

#include <cctype>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/HostBridge.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/StreamingPicture.h"
#include "frame/login/TemplateField.h"
#include "platform/KSDKManager.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "ui/UIButton.h"
#include "update/RepairFunction.h"
#include "util/Debugger.h"
#include "util/Format.h"
#include "util/Settings.h"

namespace Kiv {

namespace {

// The comma expression runs the registration during static initialisation; call_once makes later
// calls, such as the one in CreateDefault, do nothing.
const bool g_registered = (LoginView::RegisterType(), true);

void Show(Engine::Component* c, bool on) {
    if (c && c->gameObject()) c->gameObject()->SetActive(on);
}

// Tests only the scheme and that something follows it; the rest of the address is not examined.
bool IsWebUrl(const std::string& url) {
    auto starts = [&](const char* p) {
        const std::string prefix(p);
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

void LoginView::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        UIButton::RegisterType();
        RepairFunction::RegisterType();
        Engine::TypeRegistry::Get()
            .Register<LoginView, Engine::Behaviour>("Kiv.LoginView")
            .Field("LoginProcess", &LoginView::LoginProcess)
            .Field("Version", &LoginView::Version)
            .Field("Warning", &LoginView::Warning)
            .Field("Editions", &LoginView::Editions)
            .Field("BtnRepair", &LoginView::BtnRepair)
            .Field("BtnElectronicTag", &LoginView::BtnElectronicTag)
            .Field("Logo", &LoginView::Logo)
            .Field("Bg", &LoginView::Bg)
            .Message("SetLoginProcess", &LoginView::SetLoginProcess)
            .Message("SetVersionTip", &LoginView::SetVersionTip)
            .Message("SetWarningTip", &LoginView::SetWarningTip)
            .Message("IsBtnRepairShow", &LoginView::IsBtnRepairShow)
            .Message("AddBtnElectonicTagAction", &LoginView::AddBtnElectonicTagAction);
    });
}

void LoginView::SetLoginProcess(const std::string& process) {
    (void)g_registered;
    // Process "3" is shown as "(S3)".
    if (auto t = LoginProcess.lock()) t->set_text(Format("(S{0})", process));
}

void LoginView::SetVersionTip(const std::string& version) {
    if (auto t = Version.lock())
        t->set_text(Format("V{0} ({1})", version, Engine::Application::version()));
}

void LoginView::SetWarningTip() {
    auto warning = Warning.lock();
    if (!warning) return;
    // Asked for only once Warning exists, and then in both branches, since each of them uses it.
    auto editions = NeedField(Editions, "LoginView", "Editions");
    if (RemoteConfig::IsCn()) {
        warning->set_text(I18nTool::TEXTWithoutLua(kHealthNotice));
        Show(warning.get(), true);
        editions->set_text(I18nTool::TEXTWithoutLua(Settings::GetString(kPublicationLineSetting)));
        Show(editions.get(), true);
    } else {
        Show(warning.get(), false);
        Show(editions.get(), false);
    }
}

void LoginView::IsBtnRepairShow(bool show) {
    NeedField(BtnRepair, "LoginView", "BtnRepair")->SetActive(show);
}

void LoginView::AddBtnElectonicTagAction() {
    auto button = BtnElectronicTag.lock();
    if (!button) return;
    // The button counts as visible unless the configuration says otherwise; absent or unreadable
    // settings leave this false.
    bool hidden = false;
    if (std::optional<std::string> sdk = UpdateInfoConfig::GetSDK()) {
        // The key joins both channel ids with an underscore: 5 and "2" give "5_2".
        const std::string channel = std::to_string(KSDKManager::GetPlatformChannelId()) + "_" +
                                    KSDKManager::GetTESKChannelId();
        try {
            const auto doc = nlohmann::json::parse(*sdk);
            const auto& tag = doc.at("noshowtag");
            if (!tag.is_null()) {
                // A value that is not a string is searched as its JSON text, so the list
                // ["4_1","5_2"] hides the button for "5_2" just as the string "4_1,5_2" does. The
                // word all works only as the whole string, not inside a list.
                const std::string text = tag.is_string() ? tag.get<std::string>() : tag.dump();
                hidden = text == "all" || text.find(channel) != std::string::npos;
            }
        } catch (const nlohmann::json::out_of_range&) {
            Engine::Debug::Log("AddBtnElectonicTagAction KeyNotFoundException happens");
        } catch (const std::exception&) {
            Engine::Debug::Log("");
        }
    }
    const std::string url = UpdateInfoConfig::GetEletronicTagUrl();
    if (hidden || url.empty()) {
        Show(button.get(), false);
        return;
    }
    Show(button.get(), true);
    // Calling this method again replaces the click action; without the removal one click would run
    // several listeners.
    button->onClick.RemoveAllListeners();
    // The listener holds the view weakly, so the button does not keep it alive, and it copies the
    // address because the local one ends with this call. shared_from_this needs the view to be
    // owned by a shared_ptr.
    Engine::WeakRef<LoginView> self(std::static_pointer_cast<LoginView>(shared_from_this()));
    button->onClick.AddListener([self, url] {
        auto* view = self.get();
        if (!view) return;
        const float now = Engine::Time::realtimeSinceStartup();
        // Clicks less than a second after the last accepted one are ignored, and ignored clicks do
        // not restart the wait: of clicks at 10.0, 10.6 and 11.2 the first and third open the
        // page.
        if (now - view->lastClickTime < 1.0f) return;
        view->lastClickTime = now;
        view->OpenTagUrl(url);
    });
}

void LoginView::OpenTagUrl(const std::string& url) {
    // The address comes from a downloaded document: only web pages are opened.
    if (!IsWebUrl(url)) {
        Debugger::LogWarning("LoginView: not opening {0}, only http and https", url);
        return;
    }
    if (!Engine::HostBridge::Call("Application", "OpenURL", {url}))
        Debugger::LogWarning("LoginView: no browser to open {0}", url);
}

void LoginView::LoadPictures() {
    auto fail = [](const std::string& error) {
        Engine::Debug::Log("LoadPictures error: " + error);
    };
    // The two pictures load in separate coroutines, so an error reported for one is logged without
    // holding up the other.
    StartCoroutine(LoadStreamingPicture("tesk_logo.png", Logo, fail));
    StartCoroutine(LoadStreamingPicture("tesk_login.png", Bg, fail));
}

std::shared_ptr<LoginView> LoginView::Find() {
    auto canvas = Engine::GameObject::Find(kCanvasName);
    if (!canvas) return nullptr;
    // The panel is looked up from the canvas, and a missing canvas, panel or component each gives
    // null.
    auto* panel = canvas->transform()->Find(kPanelName);
    return panel ? panel->GetComponent<LoginView>() : nullptr;
}

// Builds the object tree in code and wires the view's fields to it. The fields are weak and do not
// keep the children alive; the caller receives the canvas.
std::shared_ptr<Engine::GameObject> LoginView::CreateDefault() {
    RegisterType();
    auto canvas = Engine::RectTransform::CreateGameObject(kCanvasName);
    canvas->AddComponent<Engine::Canvas>();
    auto panel = Engine::RectTransform::CreateGameObject(kPanelName, canvas->transform());
    auto add = [](const std::string& name, Engine::GameObject* parent) {
        return Engine::RectTransform::CreateGameObject(name, parent->transform());
    };
    auto view = panel->AddComponent<LoginView>();
    auto image = [&](const char* name) {
        return Engine::WeakRef<Engine::Image>(
            add(name, panel.get())->AddComponent<Engine::Image>());
    };
    view->Bg = image("Img_Bg");
    view->Logo = image("Img_Logo");
    auto text = [&](const char* name, Engine::GameObject* parent) {
        return Engine::WeakRef<Engine::Text>(add(name, parent)->AddComponent<Engine::Text>());
    };
    view->LoginProcess = text("TxtC_LoginProcess", panel.get());
    view->Version = text("TxtC_Version", panel.get());
    view->Warning = text("TxtC_Warning", panel.get());
    view->Editions = text("TxtC_Editions", panel.get());

    auto repair = add("BtnRepair", panel.get());
    repair->AddComponent<Engine::Image>();
    repair->AddComponent<UIButton>();
    text(RepairFunction::kLabelName, repair.get());
    repair->AddComponent<RepairFunction>();
    // Starts hidden until IsBtnRepairShow(true) activates it.
    repair->SetActive(false);
    view->BtnRepair = Engine::WeakRef<Engine::GameObject>(repair);

    auto tag = add("BtnElectronicTag", panel.get());
    tag->AddComponent<Engine::Image>();
    view->BtnElectronicTag = Engine::WeakRef<Engine::Button>(tag->AddComponent<UIButton>());
    // Stays hidden until AddBtnElectonicTagAction finds an address and no rule against showing it.
    tag->SetActive(false);
    return canvas;
}

}  // namespace Kiv
