#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy (ordered
// children). World values are derived from the parents on each read.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    std::string TypeName() const override { return "Engine.Transform"; }

    // Hierarchy.
    Transform* parent() const { return _parent; }
    void set_parent(Transform* parent) { SetParent(parent, true); }
    // worldPositionStays keeps the world pose; otherwise the local values are kept. Refuses
    // (logged) a parent that is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(_children.size()); }
    // Null when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by path "a/b/c" (inactive ones included); null when missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* parent) const;
    void DetachChildren();

    // Local pose.
    const Vector3& localPosition() const { return _localPosition; }
    void set_localPosition(const Vector3& v) {
        _localPosition = v;
        Touch();
    }
    const Quaternion& localRotation() const { return _localRotation; }
    void set_localRotation(const Quaternion& q) {
        _localRotation = q.normalized();
        Touch();
    }
    const Vector3& localScale() const { return _localScale; }
    void set_localScale(const Vector3& v) {
        _localScale = v;
        Touch();
    }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void set_localEulerAngles(const Vector3& e) { set_localRotation(Quaternion::Euler(e)); }

    // World pose.
    Vector3 position() const;
    void set_position(const Vector3& v);
    Quaternion rotation() const { return _parent ? ParentedRotation() : _localRotation; }
    void set_rotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(const Vector3& e) { set_rotation(Quaternion::Euler(e)); }
    // World scale, ignoring rotation-induced skew.
    Vector3 lossyScale() const;
    Vector3 forward() const { return rotation().Rotate(Vector3::forward()); }
    void set_forward(const Vector3& v) { set_rotation(Quaternion::LookRotation(v)); }
    Vector3 right() const { return rotation().Rotate(Vector3::right()); }
    void set_right(const Vector3& v) {
        set_rotation(Quaternion::FromToRotation(Vector3::right(), v));
    }
    Vector3 up() const { return rotation().Rotate(Vector3::up()); }
    void set_up(const Vector3& v) { set_rotation(Quaternion::FromToRotation(Vector3::up(), v)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // Local to world: points get position, rotation and scale; directions only rotation;
    // vectors rotation and scale. The inverses go back.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    // Set on every change of the local pose or the parent; cleared by whoever watches it.
    bool hasChanged() const { return _hasChanged; }
    void set_hasChanged(bool v) { _hasChanged = v; }

private:
    friend class GameObject;
    friend class Runtime;
    void Touch() { _hasChanged = true; }
    Quaternion ParentedRotation() const;
    void RemoveFromParent();
    void SetSceneOfTree(int scene);

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale{1, 1, 1};
    bool _hasChanged = true;
};

}  // namespace Engine
