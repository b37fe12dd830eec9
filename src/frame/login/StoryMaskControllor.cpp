/*
 * Animates a dissolve by writing one float of the image's material. Play sets the start value,
 * shows the object and resets the clock; Update then moves the value with the frame time and
 * finishes the run once the time is exceeded. The finished flag starts true, so Update does
 * nothing until Play is called.
 */
#include "frame/login/StoryMaskControllor.h"

#include <mutex>

#include "engine/assets/Material.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "util/Format.h"

namespace Kiv {

namespace {
const bool g_registered = (StoryMaskControllor::RegisterType(), true);
}

void StoryMaskControllor::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<StoryMaskControllor, Engine::Behaviour>("Kiv.StoryMaskControllor")
            .Field("_img", &StoryMaskControllor::_img)
            .Field("_mat", &StoryMaskControllor::_mat);
    });
}

void StoryMaskControllor::Awake() {
    (void)g_registered;
    if (!_mat) {
        Engine::Debug::LogAssertion("StoryMaskControllor: the image has no material");
        return;
    }
    SetValue(-0.1f);
}

void StoryMaskControllor::SetValue(float value) {
    // Writes the property even if the material has no entry for it yet, unlike SetAlpha, which
    // leaves such a material alone.
    if (_mat) _mat->floats[kProperty] = value;
}

void StoryMaskControllor::SetAlpha(float value) {
    if (_mat && _mat->floats.count(kProperty)) SetValue(value);
}

void StoryMaskControllor::Play(bool isPos, float time, Util::VoidDelegateXArgs callback) {
    SetValue(isPos ? -0.1f : 1.0f);
    gameObject()->SetActive(true);
    _countTime = 0;
    _maxTime = time;
    _isPositiveDir = isPos;
    Engine::Debug::Log(Format("{0}:{1}", time, callback ? "False" : "True"));
    _isFinish = false;
    finishCallback = std::move(callback);
}

void StoryMaskControllor::Update() {
    if (_isFinish || !_mat) return;
    _countTime += Engine::Time::deltaTime();
    if (_countTime <= _maxTime) {
        // A zero time has no run: straight to the end value.
        const float p = _maxTime > 0 ? _countTime / _maxTime * 1.1f : 1.1f;
        // The range is 1.1 wide, from -0.1 to 1. Halfway through a 2 second run p is 0.55, giving
        // 0.45 in either direction; at the end p is 1.1, giving 1 or -0.1.
        SetValue(_isPositiveDir ? p - 0.1f : 1 - p);
        return;
    }
    Engine::Debug::Log(Format("{0}:{1}", _countTime, _maxTime));
    // Set before the callback runs, so a callback that calls Play again starts a new run that is
    // not marked finished afterwards.
    _isFinish = true;
    if (!_isPositiveDir) gameObject()->SetActive(false);
    SetValue(_isPositiveDir ? 1.0f : -0.1f);
    // A copy is called, because the callback may replace finishCallback by starting another run.
    if (auto cb = finishCallback) cb({});
}

}  // namespace Kiv
