#pragma once
// The built-in remote configuration (text asset "remote_config"): the roots of the resource
// server from which the start-up requests build their addresses, plus a few switches. One
// process-wide instance, the last one loaded; without one every address comes from Const.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Kiv {

class RemoteConfig {
public:
    std::string branch;
    std::string resource_ip;  // ends with "/" after CheckFormat
    std::string resource_base;
    std::string version_base;  // when set, replaces resource_ip + resource_path
    std::string isInternal;
    std::string cn;
    std::string sdk;
    std::string platform;
    std::string resource_path;  // never starts with "/" after CheckFormat
    std::string err_report_url;
    std::string err_report_auth;  // a secret: never logged

    // Reads the built-in text asset "remote_config" (Engine::Resources) and makes it the instance;
    // a missing asset is logged and leaves no instance.
    static void LoadRemoteConfig();
    // Parses the JSON text and makes it the instance; throws std::runtime_error on text that is
    // not a JSON object (the previous instance stays then).
    static void LoadFromText(std::string_view text);
    // The text with the secret members replaced, as it may be logged.
    static std::string RedactedText(std::string_view text);
    static void Reset();  // no instance (tests)

    void CheckFormat();
    static RemoteConfig* GetInstance();

    // Addresses; each ends with "?" and the real time since start so that no cache answers.
    static std::string GetServerStateUrl();
    static std::string GetAnnouncementUrl();
    static std::string GetUpdateInfoUrl();
    static std::optional<std::string> GetVersionBaseUrl();
    // The server list document for the given key.
    static std::string GetServerListUrl(const std::string& key);

    static std::string GetWebUrl();
    static std::string GetErrReportUrl();
    static std::string GetErrReportAuth();
    static bool IsInternal();
    static bool IsCn();
    static std::optional<std::string> GetSdkName();

    // The "?" suffix text: the real time since start in the default text form of a float.
    static std::string CacheSuffix();

private:
    static inline std::shared_ptr<RemoteConfig> _instance;
};

}  // namespace Kiv
