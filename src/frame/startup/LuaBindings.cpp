// The Lua face of the start-up: the update information (every field and operation), the
// remote configuration's switches, the language manager's operations and the start-up machine.
#include <lua.hpp>

#include "engine/lua/LuaClass.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/LanguageManager.h"
#include "frame/startup/MachineGame.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/UpdateInfoConfig.h"

namespace {

using Kiv::LanguageManager;
using Kiv::UpdateInfoConfig;

// Gives Lua a configuration node as JSON text, so scripts parse it themselves and no nested JSON
// value crosses the border. A null node becomes an empty optional instead of the four letters
// "null".
std::optional<std::string> NodeText(const nlohmann::json& node) {
    if (node.is_null()) return std::nullopt;
    // The result is JSON, not the bare value: a string node holding abc comes out as five
    // characters, quotes included.
    return node.dump();
}

}  // namespace

KIV_LUA_BINDINGS(frame_startup) {
    using Engine::LuaClass;
    using C = UpdateInfoConfig;
    // The static methods go straight to the class, while the properties read the fields of one
    // particular object. Fields such as app_version and verify_app_version are exposed side by
    // side exactly as stored; no property chooses between the plain and the verify value. The
    // properties have a getter alone, and the node fields among them pass through NodeText.
    LuaClass<C>(lua, "Kiv.UpdateInfoConfig")
        .StaticMethod("LoadUpdateInfoConfig",
                      [](std::optional<std::string> text) { C::LoadUpdateInfoConfig(text); })
        .StaticMethod("GetInstance",
                      []() -> std::optional<C> {
                          // Lua gets a copy of the instance, taken at this call. An object a
                          // script holds on to therefore keeps its old field values after another
                          // LoadUpdateInfoConfig; call GetInstance again to see new ones.
                          if (C* c = C::GetInstance()) return *c;
                          // Before there is an instance the result is empty, so a script has to
                          // test it before reading a property.
                          return std::nullopt;
                      })
        .StaticMethod("CheckFormat", [] {})
        .StaticMethod("IsVerifyAppVersion", &C::IsVerifyAppVersion)
        .StaticMethod("GetAppUrl", &C::GetAppUrl)
        .StaticMethod("GetEletronicTagUrl", &C::GetEletronicTagUrl)
        .StaticMethod("GetWhiteList", &C::GetWhiteList)
        .StaticMethod("GetMinAppVersion", &C::GetMinAppVersion)
        .StaticMethod("GetVerifyAppVersion", &C::GetVerifyAppVersion)
        .StaticMethod("GetPatchVersion", &C::GetPatchVersion)
        .StaticMethod("GetResourceUrl", &C::GetResourceUrl)
        .StaticMethod("GetRemoteRootUrl", &C::GetRemoteRootUrl)
        .StaticMethod("GetGameServer", &C::GetGameServer)
        .StaticMethod("GetPayServer", &C::GetPayServer)
        .StaticMethod("GetSDK", &C::GetSDK)
        .StaticMethod("GetServerListRootUrl", &C::GetServerListRootUrl)
        .Property("app_url", [](const C& c) { return c.app_url; })
        .Property("app_version", [](const C& c) { return c.app_version; })
        .Property("verify_app_version", [](const C& c) { return c.verify_app_version; })
        .Property("eletronic_tag_url", [](const C& c) { return c.eletronic_tag_url; })
        .Property("white_list", [](const C& c) { return c.white_list; })
        .Property("game_server", [](const C& c) { return NodeText(c.game_server); })
        .Property("verify_game_server", [](const C& c) { return NodeText(c.verify_game_server); })
        .Property("min_app_version", [](const C& c) { return c.min_app_version; })
        .Property("patch_version", [](const C& c) { return c.patch_version; })
        .Property("verify_patch_version", [](const C& c) { return c.verify_patch_version; })
        .Property("pay_server", [](const C& c) { return NodeText(c.pay_server); })
        .Property("verify_pay_server", [](const C& c) { return NodeText(c.verify_pay_server); })
        .Property("resource_url", [](const C& c) { return c.resource_url; })
        .Property("verify_resource_url", [](const C& c) { return c.verify_resource_url; })
        .Property("sdk", [](const C& c) { return NodeText(c.sdk); })
        .Property("verify_sdk", [](const C& c) { return NodeText(c.verify_sdk); })
        .Property("serverList_key", [](const C& c) { return c.serverList_key; })
        .Property("verify_serverList_key", [](const C& c) { return c.verify_serverList_key; });

    // Static methods alone are bound, so scripts call these on the class and need no object.
    LuaClass<Kiv::RemoteConfig>(lua, "Kiv.RemoteConfig")
        .StaticMethod("IsInternal", &Kiv::RemoteConfig::IsInternal)
        .StaticMethod("IsCn", &Kiv::RemoteConfig::IsCn)
        .StaticMethod("GetSdkName", &Kiv::RemoteConfig::GetSdkName)
        .StaticMethod("GetWebUrl", &Kiv::RemoteConfig::GetWebUrl)
        .StaticMethod("GetAnnouncementUrl", &Kiv::RemoteConfig::GetAnnouncementUrl)
        .StaticMethod("GetVersionBaseUrl", &Kiv::RemoteConfig::GetVersionBaseUrl);

    using L = LanguageManager::Language;
    // Methods that may fall back to the default language take a non-const manager, because the
    // lookup itself can call SetAppLanguage. GetAppLanguagePath is registered twice under one
    // name, without and with a language. languageFile is static and writable: a new name redirects
    // both the next ChooseLanguage and the next SaveAppLanguage, for every manager.
    LuaClass<LanguageManager>(lua, "Kiv.LanguageManager")
        .Method("GetSystemLanguage", [](const LanguageManager& m) { return m.GetSystemLanguage(); })
        .Method("GetAppLanguage", [](const LanguageManager& m) { return m.GetAppLanguage(); })
        .Method("SetAppLanguage",
                [](LanguageManager& m, L language) { m.SetAppLanguage(language); })
        .Method("GetAppLanguageId", [](LanguageManager& m) { return m.GetAppLanguageId(); })
        .Method("GetAppLanguagePath", [](LanguageManager& m) { return m.GetAppLanguagePath(); })
        .Method("GetAppLanguagePath",
                [](LanguageManager& m, L language) { return m.GetAppLanguagePath(language); })
        .Method("SaveAppLanguage", [](LanguageManager& m) { m.SaveAppLanguage(); })
        .StaticProperty(
            "languageFile", [] { return LanguageManager::languageFile; },
            [](const std::string& name) { LanguageManager::languageFile = name; });

    // Scripts can construct the machine and drive it themselves. Enter and Exit take no argument
    // in Lua because the machine is passed as its own controller. SetProcess may be called at any
    // time, since it only logs a warning when the blackboard has no login view.
    LuaClass<Kiv::MachineGame>(lua, "Kiv.MachineGame")
        .Base<Creator::FSM::Machine>()
        .Constructor<>()
        .Method("Enter", [](Kiv::MachineGame& m) { m.Enter(&m); })
        .Method("Exit", [](Kiv::MachineGame& m) { m.Exit(&m); })
        .Method("SetProcess",
                [](Kiv::MachineGame& m, const std::string& code) { m.SetProcess(code); });
}
