/*
 * Turns a list of delays into absolute times at Start, switches the objects off, and lets Update
 * switch them on as the battle clock passes those times. _beginTime holds the clock's progress,
 * and _isFinish and _isDestroy stop the stepping.
 */
#include "effects/PlayTimeControl.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"
#include "world/FightTime.h"

namespace Kiv {

void PlayTimeControl::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<PlayTimeControl, Engine::Behaviour>("Kiv.PlayTimeControl")
            .Field("_objList", &PlayTimeControl::_objList)
            .Field("_time", &PlayTimeControl::_time);
        return true;
    }();
    (void)done;
}

void PlayTimeControl::Start() {
    if (_objList.size() != _time.size()) {
        // Only the pairs that both lists have take part.
        Debugger::LogError("PlayTimeControl on {0}: {1} objects but {2} delays",
                           gameObject()->name(), static_cast<int>(_objList.size()),
                           static_cast<int>(_time.size()));
    }
    const size_t n = std::min(_objList.size(), _time.size());
    _totalTimes.assign(n, 0);
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        // Delays 1, 0.5 and 2 become the times 1, 1.5 and 3.5.
        sum += _time[i];
        _totalTimes[i] = sum;
    }
    // Covers the full list, so an object without a delay is switched off too and is not switched
    // on here.
    for (const auto& ref : _objList) {
        if (auto* go = ref.get()) go->SetActive(false);
    }
}

void PlayTimeControl::Update() {
    if (_isFinish || _isDestroy) return;
    _beginTime += FightTime::deltaTime();
    const size_t n = std::min(_objList.size(), _totalTimes.size());
    // One long frame can switch on several objects.
    for (size_t i = 0; i < n; ++i) {
        Engine::GameObject* go = _objList[i].get();
        if (go && _beginTime >= _totalTimes[i] && !go->activeSelf()) go->SetActive(true);
    }
    if (n == 0) {
        _isFinish = true;
        return;
    }
    Engine::GameObject* last = _objList[n - 1].get();
    // A last object that no longer exists also ends the stepping, since it can never come on.
    if (!last || last->activeSelf()) _isFinish = true;
}

void PlayTimeControl::Destroy() {
    if (_isDestroy) return;
    for (auto& ref : _objList) {
        if (auto* go = ref.get()) Engine::Destroy(go);
        // Dropped at once, so no later code reaches an object that is being destroyed.
        ref.reset();
    }
    _isDestroy = true;
}

}  // namespace Kiv
