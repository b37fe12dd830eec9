/*
 * Runs a sprite flipbook on a countdown. Start caches the image and loads the timer, and Update
 * swaps in one sprite each time the timer runs out, until _isFinish is set.
 */
#include "ui/UIPlayFrame.h"

#include <mutex>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIPlayFrame::RegisterType(), true);
}  // namespace

void UIPlayFrame::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using U = UIPlayFrame;
        Engine::TypeRegistry::Get()
            .Register<U, Engine::Behaviour>("Kiv.UIPlayFrame")
            .Field("DelayTime", &U::DelayTime)
            .Field("Sprits", &U::Sprits)
            .Field("Loop", &U::Loop)
            .Field("IsAutoPlay", &U::IsAutoPlay);
    });
}

void UIPlayFrame::Start() {
    (void)g_registered;
    _image = Engine::WeakRef<Engine::Image>(GetComponent<Engine::Image>());
    if (!_image) return;
    _time = DelayTime;
    _curIndex = 0;
    if (IsAutoPlay) _isFinish = false;
}

void UIPlayFrame::Play() {
    // _image is looked up in Start, so a call before that has no effect.
    if (_image) _isFinish = false;
}

void UIPlayFrame::Update() {
    if (_isFinish) return;
    Engine::Image* image = _image.get();
    // No image or no sprites: nothing to flip.
    if (!image || Sprits.empty()) {
        _isFinish = true;
        return;
    }
    _time -= Engine::Time::deltaTime();
    if (_time > 0) return;
    // The modulo keeps the index valid if the list was shortened since the last flip.
    image->sprite = Sprits[size_t(_curIndex) % Sprits.size()];
    _time = DelayTime;
    // The index rewinds even without Loop, so a later Play starts again from the first sprite.
    if (++_curIndex >= int(Sprits.size())) {
        _curIndex = 0;
        if (!Loop) _isFinish = true;
    }
}

}  // namespace Kiv
