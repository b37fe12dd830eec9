/*
 * Supplies the addresses and the report authentication text from the settings, holds the table of
 * built-in scenes, and connects Util to the switches of this class. The settings are asked on each
 * call and nothing is cached here. The connection to Util is made during static initialisation,
 * before any explicit call into this code.
 */
#include "frame/Const.h"

#include "util/Format.h"
#include "util/Settings.h"
#include "util/Util.h"

namespace Kiv {

std::string Const::WebUrl() {
    return Settings::GetString("web_url", "http://127.0.0.1:8888/");
}

std::string Const::kErrReportUrl() {
    return Settings::GetString("err_report_url", "http://127.0.0.1:9000/api/65/store/");
}

std::string Const::kErrReportAuth() {
    std::string whole = Settings::GetString("err_report_auth");
    // A complete text takes precedence; the two separate keys are read only when it is empty.
    if (!whole.empty()) return whole;
    // The keys are the deployment's; without them the text carries zero keys.
    std::string zeros(32, '0');
    return Format("Report report_version=7\n        , report_key={0}\n        , report_secret={1}",
                  Settings::GetString("err_report_key", zeros),
                  Settings::GetString("err_report_secret", zeros));
}

const std::map<std::string, std::string>& Const::kSpecScenes() {
    // Built on the first call and kept for the life of the program, so the returned reference can
    // be held.
    static const std::map<std::string, std::string> scenes = {
        {"logo", "Assets/Resources/Scenes/logo.engine"},
        {"login", "Assets/Resources/Scenes/login.engine"},
        {"empty", "Assets/Resources/Scenes/empty.engine"},
    };
    return scenes;
}

namespace {
// Util sits below this folder and reads the build switches through its host entries.
const bool g_utilLinked = [] {
    UtilHost& h = Util::host();
    // The hooks read the switches when they are called, not now, so a later change to DebugMode is
    // seen by Util. The last two work the other way and let Util write.
    h.webUrl = [] { return Const::WebUrl(); };
    h.debugMode = [] { return Const::DebugMode; };
    h.useAssetBundle = [] { return Const::UseAssetBundle; };
    h.assetBundleEncry = [] { return Const::AssetBundleEncry; };
    h.setLoadAssetsAsync = [](bool v) { Const::LoadAssetsAsync = v; };
    h.setTempDebug = [](bool v) { Const::TempDebug = v; };
    return true;
}();
}  // namespace

}  // namespace Kiv
