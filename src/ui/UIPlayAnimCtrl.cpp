/*
 * Switches a list of objects on one by one against a clock. Start turns the delays into absolute
 * appearance times, Play arms the run, and Update advances the clock, shows what is due and begins
 * the cycle again at its end. _isFinish gates Update, so the clock stands still until Play clears
 * it.
 */
#include "ui/UIPlayAnimCtrl.h"

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "ui/ImageAlphaFade.h"

namespace Kiv {

namespace {
const bool g_registered = (UIPlayAnimCtrl::RegisterType(), true);
}  // namespace

void UIPlayAnimCtrl::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using U = UIPlayAnimCtrl;
        Engine::TypeRegistry::Get()
            .Register<U, Engine::Behaviour>("Kiv.UIPlayAnimCtrl")
            .Field("_objList", &U::_objList)
            .Field("_time", &U::_time)
            .Field("_isForever", &U::_isForever)
            .Field("_times", &U::_times)
            .Field("_isAutoPlay", &U::_isAutoPlay);
    });
}

void UIPlayAnimCtrl::HideAll() {
    for (auto& go : _objList)
        if (Engine::IsAlive(go)) go->SetActive(false);
}

void UIPlayAnimCtrl::Play() {
    HideAll();
    _isFinish = false;
}

void UIPlayAnimCtrl::Stop() {
    _isFinish = true;
    _beginTime = 0;
}

void UIPlayAnimCtrl::Destroy() {
    if (_isDestroy) return;
    _isDestroy = true;
    for (auto& go : _objList)
        if (Engine::IsAlive(go)) Engine::Destroy(go);
}

void UIPlayAnimCtrl::Start() {
    (void)g_registered;
    _totalTimes.assign(_time.size(), 0);
    float sum = 0;
    _endTime = 0;
    for (size_t i = 0; i < _time.size(); ++i) {
        sum += _time[i];
        _totalTimes[i] = sum;
        // Adds the running sum, not the delay: delays 0.5 and 1 appear at 0.5 and 1.5 and give an
        // end time of 2.
        _endTime += sum;
    }
    if (_isAutoPlay) Play();
}

void UIPlayAnimCtrl::Update() {
    if (_isFinish) return;
    // Every object needs its time; without objects there is nothing to run.
    const size_t n = std::min(_objList.size(), _totalTimes.size());
    if (n == 0) {
        _isFinish = true;
        return;
    }
    const auto& battle = ImageAlphaFade::BattleDeltaTime();
    _beginTime += battle ? battle() : Engine::Time::deltaTime();
    // The loop below still runs in this frame, so an object with zero delay is back at once after
    // the hiding.
    if ((_isForever || _times > 0) && _beginTime >= _endTime) {
        _beginTime = 0;
        HideAll();
    }
    auto shown = [this](size_t i) {
        return Engine::IsAlive(_objList[i]) && _objList[i]->activeSelf();
    };
    for (size_t i = 0; i < n; ++i) {
        if (_beginTime >= _totalTimes[i] && Engine::IsAlive(_objList[i]) && !shown(i)) {
            _objList[i]->SetActive(true);
            // A cycle counts when its last object appears, not when its time is over. With _times
            // 2 the first showing leaves 1 and the cycle restarts; the second leaves 0, and the
            // test below ends the run with the objects still visible.
            if (i == n - 1 && !_isForever) --_times;
        }
        if (shown(n - 1) && !_isForever && _times <= 0) {
            _isFinish = true;
            return;
        }
    }
}

}  // namespace Kiv
