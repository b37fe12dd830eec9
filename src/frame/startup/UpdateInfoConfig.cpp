/*
 * Parses the update-information text into a fresh instance and answers the rest of the program
 * from it through static getters. LoadUpdateInfoConfig swaps the shared instance only after the
 * whole text has been mapped, so a failed load leaves the old document in force. Getters for
 * members with a verify twin ask IsVerifyAppVersion on each call, so the choice follows the
 * document in place at that moment. With no instance the getters fall back to a default, an empty
 * text or no value, so they can be called before the first load.
 */
#include "frame/startup/UpdateInfoConfig.h"

#include <stdexcept>

#include "engine/app/Application.h"
#include "frame/Const.h"
#include "frame/startup/RemoteConfig.h"
#include "util/Debugger.h"
#include "util/JsonText.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// Missing and null members give an empty text. Anything else that is not a string is kept as its
// JSON text, so the number 3 becomes "3" and true becomes "true".
std::string Text(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

// An absent member becomes JSON null, so absent and null look the same to the getters.
nlohmann::json Node(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    return it == j.end() ? nlohmann::json() : *it;
}

// Gives none for a null node. The result is JSON text, so a node that is itself a string keeps its
// quotes.
std::optional<std::string> NodeText(const nlohmann::json& node) {
    if (node.is_null()) return std::nullopt;
    return JsonText::DealWithUnicode(node.dump());
}

// The initialiser exists for its side effect: it runs LinkUtil during static initialisation, and
// the comma operator supplies the value to store.
const bool g_linked = (UpdateInfoConfig::LinkUtil(), true);

}  // namespace

void UpdateInfoConfig::LoadUpdateInfoConfig(const std::optional<std::string>& text) {
    Debugger::Log("开始加UpdateInfoConfig");
    if (!text) {
        Debugger::Log("加载不到UpdateInfoConfig");
        return;
    }
    // The false makes a syntax error come back as a discarded value, so it ends in the same
    // exception as a non-object.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error("update information is not a JSON object");
    auto c = std::make_shared<UpdateInfoConfig>();
    c->app_url = Text(j, "app_url");
    c->app_version = Text(j, "app_version");
    c->verify_app_version = Text(j, "verify_app_version");
    c->eletronic_tag_url = Text(j, "eletronic_tag_url");
    c->white_list = Text(j, "white_list");
    c->game_server = Node(j, "game_server");
    c->verify_game_server = Node(j, "verify_game_server");
    c->min_app_version = Text(j, "min_app_version");
    c->patch_version = Text(j, "patch_version");
    c->verify_patch_version = Text(j, "verify_patch_version");
    c->pay_server = Node(j, "pay_server");
    c->verify_pay_server = Node(j, "verify_pay_server");
    c->resource_url = Text(j, "resource_url");
    c->verify_resource_url = Text(j, "verify_resource_url");
    c->sdk = Node(j, "sdk");
    c->verify_sdk = Node(j, "verify_sdk");
    c->serverList_key = Text(j, "serverList_key");
    c->verify_serverList_key = Text(j, "verify_serverList_key");
    _instance = c;
    Debugger::Log("UpdateInfoConfig加载成功:" + *text);
}

void UpdateInfoConfig::Reset() {
    _instance.reset();
}

UpdateInfoConfig* UpdateInfoConfig::GetInstance() {
    return _instance.get();
}

bool UpdateInfoConfig::IsVerifyAppVersion() {
    const UpdateInfoConfig* c = GetInstance();
    return c && c->verify_app_version.find(Engine::Application::version()) != std::string::npos;
}

std::string UpdateInfoConfig::GetAppUrl() {
    const UpdateInfoConfig* c = GetInstance();
    return c ? c->app_url : "app_url_const";
}

std::string UpdateInfoConfig::GetEletronicTagUrl() {
    const UpdateInfoConfig* c = GetInstance();
    return c ? c->eletronic_tag_url : "";
}

