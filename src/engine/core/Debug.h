#pragma once
// The engine's own log console. Client code logs through Kiv::Debugger; the engine layer logs here,
// and handlers (the client's sinks, tests) receive every message, from any thread.
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Debug {
public:
    using Handler = std::function<void(LogType type, const std::string& message,
                                       const std::string& stackTrace)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);
    static void LogException(std::string_view message, std::string_view stackTrace = {});
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // The engine's assertion check: a false condition throws AssertionException with the message
    // while assertions raise, and is only logged at Assert otherwise. Off at start; the client
    // turns it on once the login scene has loaded, tests whenever they like.
    static void Assert(bool condition, std::string_view message = {});
    static void SetRaiseAssertions(bool on);
    static bool RaiseAssertions();

    // Handlers see every message (the threaded log callback). Returns an id for RemoveHandler.
    static int AddHandler(Handler handler);
    static void RemoveHandler(int id);

    // Echo to stderr (on by default; tests and quiet runs may turn it off).
    static void SetConsoleEcho(bool on);
    static bool ConsoleEcho();
};

}  // namespace Engine
