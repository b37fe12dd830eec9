// Util: the client's paths and URLs, per platform as on the device.
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/app/Application.h"
#include "util/Debugger.h"
#include "util/Format.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// Builds the client's folder paths, asset paths and URLs as text, asking the engine for its
// folders and platform when called and storing nothing. CombinePath joins the pieces for the asset
// path conversions and the remote root. GetRemoteRootUrl prefers the host's override and otherwise
// assembles web root, build flavour and platform folder. Both platform switches end in
// Unsupported, which throws, so a new platform needs a case in each.
[[noreturn]] void Unsupported() {
    throw std::runtime_error(std::string("不支持的平台:") +
                             Engine::RuntimePlatformName(Engine::Application::platform()));
}

// Brings paths to one spelling so they can be compared as text: absolute, links resolved for the
// part that exists, forward slashes.
std::string FullPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
    // The fallback works on the text alone: "/a/../b" becomes "/b" without asking the disk.
    if (ec) p = std::filesystem::absolute(path).lexically_normal();
    return p.generic_string();
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // An empty pattern matches at every position, and with an empty replacement the loop would
    // never end.
    if (what.empty()) return text;
    size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        // Resuming behind the inserted text keeps a replacement that contains the pattern from
        // matching again: "a" to "aa" turns "aba" into "aabaa".
        at += with.size();
    }
    return text;
}

}  // namespace

// Edits the caller's list: backslashes in its parts stay converted after the call.
std::string Util::CombinePath(std::vector<std::string>& parts) {
    for (size_t i = 0; i < parts.size(); ++i) {
        Debugger::Assert(!parts[i].empty(), "Index: {0} is null", i);
        std::replace(parts[i].begin(), parts[i].end(), '\\', '/');
    }
    if (parts.empty()) return "";
    if (parts.size() == 1) return parts[0];
    std::string out = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
        // Drops the slash the previous part ended with, since the next piece brings its own: "a/"
        // and "/b" give "a/b".
        if (parts[i - 1].ends_with('/') && !out.empty()) out.pop_back();
        if (parts[i].starts_with('/'))
            out += parts[i];
        else
            out += "/" + parts[i];
    }
    return out;
}

// Initializer list elements are const, so the parts are copied for the overload that edits in
// place.
std::string Util::CombinePath(std::initializer_list<std::string> parts) {
    std::vector<std::string> list(parts);
    return CombinePath(list);
}

std::string Util::GetTypePath(std::string_view path, std::string_view typeFullName) {
    return Format("{0}_{1}", path, typeFullName);
}

// The result keeps its dot: "a/b.tar.gz" gives ".gz".
std::string Util::GetFileExtName(std::string_view path) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return "";
    size_t sep = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder, so "a.b/c" has no extension.
    if (sep != std::string_view::npos && sep > dot) return "";
    if (dot + 1 == path.size()) return "";
    return std::string(path.substr(dot));
}

std::string Util::GetStreamAssetWWWPath(const std::string& path) {
    switch (Engine::Application::platform()) {
        case Engine::RuntimePlatform::OSXEditor:
        case Engine::RuntimePlatform::WindowsPlayer:
        case Engine::RuntimePlatform::WindowsEditor:
            return Format("file:///{0}", path);
        case Engine::RuntimePlatform::IPhonePlayer:
            return Format("file://{0}", path);
        case Engine::RuntimePlatform::Android:
            return path;  // the web request reads the package directly
        default:
            Unsupported();
    }
}

std::string Util::resourcesPath() {
    return Engine::Application::persistentDataPath() + "/resources";
}

std::string Util::updateLuaPath() {
    return resourcesPath() + "/" + resourcesLuaRelaPath;
}

std::string Util::tempTestLuaPath() {
    return Engine::Application::persistentDataPath() + "/tempTestLua";
}

std::string Util::resourcesLuaAbsPath() {
    return Engine::Application::dataPath() + "/Resources/lua";
}

std::string Util::GetRelativePath(const std::string& path) {
    std::string full = FullPath(path);
    std::string data = FullPath(Engine::Application::dataPath());
    std::string rest = ReplaceAll(full, data, "");
    // The data folder itself leaves nothing over, and CombinePath asserts that no part is empty.
    if (rest.empty()) return "Assets";
    return CombinePath({"Assets", rest});
}

std::string Util::GetAbstractPath(const std::string& path) {
    std::string rest = ReplaceAll(path, "Assets/", "");
    std::vector<std::string> parts{Engine::Application::dataPath()};
    // For "Assets/" alone the list keeps one part, and CombinePath then returns just the data
    // folder.
    if (!rest.empty()) parts.push_back(rest);
    return CombinePath(parts);
}

std::string Util::PlatformFolder() {
    switch (Engine::Application::platform()) {
        case Engine::RuntimePlatform::OSXEditor:
        case Engine::RuntimePlatform::WindowsPlayer:
        case Engine::RuntimePlatform::WindowsEditor:
            return "/win64";
        case Engine::RuntimePlatform::IPhonePlayer:
            return "/ios";
        case Engine::RuntimePlatform::Android:
            return "/android";
        default:
            Unsupported();
    }
}

std::string Util::GetRemoteRootUrl() {
    const UtilHost& h = host();
    if (h.remoteRootUrl) {
        std::optional<std::string> root = h.remoteRootUrl();
        // A missing or empty override falls through to the assembled URL; a usable one returns
        // before the platform is checked.
        if (root && !root->empty()) return *root;
    }
    std::string folder = PlatformFolder();
    std::string web = h.webUrl ? h.webUrl() : std::string("http://127.0.0.1:8888/");
    return CombinePath({web, IsDebugMode() ? "debug" : "release", folder});
}

bool Util::IsI18nAssetBundle(std::string_view bundleName) {
    return bundleName.starts_with("assets/i18n");
}

// Takes the bundle's extension as its language: "ui.english" matches when the host reports
// "English". Only the host's name is lowercased, so "ui.English" does not match.
bool Util::IsI18nUsedAssetBundle(std::string_view bundleName) {
    std::string ext = GetFileExtName(bundleName);
    if (ext.empty()) return false;
    std::string language = host().appLanguageName ? host().appLanguageName() : std::string();
    // The unsigned char parameter matters because tolower is undefined for negative values other
    // than EOF.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext.substr(1) == language;
}

}  // namespace Kiv
