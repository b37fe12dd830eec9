#pragma once
// A damped scale pulse: the uniform scale swings from its start value towards the end value and
// back, each swing reaching a fraction `_decrease`^n of the full amplitude, `_times` swings in
// all. It moves by `_speed` per frame, whatever the frame time.
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace Kiv::B3::Battle {

class ScaleGameObject : public Engine::Behaviour {
public:
    static void RegisterTypes();

    void SetConfigByParam(float startScaleParam, float endScaleParam, int32_t times, float speed,
                          float decrease);
    // A pulse started during a pulse continues from the running value.
    void Play();
    void SetObjectScale(float scale);
    // The two turning rules of a frame, for a growing (true) or shrinking pulse: back at the
    // start value, and at the swing's far end.
    void CheckRunMin(bool growing);
    void CheckRunMax(bool growing);

    bool isFinish() const { return _isFinish; }
    int32_t curTimes() const { return _curTimes; }
    float curScaleParam() const { return _curScaleParam; }

    bool _selectTest = false;  // set in the editor's inspector: plays once

protected:
    void Update() override;

private:
    // The far end of swing n: start + share of the full amplitude.
    float SwingEnd() const;

    bool _isFinish = true;
    int32_t _times = 2;
    int32_t _curTimes = 0;
    int32_t _stdDirect = 1;
    int32_t _direct = 1;
    float _startScaleParam = 1;
    float _endScaleParam = 1.01f;
    float _curScaleParam = 0;
    float _speed = 0.001f;
    float _decrease = 0.5f;
};

}  // namespace Kiv::B3::Battle
