#pragma once
// Build constants of the client: feature switches, fallback addresses, file names of the lists
// and stores, the built-in scenes. Keys that belong to a deployment are read from the settings
// (Kiv::Settings), with the built-in values as their defaults.
#include <map>
#include <string>

namespace Kiv {

class Const {
public:
    static constexpr const char* DefaultShaderBundleName = "shaders_assetbundle";
    static inline bool DebugMode = false;
    static inline bool TempDebug = false;
    static inline bool UseAssetBundle = true;
    static inline bool AssetBundleEncry = true;
    static inline bool LoadAssetsAsync = true;
    static inline bool CheckPreLoad = true;

    // The development web root ("web_url" in the settings overrides it).
    static std::string WebUrl();
    static std::string ServerStateUrl() { return WebUrl() + "b3/debug/serverstate"; }
    static std::string AnnouncementUrl() { return WebUrl() + "b3/debug/announcement.json"; }
    static std::string UpdateInfoUrl() { return WebUrl() + "b3/debug/updateInfo.json"; }
    static std::string ServerListUrl() {
        return WebUrl() + "b3/debug/serverList/info_server_dev.json";
    }
    // Fallback endpoint of the error-tracking service ("err_report_url" in the settings).
    static std::string kErrReportUrl();
    // Fallback authentication text of the error-tracking service: built from the settings
    // "err_report_key" and "err_report_secret", or the whole text from "err_report_auth". Never log
    // it.
    static std::string kErrReportAuth();

    static constexpr float referenceResolutionX = 1280;
    static constexpr float referenceResolutionY = 720;
    static constexpr int kLandAreaMask = 3;
    static constexpr int kAirAreaMask = 4;
    static const std::map<std::string, std::string>& kSpecScenes();

    static constexpr const char* kAnimatorStateParam = "state";
    static constexpr const char* kTestVersion = "-1.-1.-1";
    static constexpr int kTestVersionCode = 1;
    static constexpr const char* kDataStoreName = "datastore";
    static constexpr const char* kLocalRootName = "resources";
    static constexpr const char* kVersionFileName = "version";
    static constexpr const char* kManifestFileName = "asset_bundle";
    static constexpr const char* kManifestFileNameWithVersion = "asset_bundle_{0}";
    static constexpr const char* kABListFileName = "asset_bundle_list.json";
    static constexpr const char* kABListFileNameWithVersion = "asset_bundle_list_{0}.json";
    static constexpr const char* kAssetRelaPath = "asset_bundle";
    static constexpr const char* kAssetListFileName = "asset_list.json";
    static constexpr const char* kAssetListNameWithVersion = "asset_list_{0}.json";
    static constexpr const char* kLuaPath = "lua";
    static constexpr const char* kLogFileName = "log_info.txt";
    static constexpr const char* kSplitResourceListFileName = "asset_split.json";
    static constexpr const char* ANDROID_APPID = "kivandr001";
    static constexpr const char* IOS_APPID = "kivios0001";
    static constexpr const char* kJLogEventType = "preload";
    static constexpr const char* kIdentifier = "com.kiv.client";
};

}  // namespace Kiv
