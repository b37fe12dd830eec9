/*
 * Turns a JSON text into a fresh RemoteConfig, normalises its path parts and publishes it through
 * the static _instance, which the static getters read. The server state, announcement, update info
 * and server list getters choose between three sources: Const without an instance, resource_ip
 * plus resource_path when version_base is empty, and version_base otherwise. Loading has to come
 * before the first request, because a getter called earlier answers from Const without any error.
 */
#include "frame/startup/RemoteConfig.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Time.h"
#include "frame/Const.h"
#include "util/Debugger.h"
#include "util/Format.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// Members whose values never reach a log.
constexpr const char* kSecretMembers[] = {"err_report_auth"};

// Reads every member as text: a missing or null one gives an empty string, a string comes back
// without quotes, and other values are dumped as JSON, so a boolean true becomes "true" and the
// number 5 becomes "5".
std::string Member(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

}  // namespace

void RemoteConfig::LoadRemoteConfig() {
    Debugger::Log("开始加RemoteConfig");
    auto asset = Engine::Resources::Load<Engine::TextAsset>("remote_config");
    if (!asset) {
        Debugger::Log("加载不到RemoteConfig");
        return;
    }
    LoadFromText(asset->text());
}

void RemoteConfig::LoadFromText(std::string_view text) {
    // The final false turns parser exceptions off; broken text then gives a discarded value, which
    // the next check turns into the one error callers have to handle.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error("remote_config is not a JSON object");
    // The fields are filled on a separate object and _instance is assigned only after CheckFormat,
    // so readers never meet a half-filled configuration.
    auto config = std::make_shared<RemoteConfig>();
    config->branch = Member(j, "branch");
    config->resource_ip = Member(j, "resource_ip");
    config->resource_base = Member(j, "resource_base");
    config->version_base = Member(j, "version_base");
    config->isInternal = Member(j, "isInternal");
    config->cn = Member(j, "cn");
    config->sdk = Member(j, "sdk");
    config->platform = Member(j, "platform");
    config->resource_path = Member(j, "resource_path");
    config->err_report_url = Member(j, "err_report_url");
    config->err_report_auth = Member(j, "err_report_auth");
    // A missing root is read as empty (and asserted below) rather than stopping the start-up.
    if (!j.contains("resource_ip")) Debugger::LogError("remote_config has no resource_ip");
    config->CheckFormat();
    _instance = config;
    Debugger::Log("RemoteConfig加载成功:" + RedactedText(text));
}

std::string RemoteConfig::RedactedText(std::string_view text) {
    // The ordered variant keeps the members in the order of the source text, so the logged form
    // can be compared with the asset.
    nlohmann::ordered_json j =
        nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "(unreadable)";
    // The contains test matters because operator[] would otherwise add the secret's name to a text
    // that never had it.
    for (const char* name : kSecretMembers)
        if (j.contains(name)) j[name] = "***";
    return j.dump();
}

void RemoteConfig::Reset() {
    _instance.reset();
}

void RemoteConfig::CheckFormat() {
    Debugger::Assert(!resource_path.empty(), "resource_path format error!");
    // Some getters write resource_ip and resource_path side by side with no separator, so the
    // slash between them is settled here: "host" and "/res" become "host/" and "res", which join
    // to "host/res". An empty resource_ip becomes "/".
    if (!resource_ip.ends_with('/')) resource_ip += '/';
    if (resource_path.starts_with('/')) resource_path.erase(0, 1);
}

// The pointer is borrowed from _instance and is null when nothing is loaded. Another load or Reset
// can destroy the object, so don't keep it across either.
RemoteConfig* RemoteConfig::GetInstance() {
    return _instance.get();
}

std::string RemoteConfig::CacheSuffix() {
    return Format("{0}", Engine::Time::realtimeSinceStartup());
}

