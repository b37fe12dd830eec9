/*
 * Moves a content rectangle within a view by drag, wheel or assigned normalized position, and lets
 * it glide or spring back afterwards. UpdateBounds measures both rectangles in the view's local
 * space, and the limits and normalized position are computed from those stored bounds, so it must
 * run first. The pointer handlers move the content at once. LateUpdate then settles it, derives a
 * velocity during a drag and compares the result with the previous frame's data to decide whether
 * to raise onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

namespace {

const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<ScrollRect, Behaviour>("Engine.ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    return true;
}();

bool Same(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}

}  // namespace

// May be null, when no viewport is set and this object has a plain transform.
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return RectTransform::Of(gameObject());
}

void ScrollRect::OnEnable() {
    // The first LateUpdate after enabling then records the state without reporting it as a change.
    _hasPrev = false;
}

void ScrollRect::OnDisable() {
    // A drag cut short by disabling does not resume: OnDrag is ignored until another OnBeginDrag.
    _dragging = false;
    _velocity = Vector2::zero();
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* c = content.get();
    if (!view) return;
    Rect vr = view->rect();
    _viewBounds = Bounds(Vector3(vr.center().x, vr.center().y, 0), Vector3(vr.width, vr.height, 0));
    if (!c) {
        _contentBounds = Bounds();
        return;
    }
    MeasureContent(*view, *c);
    // A true result calls for a layout rebuild and a second measurement. The content is fetched
    // again because the reference may no longer hold an object after the hook.
    if (OnBoundsMeasured()) {
        if (!(c = content.get())) {
            _contentBounds = Bounds();
            return;
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(*c);
        MeasureContent(*view, *c);
    }
    Bounds b = _contentBounds;
    // A content smaller than the view counts as the view's size, placed by its pivot.
    Vector3 size = b.size(), center = b.center;
    Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // The added size is spread according to the pivot. With a view from -150 to 150 and
        // content from 50 to 150 with pivot 1, the excess is 200, the center goes from 100 to 0
        // and the size becomes 300, so the top edge stays at 150.
        float excess = _viewBounds.size()[axis] - size[axis];
        if (excess > 0) {
            center[axis] -= excess * (pivot[axis] - 0.5f);
            size[axis] = _viewBounds.size()[axis];
        }
    }
    _contentBounds = Bounds(center, size);
}

void ScrollRect::MeasureContent(RectTransform& view, RectTransform& c) {
    // The content's corners in the viewport's space.
    auto corners = c.GetWorldCorners();
    // Starts from a corner, since an empty box at zero would pull the view's origin into the
    // bounds. For rotated content the result is the enclosing upright box.
    Bounds b(view.InverseTransformPoint(corners[0]), Vector3::zero());
    for (int i = 1; i < 4; ++i) b.Encapsulate(view.InverseTransformPoint(corners[i]));
    _contentBounds = b;
}

// Moves the content together with the positions remembered for dragging and velocity, so a drag
// goes on without a jump and the shift is not taken for motion.
void ScrollRect::ShiftContent(const Vector2& delta) {
    RectTransform* c = content.get();
    if (!c) return;
    c->set_anchoredPosition(c->anchoredPosition() + delta);
    _prevPosition = _prevPosition + delta;
    _contentStartPosition = _contentStartPosition + delta;
}

// Returns the correction that brings the content, once moved by delta, back to covering the view.
// With a view from -150 to 150 and content from -100 to 300, x gets -150 + 100 = -50. UpdateBounds
// makes the content at least as large as the view, so gaps do not open on both sides at once.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset = Vector2::zero();
    if (movementType == MovementType::Unrestricted) return offset;
    Vector3 min = _contentBounds.min(), max = _contentBounds.max();
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        float maxOffset = _viewBounds.max().x - max.x;
        float minOffset = _viewBounds.min().x - min.x;
        // The small tolerance keeps rounding errors from counting as a gap.
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        float maxOffset = _viewBounds.max().y - max.y;
        float minOffset = _viewBounds.min().y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// The stretch grows ever more slowly and stays below the view size. Pulling 100 past the edge of a
// view of 100 gives (1 - 1 / 1.55) * 100, about 35.5, with the sign of the input.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (!(viewSize > 0)) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (!(position == now)) {
        c->set_anchoredPosition(position);
        // Measured again only after a move, so that the stored bounds match the new position.
        UpdateBounds();
    }
}

// Uses the view's space rather than the content's, because the content moves under the pointer
// during a drag.
bool ScrollRect::LocalCursor(const PointerEventData& e, Vector2& local) const {
    RectTransform* view = ViewRect();
    if (!view) return false;
    Canvas* canvas = Canvas::Nearest(gameObject());
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *view, e.position, canvas ? canvas->eventCamera() : nullptr, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // Stops a glide at once, even if no drag follows.
    _velocity = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
    UpdateBounds();
    if (!LocalCursor(e, _pointerStartLocalCursor)) return;
    // Pairs with the cursor position just stored: OnDrag measures from both.
    _contentStartPosition = content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!LocalCursor(e, local)) return;
    UpdateBounds();
    // Computed from the start of the drag rather than added up per event, so rounding and edge
    // corrections do not accumulate.
    Vector2 position = _contentStartPosition + (local - _pointerStartLocalCursor);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position = position + offset;
    // The offset has put the content back at the edge, and the rubber part now lets some of the
    // overshoot through. Dragging 100 too far in a view of 100 gives an offset of -100 and leaves
    // the content about 35.5 past the edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, _viewBounds.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, _viewBounds.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // The velocity is kept, so LateUpdate can let the content glide on.
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1;  // wheel up moves the content down
    // One scroll axis takes the wheel in either direction.
    if (vertical && !horizontal) {
        // The stronger wheel axis wins: a scrollDelta of (3, 1) is (3, -1) by now, and y takes the
        // 3.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may pass the edge here, and LateUpdate pulls it back.
    if (movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    // Comes before measuring, so the bounds take in the rebuilt layout.
    if (RectTransform* view = ViewRect()) LayoutRebuilder::ForceRebuildLayoutImmediate(*view);
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (!_dragging && (!(offset == Vector2::zero()) || !(_velocity == Vector2::zero())) && dt > 0) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // The spring goes before inertia on an axis that is past its edge. SmoothDamp updates
            // speed, which is kept as the velocity for the next frame.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = _velocity[axis];
                position[axis] = Mathf::SmoothDamp(c->anchoredPosition()[axis],
                                                   c->anchoredPosition()[axis] + offset[axis],
                                                   speed, elasticity, Mathf::Infinity, dt);
                // Speeds below one unit per second become zero, so the motion comes to rest.
                if (std::fabs(speed) < 1) speed = 0;
                _velocity[axis] = speed;
            } else if (inertia) {
                // Raising the rate to the elapsed time makes the slowdown independent of the frame
                // rate: a rate of 0.25 halves the velocity in half a second, however many frames
                // that takes.
                _velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(_velocity[axis]) < 1) _velocity[axis] = 0;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0;
            }
        }
        // The offset above was taken before this step, which may itself have crossed an edge.
        if (movementType == MovementType::Clamped)
            position = position + CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (_dragging && inertia && dt > 0) {
        // Needs the previous frame's position, so it must run before UpdatePrevData. The blend
        // evens out jerky input: at dt = 0.02 the fresh velocity counts for 20 percent.
        Vector2 fresh = (c->anchoredPosition() - _prevPosition) / dt;
        _velocity = Vector2::Lerp(_velocity, fresh, dt * 10);
    }
    if (!_hasPrev || !Same(_viewBounds, _prevViewBounds) ||
        !Same(_contentBounds, _prevContentBounds) || !(c->anchoredPosition() == _prevPosition)) {
        bool report = _hasPrev;
        // Stored before the event is raised, so content moved by a listener still shows as a
        // change in the next frame.
        UpdatePrevData();
        if (report) onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::UpdatePrevData() {
    if (RectTransform* c = content.get()) _prevPosition = c->anchoredPosition();
    _prevViewBounds = _viewBounds;
    _prevContentBounds = _contentBounds;
    _hasPrev = true;
}

// Zero means the lower or left edges meet, one the opposite edges. A view from -50 to 50 over
// content from -150 to 150 gives 100 / 200 = 0.5. Content no larger than the view yields just 0 or
// 1, which avoids dividing by zero.
Vector2 ScrollRect::normalizedPosition() const {
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float contentSize = _contentBounds.size()[axis], viewSize = _viewBounds.size()[axis];
        float contentMin = _contentBounds.min()[axis], viewMin = _viewBounds.min()[axis];
        if (contentSize <= viewSize)
            out[axis] = viewMin > contentMin ? 1.0f : 0.0f;
        else
            out[axis] = (viewMin - contentMin) / (contentSize - viewSize);
    }
    return out;
}

void ScrollRect::set_normalizedPosition(const Vector2& v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// Reverses normalizedPosition: in the same example a value of 0 asks for a content minimum of -50
// instead of -150, so the content moves by 100. The value is not clamped. The distance is measured
// in the view's space but added to the local position, so both spaces must share scale and axes.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    float hidden = _contentBounds.size()[axis] - _viewBounds.size()[axis];
    float contentMinPosition = _viewBounds.min()[axis] - value * hidden;
    Vector3 local = c->localPosition();
    float target = local[axis] + contentMinPosition - _contentBounds.min()[axis];
    if (std::fabs(local[axis] - target) > 0.01f) {
        local[axis] = target;
        c->set_localPosition(local);
        // Stops a glide on this axis from carrying the content away from the position just set.
        _velocity[axis] = 0;
        UpdateBounds();
    }
}

}  // namespace Engine
