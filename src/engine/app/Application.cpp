/*
 * Holds the process-wide facts about the application, such as its paths, platform, language and
 * focus, in one State guarded by one mutex. Getters copy a value out through Read and setters
 * change it through Write. Quit, RaiseFocus and RaisePause update the state first and raise their
 * event after the lock is released, so a handler sees the new value and may call the getters
 * itself. The name tables turn enum values into text and back.
 */
#include "engine/app/Application.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

#include "engine/app/PlayerPrefs.h"

namespace Engine {

namespace {

struct State {
    Application::Roots roots;
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string version = "1.0.0";
    std::string identifier = "com.kiv.client";
    SystemLanguage language = SystemLanguage::Unknown;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool runInBackground = false;
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
};

// A variable set to an empty string counts as unset. The value is copied because the storage
// getenv returns may change later.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Takes the start values from the environment and the file system. The error_code overloads keep a
// failed lookup from throwing: without a current directory cwd is empty, and the paths built from
// it become relative.
State DefaultState() {
    State s;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    std::string home = EnvOr("HOME", cwd.string());
    // With HOME set to /home/user and no XDG_DATA_HOME, persistent data goes to
    // /home/user/.local/share/kiv.
    fs::path dataHome = EnvOr("XDG_DATA_HOME", (fs::path(home) / ".local" / "share").string());
    fs::path temp = fs::temp_directory_path(ec);
    // The call above sets or clears ec anew, so this tests the temp directory alone and not the
    // earlier current_path.
    if (ec) temp = "/tmp";
    s.roots.persistentData = (dataHome / "kiv").string();
    s.roots.temporaryCache = (temp / "kiv-cache").string();
    s.roots.data = cwd.string();
    s.roots.streamingAssets = (cwd / "package").string();
    // The nesting gives LC_ALL precedence over LC_MESSAGES, and that over LANG. With none of them
    // set the language is Unknown.
    std::string locale = EnvOr("LC_ALL", EnvOr("LC_MESSAGES", EnvOr("LANG", "")));
    s.language = SystemLanguageFromLocale(locale);
    return s;
}

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

// Built on first use, which through Read and Write happens with the mutex held. DefaultState must
// therefore not call an Application getter or setter, as the mutex is not recursive.
State& St() {
    static State s = DefaultState();
    return s;
}

// Returns by value, so the copy is complete before the lock is released. f must not call Read or
// Write itself, since that would lock the same mutex twice.
template <class T, class F>
T Read(F f) {
    std::lock_guard lock(Mutex());
    return f(St());
}

template <class F>
void Write(F f) {
    std::lock_guard lock(Mutex());
    f(St());
}

struct PlatformName {
    RuntimePlatform platform;
    const char* name;
};
// Used in both directions; a platform without a row here prints as "Unknown" and cannot be parsed.
constexpr PlatformName kPlatforms[] = {
    {RuntimePlatform::OSXEditor, "OSXEditor"},
    {RuntimePlatform::OSXPlayer, "OSXPlayer"},
    {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
    {RuntimePlatform::WindowsEditor, "WindowsEditor"},
    {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
    {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::LinuxPlayer, "LinuxPlayer"},
    {RuntimePlatform::LinuxEditor, "LinuxEditor"},
};

struct LanguageName {
    SystemLanguage language;
    const char* name;
    const char* iso;  // ISO 639-1 code of the locale names that mean it
};
// An empty iso is never matched against a locale. The Chinese rows have none because
// SystemLanguageFromLocale picks between them by script and country.
constexpr LanguageName kLanguages[] = {
    {SystemLanguage::Afrikaans, "Afrikaans", "af"},
    {SystemLanguage::Arabic, "Arabic", "ar"},
    {SystemLanguage::Basque, "Basque", "eu"},
    {SystemLanguage::Belarusian, "Belarusian", "be"},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg"},
    {SystemLanguage::Catalan, "Catalan", "ca"},
    {SystemLanguage::Chinese, "Chinese", ""},
    {SystemLanguage::Czech, "Czech", "cs"},
    {SystemLanguage::Danish, "Danish", "da"},
    {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::English, "English", "en"},
    {SystemLanguage::Estonian, "Estonian", "et"},
    {SystemLanguage::Faroese, "Faroese", "fo"},
    {SystemLanguage::Finnish, "Finnish", "fi"},
    {SystemLanguage::French, "French", "fr"},
    {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Greek, "Greek", "el"},
    {SystemLanguage::Hebrew, "Hebrew", "he"},
    {SystemLanguage::Hungarian, "Hungarian", "hu"},
    {SystemLanguage::Icelandic, "Icelandic", "is"},
    {SystemLanguage::Indonesian, "Indonesian", "id"},
    {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Japanese, "Japanese", "ja"},
    {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Latvian, "Latvian", "lv"},
    {SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    {SystemLanguage::Norwegian, "Norwegian", "nb"},
    {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Portuguese, "Portuguese", "pt"},
    {SystemLanguage::Romanian, "Romanian", "ro"},
    {SystemLanguage::Russian, "Russian", "ru"},
    {SystemLanguage::SerboCroatian, "SerboCroatian", "sh"},
    {SystemLanguage::Slovak, "Slovak", "sk"},
    {SystemLanguage::Slovenian, "Slovenian", "sl"},
    {SystemLanguage::Spanish, "Spanish", "es"},
    {SystemLanguage::Swedish, "Swedish", "sv"},
    {SystemLanguage::Thai, "Thai", "th"},
    {SystemLanguage::Turkish, "Turkish", "tr"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    {SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", ""},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", ""},
    {SystemLanguage::Hindi, "Hindi", "hi"},
    {SystemLanguage::Unknown, "Unknown", ""},
};

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
    for (const auto& p : kPlatforms)
        if (p.platform == platform) return p.name;
    return "Unknown";
}

// The match is exact, including case. "Unknown" has no row, so that output of RuntimePlatformName
// does not parse back.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name) {
    for (const auto& p : kPlatforms)
        if (name == p.name) return p.platform;
    return std::nullopt;
}

const char* SystemLanguageName(SystemLanguage language) {
    for (const auto& l : kLanguages)
        if (l.language == language) return l.name;
    return "Unknown";
}

// Here "Unknown" does have a row and parses to SystemLanguage::Unknown; nullopt is left for names
// not in the table.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    for (const auto& l : kLanguages)
        if (name == l.name) return l.language;
    return std::nullopt;
}

// "pt_BR.UTF-8" is cut to "pt" and gives Portuguese. A string without any separator is used whole,
// and "C" matches no row, so it gives Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // "ll_CC.codeset@modifier": the language, then the country for Chinese.
    std::string_view lang = locale.substr(0, locale.find_first_of("_.@-"));
    if (lang == "zh") {
        // The part after "zh" decides: "_TW.UTF-8" and "-Hant-HK" give traditional, while a bare
        // "zh" or "_CN" gives simplified.
        std::string_view rest = locale.substr(lang.size());
        if (rest.starts_with("_TW") || rest.starts_with("_HK") || rest.starts_with("_MO") ||
            rest.starts_with("-TW") || rest.starts_with("-HK") ||
            rest.find("Hant") != std::string_view::npos)
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    }
    // The table has room for one code per language, so the further codes that map to Norwegian and
    // SerboCroatian are handled here.
    if (lang == "no" || lang == "nn") return SystemLanguage::Norwegian;
    if (lang == "sr" || lang == "hr" || lang == "bs") return SystemLanguage::SerboCroatian;
    if (lang.empty()) return SystemLanguage::Unknown;
    for (const auto& l : kLanguages)
        if (*l.iso && lang == l.iso) return l.language;
    return SystemLanguage::Unknown;
}

const char* NetworkReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only for a value outside the enum, which is reported as no connection.
    return "NotReachable";
}

// An empty field leaves that root as it is, so a caller can replace just one. A single Write
// covers all four, so no getter runs between the changes.
void Application::SetRoots(const Roots& roots) {
    Write([&](State& s) {
        if (!roots.persistentData.empty()) s.roots.persistentData = roots.persistentData;
        if (!roots.streamingAssets.empty()) s.roots.streamingAssets = roots.streamingAssets;
        if (!roots.temporaryCache.empty()) s.roots.temporaryCache = roots.temporaryCache;
        if (!roots.data.empty()) s.roots.data = roots.data;
    });
}

std::string Application::persistentDataPath() {
    return Read<std::string>([](const State& s) { return s.roots.persistentData; });
}
std::string Application::streamingAssetsPath() {
    return Read<std::string>([](const State& s) { return s.roots.streamingAssets; });
}
std::string Application::temporaryCachePath() {
    return Read<std::string>([](const State& s) { return s.roots.temporaryCache; });
}
std::string Application::dataPath() {
    return Read<std::string>([](const State& s) { return s.roots.data; });
}

RuntimePlatform Application::platform() {
    return Read<RuntimePlatform>([](const State& s) { return s.platform; });
}
void Application::SetPlatform(RuntimePlatform platform) {
    Write([&](State& s) { s.platform = platform; });
}
bool Application::isEditor() {
    // Read once into a local, so the comparisons below all see the same platform even if another
    // thread sets it meanwhile.
    RuntimePlatform p = platform();
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor ||
           p == RuntimePlatform::LinuxEditor;
}
bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::string Application::version() {
    return Read<std::string>([](const State& s) { return s.version; });
}
void Application::SetVersion(std::string version) {
    Write([&](State& s) { s.version = std::move(version); });
}
std::string Application::identifier() {
    return Read<std::string>([](const State& s) { return s.identifier; });
}
void Application::SetIdentifier(std::string identifier) {
    Write([&](State& s) { s.identifier = std::move(identifier); });
}

SystemLanguage Application::systemLanguage() {
    return Read<SystemLanguage>([](const State& s) { return s.language; });
}
void Application::SetSystemLanguage(SystemLanguage language) {
    Write([&](State& s) { s.language = language; });
}

NetworkReachability Application::internetReachability() {
    return Read<NetworkReachability>([](const State& s) { return s.reachability; });
}
void Application::SetInternetReachability(NetworkReachability reachability) {
    Write([&](State& s) { s.reachability = reachability; });
}

bool Application::runInBackground() {
    return Read<bool>([](const State& s) { return s.runInBackground; });
}
void Application::SetRunInBackground(bool on) {
    Write([&](State& s) { s.runInBackground = on; });
}
bool Application::isFocused() {
    return Read<bool>([](const State& s) { return s.focused; });
}
bool Application::isPaused() {
    return Read<bool>([](const State& s) { return s.paused; });
}

// Records the request and notifies; it does not end the process itself. The check and the set
// share one lock, so of several callers only the first saves the preferences and raises the event.
void Application::Quit() {
    bool first = false;
    Write([&](State& s) {
        first = !s.quitRequested;
        s.quitRequested = true;
    });
    if (!first) return;
    // Save and Raise run outside the lock; a handler calling isQuitRequested would otherwise lock
    // the mutex a second time.
    PlayerPrefs::Save();
    quitting().Raise();
}

bool Application::isQuitRequested() {
    return Read<bool>([](const State& s) { return s.quitRequested; });
}

void Application::RaiseFocus(bool hasFocus) {
    // Stored before the event, so a handler that asks isFocused gets the same answer as its
    // argument.
    Write([&](State& s) { s.focused = hasFocus; });
    focusChanged().Raise(hasFocus);
}

void Application::RaisePause(bool paused) {
    Write([&](State& s) { s.paused = paused; });
    // A paused mobile application may be killed without a quit: keep the preferences.
    if (paused) PlayerPrefs::Save();
    pauseChanged().Raise(paused);
}

void Application::RaiseLowMemory() {
    lowMemory().Raise();
}

// Function-local, so that components registering from static initialisers find them built.
EventList<bool>& Application::focusChanged() {
    static EventList<bool> list;
    return list;
}
EventList<bool>& Application::pauseChanged() {
    static EventList<bool> list;
    return list;
}
EventList<>& Application::lowMemory() {
    static EventList<> list;
    return list;
}
EventList<>& Application::quitting() {
    static EventList<> list;
    return list;
}

// Puts back the defaults, reading the environment again, and clears the quit request, so a later
// Quit notifies once more. The event lists are not part of State and keep their listeners.
void Application::Reset() {
    // Built before locking, so the file system lookups do not hold up other threads.
    State fresh = DefaultState();
    Write([&](State& s) { s = std::move(fresh); });
}

}  // namespace Engine
