// Util: static state, and the application, build and device switches.
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "engine/app/Application.h"
#include "engine/app/HostBridge.h"
#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "util/Debugger.h"
#include "util/LAsetting.h"
#include "util/Util.h"

namespace Kiv {

// Answers questions about the application, the build and the device, and passes switches on to the
// layers that own them. Answers come from the engine's static services, from the callback table
// returned by host(), or from the platform activity through CallActivity. The helper Or turns a
// missing table entry into a fixed fallback, so these getters work before the upper layers have
// started. Entries are looked up on every call, so one filled in later takes effect from the next
// call on.
std::string Util::bundleLuaRelaPath = "Assets/Code/BundleLua";
int32_t Util::pingValue = 0;
std::string Util::version = "0.0.0.0";
std::optional<std::string> Util::networkIpAddress;
bool Util::isSplitPackage = false;
const std::vector<std::string> Util::units = {"B", "KB", "MB"};

// The function-local static is built on first use, so code running during static initialisation
// can already reach it. The reference is mutable because other layers write their entries through
// it.
UtilHost& Util::host() {
    static UtilHost h;
    return h;
}

namespace {

// A height of zero or less gives 0, which makes every ratio test below answer false. A 2400x1080
// screen gives about 2.22.
float ScreenRatio() {
    int h = Engine::Screen::height();
    return h > 0 ? float(Engine::Screen::width()) / float(h) : 0.0f;
}

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::optional<Engine::HostValue> CallActivity(const std::string& method,
                                              const std::vector<Engine::HostValue>& args = {}) {
    return Engine::HostBridge::Call(Engine::HostBridge::kCurrentActivity, method, args);
}

// T is deduced from the fallback and the callback's result is converted to it. That is why callers
// pass std::string("0.0.0"): a bare literal would make T a char pointer and the call would not
// compile. The fallback covers a missing callback, not an empty value returned by one.
template <class T, class F>
T Or(const F& f, T fallback) {
    return f ? T(f()) : fallback;
}

}  // namespace

float Util::fpsValue() {
    return Or(host().fpsValue, 0.0f);
}

bool Util::NetAvailable() {
    return Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable;
}

bool Util::IsWifi() {
    return Engine::Application::internetReachability() ==
           Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string Util::DeviceModel() {
    return Engine::SystemInfo::deviceModel();
}
std::string Util::deviceUniqueIdentifier() {
    return Engine::SystemInfo::deviceUniqueIdentifier();
}
std::string Util::GetGraphicsDeviceName() {
    return Engine::SystemInfo::graphicsDeviceName();
}

// Judged by the graphics API alone: OpenGL ES 2 answers true, every other API false.
bool Util::IsNotSupportStencil() {
    return Engine::SystemInfo::graphicsDeviceType() == Engine::GraphicsDeviceType::OpenGLES2;
}

// The threshold sits just above 2:1, so 2160x1080 (2.0) is not wide while 2340x1080 (about 2.17)
// is.
bool Util::IsWidthResolution() {
    return ScreenRatio() >= 2.01f;
}

// The model is lowercased first so that "iPhone10,3" matches. The ratio test also applies by
// itself, so a tall screen of any other model answers true as well.
bool Util::IsIphoneX() {
    std::string model = Lower(DeviceModel());
    return model.find("iphone10,3") != std::string::npos ||
           model.find("iphone10,6") != std::string::npos || ScreenRatio() >= 2.01f;
}

// The comparison is strict: 1920x1080 is exactly 16:9 and answers false, 2160x1080 answers true.
bool Util::IsFixFullWidth() {
    return ScreenRatio() > 16.0f / 9.0f;
}

std::string Util::GetLocalIPAddress() {
    char name[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends the string if
    // the host name is cut short.
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &list) != 0 || !list) return "";
    std::string out;
    // The first IPv4 address that converts to text wins. The loop is left by break, not by return,
    // so that the list is still freed below.
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        auto* in = reinterpret_cast<sockaddr_in*>(a->ai_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            out = text;
            break;
        }
    }
    ::freeaddrinfo(list);
    return out;
}

bool Util::useAssetBundle() {
    return Or(host().useAssetBundle, true);
}
bool Util::IsDebugMode() {
    return Or(host().debugMode, false);
}

void Util::SetLoadingAssetAsync(bool value) {
    if (host().setLoadAssetsAsync) host().setLoadAssetsAsync(value);
}

void Util::TempDebug(bool value) {
    if (host().setTempDebug) host().setTempDebug(value);
}

bool Util::IsInternal() {
    return Or(host().isInternal, false);
}

