#include "ui/UIEventListenerManager.h"

#include <chrono>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
Engine::WeakRef<UIEventListenerManager> g_instance;
const bool g_registered = (UIEventListenerManager::RegisterType(), true);
}  // namespace

void UIEventListenerManager::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIEventListenerManager, Engine::Behaviour>("Kiv.UIEventListenerManager")
            .Property("clickTime", &UIEventListenerManager::clickTime,
                      &UIEventListenerManager::set_clickTime)
            .Property("longTime", &UIEventListenerManager::longTime,
                      &UIEventListenerManager::set_longTime);
    });
}

UIEventListenerManager* UIEventListenerManager::InstanceIfAny() {
    return g_instance.get();
}

UIEventListenerManager* UIEventListenerManager::Instance() {
    (void)g_registered;
    if (auto* m = g_instance.get()) return m;
    auto go = Engine::GameObject::Create("UIEventListenerManager");
    Engine::DontDestroyOnLoad(go);
    auto c = go->AddComponent<UIEventListenerManager>();
    g_instance = Engine::WeakRef<UIEventListenerManager>(c);
    return c.get();
}

double UIEventListenerManager::GetTimeStamp(bool bflag) {
    using namespace std::chrono;
    const auto& now = Util::host().now;
    const auto t = now ? now() : system_clock::now();
    const double seconds = double(duration_cast<microseconds>(t.time_since_epoch()).count()) / 1e6;
    return bflag ? seconds : seconds * 1000.0;
}

bool UIEventListenerManager::CanResponse(int type) {
    if (type < 0 || type > 2) return false;
    const double now = GetTimeStamp(true);
    if (now - _time[type] > time[type]) {
        _time[type] = now;
        return true;
    }
    return false;
}

}  // namespace Kiv
