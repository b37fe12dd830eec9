#include "util/Debugger.h"

#include <ctime>
#include <mutex>
#include <stdexcept>

namespace Kiv {

namespace {
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::shared_ptr<IDebugger>>& Sinks() {
    static std::vector<std::shared_ptr<IDebugger>> sinks;
    return sinks;
}
}  // namespace

bool Debugger::useLog = true;
LogLevel Debugger::level = LogLevel::All;
std::string Debugger::projectFolder;

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Off:
            return "Off";
        case LogLevel::Trace:
            return "Trace";
        case LogLevel::Log:
            return "Log";
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Assert:
            return "Assert";
        case LogLevel::Exception:
            return "Exception";
        case LogLevel::AllOfLog:
            return "AllOfLog";
        case LogLevel::AllOfError:
            return "AllOfError";
        case LogLevel::All:
            return "All";
    }
    return "";
}

void Debugger::AddDebugger(std::shared_ptr<IDebugger> sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sinks().push_back(std::move(sink));
}

void Debugger::RemoveDebugger(const std::shared_ptr<IDebugger>& sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    auto& s = Sinks();
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (*it == sink) {
            s.erase(it);
            return;
        }
    }
}

std::vector<std::shared_ptr<IDebugger>> Debugger::debuggers() {
    std::lock_guard<std::mutex> lock(SinkMutex());
    return Sinks();
}

void Debugger::Dispatch(const LogEventArgs& e) {
    // Walk a snapshot: sinks may be added or removed (on the main thread) while another thread
    // logs.
    for (const auto& sink : debuggers()) {
        if (sink->useLog && HasCommonBits(sink->level, e.Level)) sink->Message(e);
    }
}

void Debugger::Message(LogLevel lv, std::string_view message, std::string_view stackTrace) {
    if (!useLog || !HasCommonBits(lv, level)) return;
    LogEventArgs e;
    e.Level = lv;
    e.Time = std::chrono::system_clock::now();
    e.Message = std::string(message);
    e.StackTrace = std::string(stackTrace);
    Dispatch(e);
}

void Debugger::MessageException(const std::exception& ex) {
    if (!useLog || !HasCommonBits(LogLevel::Exception, level)) return;
    LogEventArgs e;
    e.Level = LogLevel::Exception;
    e.Time = std::chrono::system_clock::now();
    e.Message = ex.what();
    e.Exception = std::make_exception_ptr(std::runtime_error(ex.what()));
    Dispatch(e);
}

std::string Debugger::GetStackTrace() {
    return {};
}

std::string Debugger::FormatLogLine(const LogEventArgs& e) {
    auto t = std::chrono::system_clock::to_time_t(e.Time);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(e.Time.time_since_epoch()).count() %
        1000;
    if (ms < 0) ms += 1000;
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, int(ms));
    return Format("{0} [{1}]: {2}", stamp, LogLevelName(e.Level), e.Message);
}

}  // namespace Kiv
