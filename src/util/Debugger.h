#pragma once
// The client's logging front end: every message gets a level, the local time and the caller's
// stack text, and goes to each registered sink whose mask matches. Safe to call from any thread.
#include <atomic>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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
    // The exception itself for events built from one, else null.
    std::exception_ptr Exception;
};

// A log sink. `level` and `useLog` are read by whichever thread logs, so they are atomics.
class IDebugger {
public:
    virtual ~IDebugger() = default;
    std::atomic<LogLevel> level{LogLevel::All};
    std::atomic<bool> useLog{true};
    virtual void Message(const LogEventArgs& e) = 0;
};

class Debugger {
public:
    static std::atomic<bool> useLog;
    static std::atomic<LogLevel> level;

    // Prefix removed from file names in stack texts (the application's data path).
    static std::string projectFolder();
    static void set_projectFolder(std::string folder);

    static void AddDebugger(std::shared_ptr<IDebugger> sink);
    static void RemoveDebugger(const std::shared_ptr<IDebugger>& sink);
    // A copy of the sink list, in order.
    static std::vector<std::shared_ptr<IDebugger>> debuggers();

    static void Message(LogLevel level, std::string_view message, std::string_view stackTrace);
    // The event carries the exception; inside a catch block of `e` that is the thrown object
    // itself.
    static void MessageException(const std::exception& e);
    static void MessageException(std::exception_ptr e);

    // Each family takes either one object (its text, "Null" for none) or a format text and
    // arguments; the format is applied only when there are arguments.
    template <class First, class... Args>
    static void LogTrace(const First& first, const Args&... args) {
        Emit(LogLevel::Trace, first, args...);
    }
    template <class First, class... Args>
    static void Log(const First& first, const Args&... args) {
        Emit(LogLevel::Log, first, args...);
    }
    template <class First, class... Args>
    static void LogInfo(const First& first, const Args&... args) {
        Emit(LogLevel::Info, first, args...);
    }
    template <class First, class... Args>
    static void LogWarning(const First& first, const Args&... args) {
        Emit(LogLevel::Warning, first, args...);
    }
    template <class First, class... Args>
    static void LogError(const First& first, const Args&... args) {
        Emit(LogLevel::Error, first, args...);
    }
    // Logs at level Assert when the condition is false; never stops the caller.
    template <class First, class... Args>
    static void Assert(bool condition, const First& first, const Args&... args) {
        if (!condition) Emit(LogLevel::Assert, first, args...);
    }
    static void LogException(const std::exception& e) { MessageException(e); }
    // A null pointer is ignored.
    static void LogException(std::exception_ptr e) {
        if (e) MessageException(e);
    }
    static void LogException(std::string_view message, std::string_view stackTrace) {
        Message(LogLevel::Exception, message, stackTrace);
    }

    // The caller's stack text, innermost frame first, one frame per line, without the frames of
    // Debugger itself. Built from the native call stack: "Ns.Type:Method(params)" per frame as far
    // as the symbols tell; file and line are not known to the platform, so they are left out.
    static std::string GetStackTrace();

    // "{0} [{1}]: {2}" with the local time as HH:mm:ss.fff.
    static std::string FormatLogLine(const LogEventArgs& e);

    // What the unhandled-exception hook does with the exception it is given (null: nothing).
    static void ReportUnhandledException(std::exception_ptr e);
    // Installs the unhandled-exception hook (std::set_terminate); done once, on first use.
    static void InstallUnhandledExceptionHook();

private:
    template <class T>
    static constexpr bool kIsText =
        std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::nullptr_t>;

    template <class First, class... Args>
    static void Emit(LogLevel lv, const First& first, const Args&... args) {
        std::string stack = GetStackTrace();
        if constexpr (kIsText<First>) {
            if constexpr (std::is_pointer_v<First>) {  // arrays (literals) are never null
                if (first == nullptr) return Message(lv, "Null", stack);
            }
            std::string_view format(first);
            if constexpr (sizeof...(Args) == 0)
                Message(lv, format, stack);
            else
                Message(lv, Format(format, args...), stack);
        } else {
            static_assert(sizeof...(Args) == 0, "arguments need a format text");
            Message(lv, ObjectText(FormatArg(first)), stack);
        }
    }
    static std::string ObjectText(const FormatArg& arg);
    static void Dispatch(const LogEventArgs& e);
};

}  // namespace Kiv