std::string RemoteConfig::GetServerStateUrl() {
    const RemoteConfig* c = GetInstance();
    if (!c) return Const::ServerStateUrl() + "?" + CacheSuffix();
    // With resource_ip "host/", resource_path "res" and a suffix of 12.5 this gives
    // "host/res/serverstate?12.5".
    if (c->version_base.empty())
        return Format("{0}{1}/{2}?{3}", c->resource_ip, c->resource_path, "serverstate",
                      CacheSuffix());
    // CheckFormat leaves version_base as it was read, so the joining is left to CombinePath
    // instead of plain concatenation.
    return Util::CombinePath({c->version_base, "serverstate"}) + "?" + CacheSuffix();
}

std::string RemoteConfig::GetAnnouncementUrl() {
    const RemoteConfig* c = GetInstance();
    if (!c) return Const::AnnouncementUrl() + "?" + CacheSuffix();
    if (c->version_base.empty())
        return Format("{0}{1}/{2}?{3}", c->resource_ip, c->resource_path, "announcement.json",
                      CacheSuffix());
    return Util::CombinePath({c->version_base, "announcement.json"}) + "?" + CacheSuffix();
}

std::string RemoteConfig::GetUpdateInfoUrl() {
    const RemoteConfig* c = GetInstance();
    if (!c) return Const::UpdateInfoUrl() + "?" + CacheSuffix();
    // Unlike the server state and the announcement, the update info lies below a platform folder
    // in both layouts.
    if (c->version_base.empty())
        return Util::CombinePath(
                   {c->resource_ip, c->resource_path, c->platform, "updateinfo.json"}) +
               "?" + CacheSuffix();
    return Util::CombinePath({c->version_base, c->platform, "updateinfo.json"}) + "?" +
           CacheSuffix();
}

// Has no Const fallback, so callers must handle nullopt, and the result carries no "?" suffix,
// unlike the document addresses above.
std::optional<std::string> RemoteConfig::GetVersionBaseUrl() {
    const RemoteConfig* c = GetInstance();
    if (!c) return std::nullopt;
    if (c->version_base.empty()) {
        if (c->resource_ip.empty()) return std::nullopt;
        return Util::CombinePath({c->resource_ip, c->resource_path, c->platform});
    }
    return Util::CombinePath({c->version_base, c->platform});
}

std::string RemoteConfig::GetServerListUrl(const std::string& key) {
    const RemoteConfig* c = GetInstance();
    if (!c) return Const::ServerListUrl() + "?" + CacheSuffix();
    // The key becomes part of the file name: "7" asks for serverList/info_server_7.json.
    if (c->version_base.empty())
        return Format("{0}{1}/serverList/info_server_{2}.json?{3}", c->resource_ip,
                      c->resource_path, key, CacheSuffix());
    return Util::CombinePath({c->version_base, "serverList/info_server_" + key + ".json"}) + "?" +
           CacheSuffix();
}

std::string RemoteConfig::GetWebUrl() {
    const RemoteConfig* c = GetInstance();
    return c ? c->resource_ip : Const::WebUrl();
}

// Const is used only when no configuration is loaded. A loaded one without this member gives an
// empty string, not the built-in address; GetErrReportAuth follows the same rule.
std::string RemoteConfig::GetErrReportUrl() {
    const RemoteConfig* c = GetInstance();
    return c ? c->err_report_url : Const::kErrReportUrl();
}

std::string RemoteConfig::GetErrReportAuth() {
    const RemoteConfig* c = GetInstance();
    return c ? c->err_report_auth : Const::kErrReportAuth();
}

// The comparison is exact: the string "true" and the JSON boolean true both count, while "True",
// "1" or a missing member mean false.
bool RemoteConfig::IsInternal() {
    const RemoteConfig* c = GetInstance();
    return c && c->isInternal == "true";
}

bool RemoteConfig::IsCn() {
    const RemoteConfig* c = GetInstance();
    return c && c->cn == "true";
}

// nullopt means that no configuration is loaded; an empty string means that one is loaded but
// names no sdk.
std::optional<std::string> RemoteConfig::GetSdkName() {
    const RemoteConfig* c = GetInstance();
    if (!c) return std::nullopt;
    return c->sdk;
}

}  // namespace Kiv
