/*
 * Keeps a value between two limits and lets the pointer set it. A left press or drag on an
 * interactable slider reaches UpdateDrag, which turns the screen position into a fraction of the
 * rect for set_normalizedValue.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

void Slider::set_minValue(float v) {
    _min = v;
    // Fits the current value to the new limit, notifying only if that changes it.
    Set(_value, true);
}
void Slider::set_maxValue(float v) {
    _max = v;
    Set(_value, true);
}

void Slider::Set(float v, bool notify) {
    // The limits may be given in reverse, but std::clamp needs them ordered.
    float lo = std::min(_min, _max), hi = std::max(_min, _max);
    // NaN and both infinities fall back to the lower limit.
    float clamped = std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
    if (wholeNumbers) clamped = std::round(clamped);
    // Also ends the recursion when a listener sets the same value again.
    if (clamped == _value) return;
    _value = clamped;
    if (notify) onValueChanged.Invoke(_value);
}

float Slider::normalizedValue() const {
    if (_max == _min) return 0;
    // Reversed limits work too: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float v) {
    set_value(_min + (_max - _min) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::UpdateDrag(const PointerEventData& e) {
    auto* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    Canvas* canvas = Canvas::Nearest(gameObject());
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *rt, e.position, canvas ? canvas->eventCamera() : nullptr, local))
        return;
    Rect r = rt->rect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float extent = horizontal ? r.width : r.height;
    if (!(extent > 0)) return;
    // With xMin -100 and width 200, a local x of -50 gives 0.25, or 0.75 for RightToLeft.
    float t = horizontal ? (local.x - r.xMin()) / extent : (local.y - r.yMin()) / extent;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    set_normalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    // Checked on each drag event, so a slider disabled midway stops following.
    if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

}  // namespace Engine

namespace Engine {
// A slider follows the finger at once.
void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}
}  // namespace Engine
