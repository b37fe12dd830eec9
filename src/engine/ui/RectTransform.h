#pragma once
// The transform of a UI object: a rectangle placed by anchors in its parent's rectangle.
// The local position stays the stored truth (so plain Transform code keeps working); the
// anchored position is the pivot's offset from the anchor reference point, the point between
// the anchors chosen by the pivot. When a rectangle changes size the anchored positions of the
// rect transforms below it are kept, as the layout expects.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

class GameObject;

class RectTransform : public Transform {
public:
    std::string TypeName() const override { return "Engine.RectTransform"; }

    // A new object whose transform is a RectTransform, optionally under parent (local values
    // kept).
    static std::shared_ptr<GameObject> CreateGameObject(std::string name,
                                                        Transform* parent = nullptr);
    // The object's RectTransform, or null when its transform is a plain one.
    static RectTransform* Of(const GameObject* go);
    static RectTransform* Of(const Transform* t) {
        return dynamic_cast<RectTransform*>(const_cast<Transform*>(t));
    }

    const Vector2& anchorMin() const { return _anchorMin; }
    void set_anchorMin(const Vector2& v);
    const Vector2& anchorMax() const { return _anchorMax; }
    void set_anchorMax(const Vector2& v);
    const Vector2& pivot() const { return _pivot; }
    void set_pivot(const Vector2& v);
    const Vector2& sizeDelta() const { return _sizeDelta; }
    void set_sizeDelta(const Vector2& v);
    Vector2 anchoredPosition() const;
    void set_anchoredPosition(const Vector2& v);
    // Lower-left corner relative to the lower-left anchor; upper-right relative to the
    // upper-right anchor.
    Vector2 offsetMin() const;
    void set_offsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void set_offsetMax(const Vector2& v);

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // Lower-left, upper-left, upper-right, lower-right, as the engine orders them.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    void SetSizeWithCurrentAnchors(int axis, float size);

    // The parent's rectangle (zero at the origin when the parent is no rect transform).
    Rect parentRect() const;

private:
    Vector2 AnchorReference() const;
    // Runs change, then restores the anchored positions of this rect and every rect below.
    template <class F>
    void Relayout(F change);
    void ApplyAnchoredPosition(const Vector2& v);
    void NotifyDimensionsChanged();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
};

}  // namespace Engine
