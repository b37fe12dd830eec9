/*
 * Runs the pulse frame by frame: Update moves the running scale, shows it, lets the two turning
 * checks flip the direction, and ends the pulse once enough swings have come back. Two signs steer
 * each step: _stdDirect tells whether the end value lies above or below the start, _direct whether
 * the swing heads out or back. Nothing moves until Play clears _isFinish.
 */
#include "world/anim/ScaleGameObject.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv::B3::Battle {

void ScaleGameObject::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ScaleGameObject, Engine::Behaviour>("Kiv.B3.Battle.ScaleGameObject")
            .Field("_selectTest", &ScaleGameObject::_selectTest);
        return true;
    }();
    (void)done;
}

void ScaleGameObject::SetConfigByParam(float startScaleParam, float endScaleParam, int32_t times,
                                       float speed, float decrease) {
    _startScaleParam = startScaleParam;
    _endScaleParam = endScaleParam;
    _times = times;
    _speed = speed;
    _decrease = decrease;
}

void ScaleGameObject::Play() {
    if (_isFinish) _curScaleParam = transform()->localScale().x;
    _isFinish = false;
    _curTimes = 0;
    _stdDirect = _startScaleParam > _endScaleParam ? -1 : 1;
}

void ScaleGameObject::SetObjectScale(float scale) {
    transform()->set_localScale({scale, scale, scale});
}

// With start 1, end 1.01 and decrease 0.5, swing 0 turns past 1.01, swing 1 past 1.005. A power
// that is not positive, as with a decrease of 0, counts as 1 and gives the full amplitude.
float ScaleGameObject::SwingEnd() const {
    const float a = std::pow(_decrease, static_cast<float>(_curTimes));
    return _startScaleParam + (a > 0 ? a : 1) * (_endScaleParam - _startScaleParam);
}

void ScaleGameObject::CheckRunMin(bool growing) {
    const bool back =
        growing ? _curScaleParam < _startScaleParam : _curScaleParam > _startScaleParam;
    // A swing counts only on its way back, so an outward swing that begins short of the start
    // value is not taken for a finished one.
    if (back && _direct < 0) {
        _direct = 1;
        ++_curTimes;
    }
}

// A shrinking pulse mirrors a growing one: its swing n also reaches the share decrease^n of the
// way from the start to the end value.
void ScaleGameObject::CheckRunMax(bool growing) {
    const float end = SwingEnd();
    const bool past = growing ? _curScaleParam > end : _curScaleParam < end;
    if (past && _direct > 0) _direct = -1;
}

void ScaleGameObject::Update() {
    if (_selectTest) {
        _selectTest = false;
        Play();
    }
    if (_isFinish) return;
    _curScaleParam += _speed * static_cast<float>(_direct * _stdDirect);
    SetObjectScale(_curScaleParam);
    const bool growing = _stdDirect > 0;
    CheckRunMin(growing);
    CheckRunMax(growing);
    if (_curTimes >= _times) {
        // The last step may have run past the start value, so the pulse ends by setting it
        // exactly.
        SetObjectScale(_startScaleParam);
        _isFinish = true;
    }
}

}  // namespace Kiv::B3::Battle
