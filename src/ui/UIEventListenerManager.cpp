/*
 * Keeps one manager object for UI input, throttles clicks and long presses by wall-clock gaps, and
 * ticks the listeners being pressed. Instance() creates the object on first use. The add and
 * remove methods edit longPressList, and Update walks it each frame, then drops entries whose
 * listener is gone. CanResponse takes the time from GetTimeStamp and keeps its stamps in _time.
 */
#include "ui/UIEventListenerManager.h"

#include <chrono>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UIEventListener.h"

namespace Kiv {

namespace {
// Weak, so it reads null once the component is destroyed, and the next Instance() builds a new
// one.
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

// A refused call leaves the stamp alone, so repeated tries do not lengthen the wait. With a gap of
// 0.5 and a stamp at 100.0, a call at 100.3 fails, while one at 100.6 passes and becomes the new
// stamp.
bool UIEventListenerManager::CanResponse(int type) {
    if (type < 0 || type > 2) return false;
    const double now = GetTimeStamp(true);
    const double gap = now - _time[type];
    // Without the negative test, a clock set back by an hour would block this kind for about an
    // hour.
    if (gap > time[type] || gap < 0) {
        _time[type] = now;
        return true;
    }
    return false;
}

std::function<void(const std::string&)>& UIEventListenerManager::clickSoundPlayer() {
    // Allocated once and never freed, so the returned reference stays valid even during static
    // destruction.
    static auto* player = new std::function<void(const std::string&)>();
    return *player;
}

std::function<void()>& UIEventListenerManager::clickMarker() {
    static auto* marker = new std::function<void()>();
    return *marker;
}

void UIEventListenerManager::AddLongPressObject(UIEventListener* listener) {
    if (listener) longPressList.emplace_back(listener);
}

void UIEventListenerManager::RemoveLongPressObject(UIEventListener* listener) {
    for (auto it = longPressList.begin(); it != longPressList.end(); ++it) {
        if (it->get() == listener) {
            longPressList.erase(it);
            return;
        }
    }
}

void UIEventListenerManager::RemoveAllOf(UIEventListener* listener) {
    std::erase_if(longPressList, [&](const auto& ref) { return ref.get() == listener; });
}

void UIEventListenerManager::Update() {
    // By index, the length read afresh: a tick may press or release listeners.
    for (size_t i = 0; i < longPressList.size(); ++i) {
        if (UIEventListener* l = longPressList[i].get()) l->UpdatePointDown();
    }
    // Dead entries are erased after the loop, so this cleanup cannot shift the indices it walks.
    std::erase_if(longPressList, [](const auto& ref) { return !ref.get(); });
}

}  // namespace Kiv
