/*
 * Hands an animation clip's integer event to the script callback, or logs it when none is set; the
 * type registers itself once.
 */
#include "ui/LotteryAnimor.h"

#include <mutex>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (LotteryAnimor::RegisterType(), true);
}

void LotteryAnimor::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<LotteryAnimor, Engine::Behaviour>("Kiv.LotteryAnimor")
            .Message("OnDrawResultEvent", &LotteryAnimor::OnDrawResultEvent);
    });
}

void LotteryAnimor::OnDrawResultEvent(int v) {
    (void)g_registered;
    // The copy keeps the running function alive if the callback clears or replaces resultEvent.
    if (auto cb = resultEvent) {
        cb(std::vector<Engine::Value>{Engine::Value(v)});
    } else {
        Debugger::LogWarning("OnDrawResultEvent = " + std::to_string(v));
    }
}

}  // namespace Kiv
