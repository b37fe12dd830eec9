#pragma once
// The update-information document fetched at start-up: versions, server descriptions, the
// maintenance white list and the resource root. Each of several members has a "verify" twin that
// applies while the installed application version is under review. One process-wide instance,
// the last one loaded.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Kiv {

class UpdateInfoConfig {
public:
    std::string app_url;
    std::string app_version;
    std::string verify_app_version;
    std::string eletronic_tag_url;
    std::string white_list;
    nlohmann::json game_server;  // null when absent
    nlohmann::json verify_game_server;
    std::string min_app_version;
    std::string patch_version;
    std::string verify_patch_version;
    nlohmann::json pay_server;
    nlohmann::json verify_pay_server;
    std::string resource_url;
    std::string verify_resource_url;
    nlohmann::json sdk;
    nlohmann::json verify_sdk;
    std::string serverList_key;
    std::string verify_serverList_key;

    // Maps the text onto a new instance (which becomes the singleton). None: logged, the previous
    // instance stays. Text that is not a JSON object throws std::runtime_error.
    static void LoadUpdateInfoConfig(const std::optional<std::string>& text);
    static void Reset();  // no instance (tests)

    static UpdateInfoConfig* GetInstance();
    void CheckFormat() {}
    // Verify mode: an instance exists and its verify_app_version contains the installed
    // application version (Util::GetVersion) as a substring.
    static bool IsVerifyAppVersion();

    static std::string GetAppUrl();
    static std::string GetEletronicTagUrl();
    static std::string GetWhiteList();
    static std::string GetMinAppVersion();
    static std::string GetVerifyAppVersion();
    static std::string GetPatchVersion();
    static std::optional<std::string> GetResourceUrl();
    static std::optional<std::string> GetRemoteRootUrl() { return GetResourceUrl(); }
    static std::optional<std::string> GetGameServer();
    static std::optional<std::string> GetPayServer();
    static std::optional<std::string> GetSDK();
    static const nlohmann::json* GetSDKJsonData();
    // The server-list key in effect (the verify twin only when set and in verify mode).
    static std::string GetServerListKey();
    static std::string GetServerListRootUrl();

    // Fills Util's host entries (remote root, versions, servers) from these getters. Done once
    // by itself when this file is linked; callable again.
    static void LinkUtil();

private:
    static inline std::shared_ptr<UpdateInfoConfig> _instance;
};

}  // namespace Kiv
