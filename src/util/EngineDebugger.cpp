/*
 * Formats each event with Debugger::FormatLogLine and routes it by level to the engine console's
 * log, warning or error call.
 */
#include "util/EngineDebugger.h"

#include "engine/core/Debug.h"

namespace Kiv {

void EngineDebugger::Message(const LogEventArgs& e) {
    std::string line = Debugger::FormatLogLine(e);
    switch (e.Level) {
        case LogLevel::Trace:
        case LogLevel::Log:
            Engine::Debug::Log(line);
            break;
        case LogLevel::Info:
            // The colour tag sets info lines apart from Trace and Log, which share this console
            // call.
            Engine::Debug::Log("<color=#ff0000>" + line + "</color>");
            break;
        case LogLevel::Warning:
            Engine::Debug::LogWarning(line);
            break;
        case LogLevel::Error:
        case LogLevel::Assert:
        case LogLevel::Exception:
            Engine::Debug::LogError(line);
            break;
        // Off and combined masks such as AllOfLog (7) equal no case label and print nothing.
        default:
            break;
    }
}

}  // namespace Kiv
