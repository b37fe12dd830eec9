#include "world/anim/GOAnimCtrlAlpha.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "util/Debugger.h"

Engine::Value Engine::ValueTraits<GOAnimAlphaEntry>::To(const GOAnimAlphaEntry& e) {
    return Value::Array{Value(double(e.alpha)), Value(double(e.duration))};
}

bool Engine::ValueTraits<GOAnimAlphaEntry>::From(const Value& v, GOAnimAlphaEntry& out) {
    const auto* a = v.AsArray();
    if (!a || a->empty() || a->size() > 2) return false;
    double alpha = 0, duration = 0;
    if (!(*a)[0].TryDouble(alpha)) return false;
    if (a->size() == 2 && !(*a)[1].TryDouble(duration)) return false;
    out = {float(alpha), float(duration)};
    return true;
}

void GOAnimCtrlAlpha::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<GOAnimCtrlAlpha, Engine::Behaviour>("GOAnimCtrlAlpha")
            .Field("stateList", &GOAnimCtrlAlpha::stateList);
        return true;
    }();
    (void)done;
}

bool GOAnimCtrlAlpha::Start(int stateIndex) {
    if (stateIndex < 0 || stateIndex >= static_cast<int>(stateList.size())) {
        Kiv::Debugger::LogError("GOAnimCtrlAlpha: no state {0}", stateIndex);
        return false;
    }
    _curStateIndex = stateIndex;
    _delta = _timer = 0;
    _curEntryIndex = 0;
    const auto& list = stateList[static_cast<size_t>(stateIndex)].animList;
    // A state of one keyframe has no segment to play.
    if (list.size() < 2) {
        Kiv::Debugger::Assert(false, "ainelist 至少有两个entry");
        _isPlay = false;
        return false;
    }
    _isPlay = true;
    SetupSegment();
    _finishTime = list.front().duration;
    return true;
}

void GOAnimCtrlAlpha::Play(int stateIndex, GoAnimCtrlAlphaDelegate callback) {
    if (Start(stateIndex)) _callback = std::move(callback);
}

void GOAnimCtrlAlpha::Play(int stateIndex) {
    Start(stateIndex);
}

void GOAnimCtrlAlpha::SetupSegment() {
    const auto& list = stateList[static_cast<size_t>(_curStateIndex)].animList;
    const auto i = static_cast<size_t>(_curEntryIndex);
    _from = list[i].alpha;
    _to = list[i + 1].alpha;
    _delta = 0;
}

void GOAnimCtrlAlpha::SetAlpha() {
    auto renderer = GetComponent<Engine::Renderer>();
    if (auto mat = renderer ? renderer->material() : nullptr)
        mat->SetColor("_Color", {1, 1, 1, _curAlpha});
}

void GOAnimCtrlAlpha::Update() {
    if (!_isPlay || _curStateIndex >= static_cast<int>(stateList.size())) return;
    const auto& list = stateList[static_cast<size_t>(_curStateIndex)].animList;
    if (_curEntryIndex + 1 >= static_cast<int>(list.size())) {
        _isPlay = false;
        return;
    }
    const float dt = Engine::Time::deltaTime();
    const float d = list[static_cast<size_t>(_curEntryIndex)].duration;
    // A keyframe of no duration is passed at once.
    _delta = d > 0 ? _delta + dt / d : 1;
    _timer += dt;
    _curAlpha = _from + (_to - _from) * _delta;
    SetAlpha();
    if (_timer < _finishTime) return;
    ++_curEntryIndex;
    _finishTime += list[static_cast<size_t>(_curEntryIndex)].duration;
    if (_curEntryIndex < static_cast<int>(list.size()) - 1) {
        SetupSegment();
        return;
    }
    _isPlay = false;
    // A copy: the callback may start another play, which replaces it.
    if (auto callback = _callback) callback();
}
