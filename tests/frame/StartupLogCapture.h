#pragma once
// The client's log (Kiv::Debugger) routed to the engine log and captured there.
#include <memory>

#include "support/LuaLogCapture.h"
#include "util/EngineDebugger.h"

namespace KivTest {

class StartupLogCapture : public LuaLogCapture {
public:
    StartupLogCapture() { Kiv::Debugger::AddDebugger(_sink); }
    ~StartupLogCapture() { Kiv::Debugger::RemoveDebugger(_sink); }

private:
    std::shared_ptr<Kiv::EngineDebugger> _sink =
        std::make_shared<Kiv::EngineDebugger>(Kiv::LogLevel::All);
};

}  // namespace KivTest
