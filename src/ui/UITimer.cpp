/*
 * Adds up scaled frame time and, past the limit, calls the handler in each Update until a reset.
 */
#include "ui/UITimer.h"

#include <mutex>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"

namespace Kiv {

namespace {
const bool g_registered = (UITimer::RegisterType(), true);
}

void UITimer::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UITimer, Engine::Behaviour>("Kiv.UITimer")
            .Field("time", &UITimer::time);
    });
}

void UITimer::Update() {
    (void)g_registered;
    gone += Engine::Time::deltaTime();
    // The handler runs through a local copy, so clearing onTimer from inside the callback leaves
    // the running one intact.
    if (gone >= time)
        if (auto call = onTimer) call({});
}

}  // namespace Kiv
