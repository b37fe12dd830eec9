/*
 * Fills the announcement panel from a downloaded JSON document. Start wires the close button, puts
 * a translated default heading in place and starts the request, so the panel can be closed while
 * the download is still running. GetAnnouncement then replaces the content, and the heading if one
 * was sent, and sets isSetContent last.
 */
#include "frame/login/PnlAnnouncementCs.h"

#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"
#include "frame/login/TemplateField.h"
#include "frame/startup/HttpExtensions.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/RemoteConfig.h"
#include "ui/UIButton.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

namespace {
const bool g_registered = (PnlAnnouncementCs::RegisterType(), true);

}  // namespace

void PnlAnnouncementCs::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The button type is registered first because the btnClose field below refers to it.
        UIButton::RegisterType();
        Engine::TypeRegistry::Get()
            .Register<PnlAnnouncementCs, Engine::Behaviour>("Kiv.PnlAnnouncementCs")
            .Field("title", &PnlAnnouncementCs::title)
            .Field("content", &PnlAnnouncementCs::content)
            .Field("btnClose", &PnlAnnouncementCs::btnClose);
    });
}

void PnlAnnouncementCs::Start() {
    (void)g_registered;
    auto close = NeedField(btnClose, "PnlAnnouncementCs", "btnClose");
    // Listeners added in code earlier are dropped, so that a click does nothing but quit.
    close->onClick.RemoveAllListeners();
    close->onClick.AddListener([] { Util::ApplicationQuit(); });
    NeedField(title, "PnlAnnouncementCs", "title")->set_text(I18nTool::TEXTWithoutLua("公告"));
    StartCoroutine(GetAnnouncement());
}

Engine::Routine PnlAnnouncementCs::GetAnnouncement() {
    const std::string url = RemoteConfig::GetAnnouncementUrl();
    Debugger::Log("annoucementUrl is" + url);
    auto req = Engine::WebRequest::Get(url);
    req->timeout = kTimeoutSeconds;
    req->Send();
    co_await req;
    // On a failed request or a timeout the panel keeps the default heading and its template
    // content, and isSetContent stays false.
    if (HttpExtensions::GetHttpError(*req) != HttpError::Success) co_return;
    const std::string text = req->text();
    Debugger::Log("PnlAnnouncement data" + text);
    // A document without the members fails here, before any text changes.
    const auto doc = nlohmann::json::parse(text);
    const auto& info = doc.at("announceInfo");
    const std::string body = info.at("content").get<std::string>();
    // The title is optional: a missing one gives an empty string and the default heading stays. A
    // title that is present but not a string throws, still before the panel changes.
    const std::string heading = info.value("title", std::string());
    NeedField(content, "PnlAnnouncementCs", "content")->set_text(body);
    if (!heading.empty()) NeedField(title, "PnlAnnouncementCs", "title")->set_text(heading);
    isSetContent = true;
}

}  // namespace Kiv
