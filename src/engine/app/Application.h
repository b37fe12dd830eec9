#pragma once
// What the program knows about itself and the device it pretends to run on: the folders it was
// given, its version, the platform it reports, the system language, the network reachability, and
// the application notifications (focus, pause, low memory, quit) that the frame loop raises.
//
// The headless host reports the Android player unless configured otherwise, so that every helper
// that answers per platform behaves as on a device. The getters may be called from worker threads;
// the setters and the events belong to the main thread.
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/EventList.h"

namespace Engine {

enum class RuntimePlatform {
    OSXEditor,
    OSXPlayer,
    WindowsPlayer,
    WindowsEditor,
    IPhonePlayer,
    Android,
    LinuxPlayer,
    LinuxEditor,
};

const char* RuntimePlatformName(RuntimePlatform platform);
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name);

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};

const char* SystemLanguageName(SystemLanguage language);
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);
// The language of a POSIX locale name such as "zh_CN.UTF-8" or "fr_FR"; Unknown when none fits.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

const char* NetworkReachabilityName(NetworkReachability reachability);

class Application {
public:
    // The folders the program is given. Empty members keep their current value in SetRoots.
    struct Roots {
        std::string persistentData;   // writable, kept between runs
        std::string streamingAssets;  // the built-in read-only files of the package
        std::string temporaryCache;   // writable, may be cleared by the system
        std::string data;             // the application's own data folder
    };

    static void SetRoots(const Roots& roots);
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    static std::string temporaryCachePath();
    static std::string dataPath();

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool isEditor();
    static bool isMobilePlatform();

    static std::string version();
    static void SetVersion(std::string version);
    static std::string identifier();
    static void SetIdentifier(std::string identifier);

    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    static bool runInBackground();
    static void SetRunInBackground(bool on);
    static bool isFocused();
    static bool isPaused();

    // Asks the program to end: saves the preferences, raises `quitting` once, and leaves
    // isQuitRequested set for the frame loop to stop on.
    static void Quit();
    static bool isQuitRequested();

    // Raised by the frame loop (or a test) when the device reports the change.
    static void RaiseFocus(bool hasFocus);
    static void RaisePause(bool paused);
    static void RaiseLowMemory();

    static EventList<bool>& focusChanged();
    static EventList<bool>& pauseChanged();
    static EventList<>& lowMemory();
    static EventList<>& quitting();

    // Back to the start-up defaults (roots, platform, version, language, flags); handlers stay.
    static void Reset();
};

}  // namespace Engine