std::string UpdateInfoConfig::GetWhiteList() {
    const UpdateInfoConfig* c = GetInstance();
    return c ? c->white_list : "";
}

// The default applies only when no document is loaded; a document without the member gives an
// empty text.
std::string UpdateInfoConfig::GetMinAppVersion() {
    const UpdateInfoConfig* c = GetInstance();
    return c ? c->min_app_version : "0.0.0";
}

std::string UpdateInfoConfig::GetVerifyAppVersion() {
    const UpdateInfoConfig* c = GetInstance();
    return c ? c->verify_app_version : "0.0.0";
}

std::string UpdateInfoConfig::GetPatchVersion() {
    const UpdateInfoConfig* c = GetInstance();
    if (!c) return "0.0.0";
    return IsVerifyAppVersion() ? c->verify_patch_version : c->patch_version;
}

// None means that no document is loaded; a loaded one without the address gives an empty text
// instead.
std::optional<std::string> UpdateInfoConfig::GetResourceUrl() {
    const UpdateInfoConfig* c = GetInstance();
    if (!c) return std::nullopt;
    return IsVerifyAppVersion() ? c->verify_resource_url : c->resource_url;
}

// None has two causes here: no document, or a node that is absent or null.
std::optional<std::string> UpdateInfoConfig::GetGameServer() {
    const UpdateInfoConfig* c = GetInstance();
    if (!c) return std::nullopt;
    return NodeText(IsVerifyAppVersion() ? c->verify_game_server : c->game_server);
}

std::optional<std::string> UpdateInfoConfig::GetPayServer() {
    const UpdateInfoConfig* c = GetInstance();
    if (!c) return std::nullopt;
    return NodeText(IsVerifyAppVersion() ? c->verify_pay_server : c->pay_server);
}

std::optional<std::string> UpdateInfoConfig::GetSDK() {
    const UpdateInfoConfig* c = GetInstance();
    if (!c) return std::nullopt;
    return NodeText(IsVerifyAppVersion() ? c->verify_sdk : c->sdk);
}

// The pointer leads into the current instance and is good only until the next load or Reset, so
// callers must not keep it.
const nlohmann::json* UpdateInfoConfig::GetSDKJsonData() {
    const UpdateInfoConfig* c = GetInstance();
    if (!c) return nullptr;
    const nlohmann::json& node = IsVerifyAppVersion() ? c->verify_sdk : c->sdk;
    return node.is_null() ? nullptr : &node;
}

// Unlike the other twins, an empty verify key falls back to the normal one.
std::string UpdateInfoConfig::GetServerListKey() {
    const UpdateInfoConfig* c = GetInstance();
    if (!c) return {};
    if (IsVerifyAppVersion() && !c->verify_serverList_key.empty()) return c->verify_serverList_key;
    return c->serverList_key;
}

std::string UpdateInfoConfig::GetServerListRootUrl() {
    // The key comes from this document, so without one only the built-in address is left.
    if (!GetInstance()) return Const::ServerListUrl() + "?" + RemoteConfig::CacheSuffix();
    return RemoteConfig::GetServerListUrl(GetServerListKey());
}

// The entries capture nothing and ask the getters on each call, so linking can come before any
// document is loaded and a later load needs no new linking.
void UpdateInfoConfig::LinkUtil() {
    UtilHost& h = Util::host();
    h.isInternal = [] { return RemoteConfig::IsInternal(); };
    h.sdkName = [] { return RemoteConfig::GetSdkName().value_or(""); };
    h.remoteRootUrl = [] { return GetRemoteRootUrl(); };
    h.minAppVersion = [] { return GetMinAppVersion(); };
    h.patchVersion = [] { return GetPatchVersion(); };
    h.gameServer = [] { return GetGameServer(); };
    h.payServer = [] { return GetPayServer(); };
    h.sdk = [] { return GetSDK(); };
}

}  // namespace Kiv
