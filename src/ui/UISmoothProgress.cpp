/*
 * Places the child each frame from the fill amount and the bar's size, after moving the fill one
 * step if an animation is on. InitSmoothProgressBar measures the bar on enable and again at start,
 * and Update relies on that size. SetAnimationMove only sets the target and the signed step;
 * Update does the moving.
 */
#include "ui/UISmoothProgress.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Kiv {

namespace {
const bool g_registered = (UISmoothProgress::RegisterType(), true);
}

void UISmoothProgress::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UISmoothProgress, Engine::Behaviour>("Kiv.UISmoothProgress")
            .Field("_progress", &UISmoothProgress::_progress)
            .Field("fillAmount", &UISmoothProgress::fillAmount)
            .Field("_moveSpeed", &UISmoothProgress::_moveSpeed)
            .Field("_isHorizontal", &UISmoothProgress::_isHorizontal)
            .Field("_isNegative", &UISmoothProgress::_isNegative);
    });
}

void UISmoothProgress::InitSmoothProgressBar() {
    (void)g_registered;
    if (auto* rect = Engine::RectTransform::Of(gameObject())) _org = rect->rect();
    if (!_progress) {
        set_enabled(false);
        return;
    }
    _move = Engine::Vector3::zero();
}

void UISmoothProgress::SetAnimationMove(float tofillAmount) {
    _isAnimation = true;
    _endFillAmount = tofillAmount;
    // If the fill already equals the target, the step is negative, and the first Update
    // overshoots, snaps back and ends the animation. The sign only works as a direction while
    // _moveSpeed is positive.
    _runSpeed = fillAmount < tofillAmount ? _moveSpeed : -_moveSpeed;
}

void UISmoothProgress::Update() {
    auto* progress = _progress.get();
    if (!progress) {
        set_enabled(false);
        return;
    }
    if (_isAnimation) {
        fillAmount += _runSpeed;
        // The sign of the step picks the test. Rising to 0.5 from 0.49 by 0.02 gives 0.51, which
        // is set back to exactly 0.5.
        if (_runSpeed > 0 ? fillAmount >= _endFillAmount : fillAmount <= _endFillAmount) {
            fillAmount = _endFillAmount;
            _isAnimation = false;
        }
    }
    const float size = _isHorizontal ? _org.width : _org.height;
    // For a width of 200 and a fill of 0.25 the child sits at x = -150, or at +150 when
    // _isNegative is set.
    const float offset = _isNegative ? size * (1 - fillAmount) : size * (fillAmount - 1);
    _move = Engine::Vector3::zero();
    if (_isHorizontal)
        _move.x = offset;
    else
        _move.y = offset;
    progress->set_localPosition(_move);
}

}  // namespace Kiv
