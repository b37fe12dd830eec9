/*
 * Holds the error-report settings and builds the JSON text of a report. Settings and context sit
 * in one State object behind one mutex; setters replace values and getters return copies, so a
 * caller never holds a reference into it. A report starts in CheckDuplication, which cuts the
 * message's time stamp, then goes through FormatPackForCallback, whose helpers each supply one
 * member.
 */
#include "util/LAsetting.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "util/Format.h"
#include "util/Util.h"

namespace Kiv {
namespace {

struct State {
    std::string url;
    std::string auth;
    bool hasAuth = false;
    bool enableLog = false;
    LAsetting::Context context;
};

State& S() {
    static State s;
    return s;
}

const char* Bool(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// The mutex is not recursive, so a method holding it must not call another that locks: headers
// reads S() directly, because errReportAuth would deadlock there.
std::mutex& LAsetting::Mutex() {
    static std::mutex m;
    return m;
}

void LAsetting::SetErrReportConfig(const std::string& url, const std::string& auth) {
    std::lock_guard lock(Mutex());
    S().url = url;
    S().auth = auth;
    S().hasAuth = true;
}

std::string LAsetting::errReportUrl() {
    std::lock_guard lock(Mutex());
    return S().url;
}

std::string LAsetting::errReportAuth() {
    std::lock_guard lock(Mutex());
    return S().auth;
}

LAsetting::Headers LAsetting::headers() {
    std::lock_guard lock(Mutex());
    Headers h{{"Connection", "Keep-Alive"}, {"Content-Type", "application/json"}};
    // Before the first SetErrReportConfig the header is left out entirely; afterwards it is sent
    // whatever the text is.
    if (S().hasAuth) h.emplace_back("X-Report-Auth", S().auth);
    return h;
}

const std::regex& LAsetting::prefixFilter() {
    static const std::regex re(R"(^\d+:\d+:\d+\.\d+-\d+: )");
    return re;
}

bool LAsetting::IsEnableLog() {
    std::lock_guard lock(Mutex());
    return S().enableLog;
}

void LAsetting::EnableLog(bool on) {
    std::lock_guard lock(Mutex());
    S().enableLog = on;
}

void LAsetting::SetContext(Context context) {
    std::lock_guard lock(Mutex());
    S().context = std::move(context);
}

LAsetting::Context LAsetting::context() {
    std::lock_guard lock(Mutex());
    return S().context;
}

// Cuts the time stamp from the message, since the report has a timestamp member of its own.
// "12:30:05.123-7: boom" loses its first 16 characters and becomes "boom"; a message without such
// a prefix passes unchanged. No comparison with other reports takes place here.
std::string LAsetting::CheckDuplication(std::string_view message, std::string_view stackTrace,
                                        LogLevel level) {
    std::match_results<std::string_view::const_iterator> m;
    if (std::regex_search(message.begin(), message.end(), m, prefixFilter(),
                          std::regex_constants::match_continuous))
        message.remove_prefix(static_cast<size_t>(m.length(0)));
    return FormatPackForCallback(level, message, stackTrace);
}

std::string LAsetting::FormatPackForCallback(LogLevel level, std::string_view message,
                                             std::string_view stackTrace) {
    const auto& now = Util::host().now;
    return FormatPackForCallback(level, message, stackTrace,
                                 now ? now() : std::chrono::system_clock::now());
}

std::string LAsetting::FormatPackForCallback(LogLevel level, std::string_view message,
                                             std::string_view stackTrace,
                                             std::chrono::system_clock::time_point when) {
    // The object is joined by hand, so each helper must deliver valid JSON text: level and culprit
    // bring their own quotes, while timestamp and message are quoted here.
    std::string out = "{\"level\":";
    out += FormatLogLevel(level);
    out += ",\"culprit\":";
    out += FormatCulprit();
    out += ",\"timestamp\":\"";
    out += FormatTime(when);
    out += "\",\"message\":\"";
    out += FormatMessage(message, stackTrace);
    out += "\"}";
    return out;
}

std::string LAsetting::FormatLogLevel(LogLevel level) {
    std::string name = LogLevelName(level);
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return "\"" + name + "\"";
}

std::string LAsetting::FormatCulprit() {
    return std::string("\"") + kCulprit + "\"";
}

// localtime_r fills the local tm, so threads that log at once do not share a static buffer. The
// text carries no zone offset and stops at whole seconds.
std::string LAsetting::FormatTime(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    return buf;
}

std::string LAsetting::FormatContext(const Context& c) {
    return Format(
        "\n-----------------------------------------------------------------------------\n"
        "Uid:    {0} ({1})\nScene:  {2} (loaded {3}, background {4}, splash {5})\n"
        "Device: {6} ({7} {8})\nEnv:    {9}, {10}, {11}",
        c.userName, c.uid, c.sceneName, Bool(c.sceneLoaded), Bool(c.runInBackground),
        Bool(c.splashFinished), c.deviceModel, c.deviceType, c.operatingSystem, c.platform,
        c.systemLanguage, c.reachability);
}

// Escaping comes last, over message, stack and context together, so a quote in a user or scene
// name cannot break the JSON either. The settings lock is taken inside context(), so the caller
// must not hold it.
std::string LAsetting::FormatMessage(std::string_view message, std::string_view stackTrace) {
    std::string text(message);
    text += "\n";
    text += stackTrace;
    text += FormatContext(context());
    return EscapJsonInner(text);
}

std::string LAsetting::EscapJsonInner(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char ch : text) {
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(ch) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(ch));
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

}  // namespace Kiv
