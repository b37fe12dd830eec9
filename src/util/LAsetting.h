#pragma once
// Settings of the error-report agent and the error-event JSON it queues: the error-tracking
// endpoint, its request headers (the authentication text is a secret: kept in memory and in the
// header only, never logged), the time-stamp prefix that is cut from messages, and the context
// block (user, scene, device) that every report carries. Safe to call from any thread: the
// context is a copy the agent refreshes on the main thread.
#include <chrono>
#include <mutex>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/Debugger.h"

namespace Kiv {

class LAsetting {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // What the context block of a report names.
    struct Context {
        std::string userName, uid;
        std::string sceneName;
        bool sceneLoaded = false, runInBackground = false, splashFinished = true;
        std::string deviceModel, deviceType, operatingSystem;
        std::string platform, systemLanguage, reachability;
    };

    static constexpr const char* kCulprit = "General Log Callback (1215)";

    // Stores the address and sets the header "X-Report-Auth".
    static void SetErrReportConfig(const std::string& url, const std::string& auth);
    static std::string errReportUrl();
    static std::string errReportAuth();
    // "Connection", "Content-Type" and (once configured) "X-Report-Auth", in that order.
    static Headers headers();

    // Matches, at the start of a message only, "digits:digits:digits.digits-digits: ".
    static const std::regex& prefixFilter();

    // A switch that Lua sets (Util.EnableLog); nothing reads it.
    static bool IsEnableLog();
    static void EnableLog(bool on);

    static void SetContext(Context context);
    static Context context();

    // The report of one event: the message without its time-stamp prefix, then
    // FormatPackForCallback.
    static std::string CheckDuplication(std::string_view message, std::string_view stackTrace,
                                        LogLevel level);
    // {"level":...,"culprit":...,"timestamp":...,"message":...}, stamped with the local time
    // now (Util's wall clock).
    static std::string FormatPackForCallback(LogLevel level, std::string_view message,
                                             std::string_view stackTrace);
    // The same at a given time.
    static std::string FormatPackForCallback(LogLevel level, std::string_view message,
                                             std::string_view stackTrace,
                                             std::chrono::system_clock::time_point when);

    // The member texts, each in double quotes.
    static std::string FormatLogLevel(LogLevel level);  // "\"error\"", "\"assert\"", ...
    static std::string FormatCulprit();
    // Local time as "yyyy-MM-ddTHH:mm:ss".
    static std::string FormatTime(std::chrono::system_clock::time_point when);
    // The message, "\n", the stack text and the context block, escaped.
    static std::string FormatMessage(std::string_view message, std::string_view stackTrace);
    static std::string FormatContext(const Context& c);
    // JSON string escaping of the inside of a value: backslash, double quote, line break and
    // tab, and every other control character, so the value always parses.
    static std::string EscapJsonInner(std::string_view text);

private:
    static std::mutex& Mutex();
};

}  // namespace Kiv