std::string Util::SdkName() {
    std::string name = Or(host().sdkName, std::string());
    // A missing callback and one that returns an empty string both end up as "debug".
    return name.empty() ? "debug" : name;
}

std::string Util::GetRemotePatchVersion() {
    return Or(host().patchVersion, std::string("0.0.0"));
}

std::optional<std::string> Util::GetGameServer() {
    return Or(host().gameServer, std::optional<std::string>());
}
std::optional<std::string> Util::GetPayServer() {
    return Or(host().payServer, std::optional<std::string>());
}
std::optional<std::string> Util::GetSDK() {
    return Or(host().sdk, std::optional<std::string>());
}

// Without a host entry the minimum is "0.0.0", which no version made of non-negative numbers falls
// below, so no update is demanded.
bool Util::NeedUpdateApp() {
    std::string app = Engine::Application::version();
    std::string minimum = Or(host().minAppVersion, std::string("0.0.0"));
    Debugger::Log("appVersion:{0}, 远端要求app的最低版本:{1}", app, minimum);
    return NeedUpdateApp(app, minimum);
}

// Components are compared as numbers from the left and the first difference decides. "1.9.3"
// against "1.10.0" needs an update because 9 < 10, although a text comparison would say otherwise.
// "1.2" against "1.2.5" does not, since the third component has no partner.
bool Util::NeedUpdateApp(std::string_view appVersion, std::string_view minimumVersion) {
    auto split = [](std::string_view v) {
        std::vector<int32_t> parts;
        size_t start = 0;
        while (true) {
            size_t dot = v.find('.', start);
            // The part is stored before the end test, so the text after the last dot is included
            // and even an empty string yields one component.
            parts.push_back(
                Int(v.substr(start, dot == std::string_view::npos ? v.npos : dot - start)));
            if (dot == std::string_view::npos) break;
            start = dot + 1;
        }
        return parts;
    };
    std::vector<int32_t> app = split(appVersion), minimum = split(minimumVersion);
    // Only the components both versions have count.
    for (size_t i = 0; i < app.size() && i < minimum.size(); ++i) {
        if (app[i] < minimum[i]) return true;
        if (app[i] > minimum[i]) return false;
    }
    return false;
}

// Lua is asked first. An empty optional means it has no answer and the other table is used; an
// empty string is a real translation and is returned as it is.
std::string Util::TEXT(const std::string& text) {
    const UtilHost& h = host();
    if (h.luaText)
        if (std::optional<std::string> translated = h.luaText(text)) return *translated;
    return TEXTWithoutLua(text);
}

std::string Util::TEXTWithoutLua(const std::string& text) {
    const auto& t = host().textWithoutLua;
    return t ? t(text) : text;
}

void Util::LuaGC() {
    if (host().luaGC) host().luaGC();
}

void Util::ClearMemory() {
    // The client's own heap has no collector; hand freed pages back instead.
    ::malloc_trim(0);
    Engine::Resources::UnloadUnusedAssets();
}

void Util::DumpAssets() {
    if (host().dumpAssets) host().dumpAssets();
}

void Util::EnableDebug(bool on) {
    Engine::Debug::SetConsoleEcho(on);
}

// Two sinks are switched together, the local log and the error-report agent, so that they stay in
// the same state.
void Util::EnableLog(bool on) {
    LAsetting::EnableLog(on);
    if (host().setErrorReportLogEnabled) host().setErrorReportLogEnabled(on);
}

void Util::ApplicationQuit() {
    Engine::Application::Quit();
}
void Util::LaunchAppDetail() {
    Engine::Application::Quit();
}

void Util::ReloadGame(const std::string&) {
    Debugger::LogError("todo: ReloadGame 需要重写");
}

std::string Util::GetOpenUDID() {
    auto answer = CallActivity("getOpenUDID");
    Debugger::Log("getOpenUDID in B3MainActivity");
    // No answer and an answer of another type both become an empty string; get_if tests the type
    // without throwing.
    if (answer)
        if (auto* s = std::get_if<std::string>(&*answer)) return *s;
    return "";
}

void Util::CopyTextToClipboard(const std::string& text) {
    CallActivity("CopyTextToClipboard", {Engine::HostValue(text)});
}

bool Util::IsAppInstalled(int32_t appType) {
    // The value is widened to 64 bits explicitly before it is wrapped for the host call.
    auto answer = CallActivity("IsAppInstalled", {Engine::HostValue(int64_t(appType))});
    if (answer)
        if (auto* b = std::get_if<bool>(&*answer)) return *b;
    return false;
}

}  // namespace Kiv
