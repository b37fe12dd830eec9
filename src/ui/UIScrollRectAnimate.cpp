/*
 * Each frame while a run is on, adds the frame time to a clock, reads the curve there and writes
 * the value to one axis of the scroll view. StartScrollRectAnimate opens a run and EndAnimate
 * closes it, both through _isStart and _curTime. Start takes the run's length from the curve, so
 * the curve has to be filled before then.
 */
#include "ui/UIScrollRectAnimate.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIScrollRectAnimate::RegisterType(), true);
}

void UIScrollRectAnimate::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using U = UIScrollRectAnimate;
        Engine::TypeRegistry::Get()
            .Register<U, Engine::Behaviour>("Kiv.UIScrollRectAnimate")
            .Field("scrollRectType", &U::scrollRectType)
            .Field("scrollRect", &U::scrollRect)
            .Field("autoStop", &U::autoStop)
            .Field("autoStart", &U::autoStart);
    });
}

void UIScrollRectAnimate::Start() {
    (void)g_registered;
    // An empty curve has no last key to read, so the length stays 0 and StartScrollRectAnimate
    // refuses to run.
    if (_cure.length() > 0) _allTime = _cure.keys().back().time;
    if (autoStart) StartScrollRectAnimate();
}

void UIScrollRectAnimate::StartScrollRectAnimate() {
    if (!scrollRect || _cure.length() == 0) return;
    _isStart = true;
    _curTime = 0;
}

void UIScrollRectAnimate::EndAnimate() {
    _isStart = false;
    _curTime = 0;
}

void UIScrollRectAnimate::Update() {
    if (!_isStart) return;
    _curTime += Engine::Time::deltaTime();
    float value = _cure.Evaluate(_curTime);
    // With a last key at 1.0, a clock of 0.98 and a frame of 0.05 give 1.03, which is cut to 1.0
    // and ends the run below, after the position is written.
    if (autoStop) _curTime = std::min(_curTime, _allTime);
    if (auto* s = scrollRect.get()) {
        if (scrollRectType == ScrollRectType::verticalNormalizedPosition)
            s->set_verticalNormalizedPosition(value);
        else if (scrollRectType == ScrollRectType::horizontalNormalizedPosition)
            s->set_horizontalNormalizedPosition(value);
    }
    if (autoStop && _curTime >= _allTime) EndAnimate();
}

}  // namespace Kiv
