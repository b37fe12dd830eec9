#pragma once
// The crash-reporting SDK as the start-up drives it: debug mode, initialisation with an
// application id, the exception handler. No crash reporter exists on this host; the calls are
// recorded so that the start-up can be checked.
#include <string>

namespace Kiv {

class CrashReporter {
public:
    static void SetDebugMode(bool on) { _debugMode = on; }
    static void Init(const std::string& appId) { _appId = appId; }
    static void EnableExceptionHandler() { _handler = true; }

    static bool debugMode() { return _debugMode; }
    static const std::string& appId() { return _appId; }
    static bool exceptionHandler() { return _handler; }
    static void Reset() { _debugMode = _handler = false, _appId.clear(); }

private:
    static inline bool _debugMode = false;
    static inline bool _handler = false;
    static inline std::string _appId;
};

}  // namespace Kiv
