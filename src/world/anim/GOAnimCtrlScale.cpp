#include "world/anim/GOAnimCtrlScale.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "util/Debugger.h"

Engine::Value Engine::ValueTraits<GOAnimScaleEntry>::To(const GOAnimScaleEntry& e) {
    return Value::Array{Value(double(e.scaleInPercentage)), Value(double(e.duration))};
}

bool Engine::ValueTraits<GOAnimScaleEntry>::From(const Value& v, GOAnimScaleEntry& out) {
    const auto* a = v.AsArray();
    if (!a || a->empty() || a->size() > 2) return false;
    double factor = 1, duration = 1;
    if (!(*a)[0].TryDouble(factor)) return false;
    if (a->size() == 2 && !(*a)[1].TryDouble(duration)) return false;
    out = {float(factor), float(duration)};
    return true;
}

void GOAnimCtrlScale::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<GOAnimCtrlScale, Engine::Behaviour>("GOAnimCtrlScale")
            .Field("stateList", &GOAnimCtrlScale::stateList)
            .Field("_lerpDelta", &GOAnimCtrlScale::_lerpDelta);
        return true;
    }();
    (void)done;
}

void GOAnimCtrlScale::Play(int stateIndex) {
    if (stateIndex < 0 || stateIndex >= static_cast<int>(stateList.size())) {
        Kiv::Debugger::LogError("GOAnimCtrlScale: no state {0}", stateIndex);
        return;
    }
    _curStateIndex = stateIndex;
    _delta = _timer = 0;
    _curEntryIndex = 0;
    const auto& list = stateList[static_cast<size_t>(stateIndex)].animList;
    // A state of one keyframe has no segment to play.
    if (list.size() < 2) {
        Kiv::Debugger::Assert(false, "ainelist 至少有两个entry");
        _isPlay = false;
        return;
    }
    _isPlay = true;
    _initScaleVal = transform()->localScale().x;
    SetupSegment();
    transform()->set_localScale(_from);
    _finishTime = list.front().duration;
}

void GOAnimCtrlScale::SetupSegment() {
    const auto& list = stateList[static_cast<size_t>(_curStateIndex)].animList;
    const auto i = static_cast<size_t>(_curEntryIndex);
    const float p = list[i].scaleInPercentage, q = list[i + 1].scaleInPercentage;
    _from = Engine::Vector3(p, p, p) * _initScaleVal;
    _to = Engine::Vector3(q, q, q) * _initScaleVal;
    _delta = 0;
}

void GOAnimCtrlScale::Update() {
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
    transform()->set_localScale(Engine::Vector3::Lerp(_from, _to, std::clamp(_delta, 0.f, 1.f)));
    if (_timer < _finishTime) return;
    ++_curEntryIndex;
    _finishTime += list[static_cast<size_t>(_curEntryIndex)].duration;
    if (_curEntryIndex < static_cast<int>(list.size()) - 1)
        SetupSegment();
    else
        _isPlay = false;
}
