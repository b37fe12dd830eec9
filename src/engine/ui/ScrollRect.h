#pragma once
// The standard scroll view: a content rect moved inside a viewport by dragging and by the
// scroll wheel. Elastic movement lets the content be pulled past its edges and springs it
// back; clamped movement stops it at them; with inertia a released drag coasts and slows by
// decelerationRate per second. onValueChanged reports the normalized position (0 at the left
// and bottom, 1 at the right and top) whenever the content or the bounds moved.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    std::string TypeName() const override { return "Engine.ScrollRect"; }

    WeakRef<RectTransform> content;
    WeakRef<RectTransform> viewport;  // the scroll rect's own rect when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    UIEvent<Vector2> onValueChanged;

    const Vector2& velocity() const { return _velocity; }
    void set_velocity(const Vector2& v) { _velocity = v; }
    void StopMovement() { _velocity = Vector2::zero(); }

    Vector2 normalizedPosition() const;
    void set_normalizedPosition(const Vector2& v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    void SetNormalizedPosition(float value, int axis);

    bool dragging() const { return _dragging; }
    // Content and view bounds in the viewport's local space.
    const Bounds& contentBounds() const { return _contentBounds; }
    const Bounds& viewBounds() const { return _viewBounds; }
    void UpdateBounds();
    // Sets the view bounds directly (until the next bounds update).
    void UpdateViewBounts(const Vector3& center, const Vector3& size) {
        _viewBounds = Bounds(center, size);
    }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override { onValueChanged.RemoveAllListeners(); }
    // Runs inside every bounds update, with the content's own bounds not yet widened to the
    // view; answering true rebuilds the content's layout at once and measures it again.
    virtual bool OnBoundsMeasured() { return false; }
    // Moves the content and the drag's reference points together, so a drag in progress or
    // an inertial movement continues without a jump.
    void ShiftContent(const Vector2& delta);

private:
    RectTransform* ViewRect() const;
    void MeasureContent(RectTransform& view, RectTransform& c);
    bool LocalCursor(const PointerEventData& e, Vector2& local) const;
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdatePrevData();
    static float RubberDelta(float overStretching, float viewSize);

    Bounds _contentBounds, _viewBounds, _prevContentBounds, _prevViewBounds;
    Vector2 _velocity, _prevPosition, _pointerStartLocalCursor, _contentStartPosition;
    bool _dragging = false;
    bool _hasPrev = false;
};

}  // namespace Engine
