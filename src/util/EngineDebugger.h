#pragma once
// Console sink: writes each event's log line to the engine's log console.
#include "util/Debugger.h"

namespace Kiv {

class EngineDebugger : public IDebugger {
public:
    EngineDebugger() = default;
    explicit EngineDebugger(LogLevel lv) { level = lv; }
    void Message(const LogEventArgs& e) override;
};

}  // namespace Kiv
