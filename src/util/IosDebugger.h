#pragma once
// An inert sink kept for the other phone platform's build; nothing registers it.
#include "util/Debugger.h"

namespace Kiv {

class IosDebugger : public IDebugger {
public:
    void Message(const LogEventArgs&) override {}
};

}  // namespace Kiv
