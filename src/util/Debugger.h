#pragma once
// The client's logging front end: every message gets a level, the local time and the caller's
// stack text, and goes to each registered sink whose mask matches.
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/Format.h"

namespace Kiv {

enum class LogLevel : int32_t {
    Off = 0,
    Trace = 1,
    Log = 2,
    Info = 4,
    Warning = 8,
    Error = 16,
    Assert = 32,
    Exception = 64,
    AllOfLog = 7,
    AllOfError = 112,
    All = 127,
};

inline bool HasCommonBits(LogLevel a, LogLevel b) {
    return (int32_t(a) & int32_t(b)) != 0;
}
const char* LogLevelName(LogLevel level);

struct LogEventArgs {
    LogLevel Level = LogLevel::Log;
    std::chrono::system_clock::time_point Time;
    std::string Message;
    std::string StackTrace;
    std::exception_ptr Exception;
};

class IDebugger {
public:
    virtual ~IDebugger() = default;
    LogLevel level = LogLevel::All;
    bool useLog = true;
    virtual void Message(const LogEventArgs& e) = 0;
};

class Debugger {
public:
    static bool useLog;
    static LogLevel level;
    static std::string projectFolder;

    static void AddDebugger(std::shared_ptr<IDebugger> sink);
    static void RemoveDebugger(const std::shared_ptr<IDebugger>& sink);
    static std::vector<std::shared_ptr<IDebugger>> debuggers();

    static void Message(LogLevel level, std::string_view message, std::string_view stackTrace);
    static void MessageException(const std::exception& e);

    template <class... Args>
    static void LogTrace(std::string_view format, const Args&... args) {
        Emit(LogLevel::Trace, format, args...);
    }
    template <class... Args>
    static void Log(std::string_view format, const Args&... args) {
        Emit(LogLevel::Log, format, args...);
    }
    template <class... Args>
    static void LogInfo(std::string_view format, const Args&... args) {
        Emit(LogLevel::Info, format, args...);
    }
    template <class... Args>
    static void LogWarning(std::string_view format, const Args&... args) {
        Emit(LogLevel::Warning, format, args...);
    }
    template <class... Args>
    static void LogError(std::string_view format, const Args&... args) {
        Emit(LogLevel::Error, format, args...);
    }
    // Logs at level Assert when the condition is false; never stops the caller.
    template <class... Args>
    static void Assert(bool condition, std::string_view format, const Args&... args) {
        if (!condition) Emit(LogLevel::Assert, format, args...);
    }
    static void LogException(const std::exception& e) { MessageException(e); }
    static void LogException(std::string_view message, std::string_view stackTrace) {
        Message(LogLevel::Exception, message, stackTrace);
    }

    static std::string GetStackTrace();

    // "{0} [{1}]: {2}" with the local time as HH:mm:ss.fff.
    static std::string FormatLogLine(const LogEventArgs& e);

private:
    template <class... Args>
    static void Emit(LogLevel lv, std::string_view format, const Args&... args) {
        std::string stack = GetStackTrace();
        if constexpr (sizeof...(Args) == 0)
            Message(lv, format, stack);
        else
            Message(lv, Format(format, args...), stack);
    }
    static void Dispatch(const LogEventArgs& e);
};

}  // namespace Kiv
