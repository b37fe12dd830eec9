/*
 * Fades a trail's start width, using the component's enabled state as the running flag. Awake
 * finds the trail and switches the component off; Play records the present width and switches it
 * on. Update then runs until _time has passed and lets _Finish set the last width.
 */
#include "effects/TrailRendererFade.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

void TrailRendererFade::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<TrailRendererFade, Engine::Behaviour>("Kiv.TrailRendererFade")
            .Field("_time", &TrailRendererFade::_time)
            .Field("_end", &TrailRendererFade::_end);
        return true;
    }();
    (void)done;
}

void TrailRendererFade::Awake() {
    _tr = Engine::WeakRef<Engine::TrailRenderer>(GetComponent<Engine::TrailRenderer>());
    set_enabled(false);
}

void TrailRendererFade::Play() {
    Engine::TrailRenderer* tr = _tr.get();
    if (!tr) {
        set_enabled(false);
        return;
    }
    set_enabled(true);
    _start = tr->startWidth;
    _countTime = 0;
    _dt = _start - _end;
}

void TrailRendererFade::Update() {
    Engine::TrailRenderer* tr = _tr.get();
    if (!tr) {
        set_enabled(false);
        return;
    }
    _countTime += Engine::Time::deltaTime();
    // A fade of no length ends at once rather than dividing by zero.
    if (_time > 0) tr->startWidth = (_time - _countTime) * _dt / _time;
    // The last step can pass _time and make the width negative, so _Finish sets _end within the
    // same update.
    if (_countTime >= _time) {
        _Finish();
        set_enabled(false);
    }
}

void TrailRendererFade::_Finish() {
    _countTime = 0;
    if (Engine::TrailRenderer* tr = _tr.get()) tr->startWidth = _end;
}

}  // namespace Kiv
