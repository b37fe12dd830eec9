/*
 * Keeps a tree of transforms linked by raw parent and child pointers, and works out world values
 * by climbing the parents. World setters convert their input into the parent's space and store
 * only local values, so moving a parent moves its subtree without writing to the children or
 * setting their changed flags. Transforms without a parent are listed by the Runtime as roots, so
 * SetParent has to keep that list, the child lists, the scene numbers and the active state in
 * step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {
// Gives 0 for a scale of almost zero, so a flattened axis collapses instead of spreading
// infinities: 4 gives 0.25, 0 gives 0.
float SafeInverse(float s) {
    return std::fabs(s) < 1e-12f ? 0.0f : 1.0f / s;
}
}  // namespace

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[index];
}

// The walk starts at this transform, so a transform counts as a child of itself; SetParent relies
// on that.
bool Transform::IsChildOf(const Transform* parent) const {
    if (!parent) return false;
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == parent) return true;
    }
    return false;
}

void Transform::RemoveFromParent() {
    if (!_parent) return;
    auto& v = _parent->_children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (!go || IsDestroyed() || parent == _parent) return;
    if (parent && (parent->IsDestroyed() || !parent->gameObject())) {
        Debug::LogError("SetParent: the new parent of '" + go->name() + "' is destroyed");
        return;
    }
    // One test covers both the transform itself and its descendants. A cycle would make every walk
    // up the parents, such as root(), run forever.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("SetParent: '" + go->name() +
                        "' cannot become a child of itself or of its descendants");
        return;
    }
    // The world pose must be read before the links change, because these getters climb through
    // _parent.
    Vector3 wp, ws;
    Quaternion wr;
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    auto& rt = Runtime::Current();
    // The object leaves either its old parent's child list or the Runtime's root list, so it is
    // never held in both once it is added below.
    if (_parent) {
        RemoveFromParent();
    } else {
        rt.RemoveRoot(go);
    }
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        SetSceneOfTree(parent->gameObject()->_scene);
    } else {
        rt.AddRoot(go);
        // The scene is read after AddRoot, so the descendants get whatever number the root holds
        // by then.
        SetSceneOfTree(go->_scene);
    }
    // The stored scale is the old world scale divided by the new parent's, per axis: world 6 under
    // a parent of 2 stores 3. An axis on which the parent has scale 0 stores 0.
    if (worldPositionStays) {
        set_position(wp);
        set_rotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        _localScale =
            Vector3(ws.x * SafeInverse(ps.x), ws.y * SafeInverse(ps.y), ws.z * SafeInverse(ps.z));
    }
    Touch();
    // Comes last, so anything that reacts to the active state sees the final parent, scene and
    // pose. A root is treated as if its parent were active.
    go->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void Transform::SetSceneOfTree(int scene) {
    if (GameObject* go = gameObject()) go->_scene = scene;
    for (Transform* c : _children) c->SetSceneOfTree(scene);
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& v = _parent->_children;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    GameObject* go = gameObject();
    return go ? Runtime::Current().RootIndex(go) : 0;
}

// The transform is taken out before the index is clamped, so the index means its final place: in
// [A, B, C], moving A to 1 gives [B, A, C], and 2 or more puts it last.
void Transform::SetSiblingIndex(int index) {
    if (_parent) {
        auto& v = _parent->_children;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, this);
    } else if (GameObject* go = gameObject()) {
        Runtime::Current().SetRootIndex(go, index);
    }
}

// Any index past the end would do; for a child, SetSiblingIndex clamps it to the list.
void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// Takes the first child with a matching name at each level and does not go back: if two children
// are called "a", only the first is searched for "b". Empty segments are skipped, so "/a//b"
// equals "a/b", and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->_children) {
            if (c->gameObject() && c->gameObject()->name() == seg) {
                next = c;
                break;
            }
        }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// Loops over a copy, because each SetParent call erases the child from _children.
void Transform::DetachChildren() {
    auto kids = _children;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

Vector3 Transform::position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::set_position(const Vector3& v) {
    _localPosition = _parent ? _parent->InverseTransformPoint(v) : v;
    Touch();
}

// Reads _parent without a test; rotation() calls it only when there is a parent.
Quaternion Transform::ParentedRotation() const {
    return Quaternion(glm::quat(_parent->rotation()) * glm::quat(_localRotation));
}

// Removes the parent's rotation from the left of the wanted one: world yaw 90 under a parent with
// yaw 30 stores local yaw 60. Normalizing again keeps rounding errors out of the stored value.
void Transform::set_rotation(const Quaternion& q) {
    Quaternion n = q.normalized();
    _localRotation =
        _parent ? Quaternion(glm::quat(Quaternion::Inverse(_parent->rotation())) * glm::quat(n))
                : n;
    _localRotation = _localRotation.normalized();
    Touch();
}

Vector3 Transform::lossyScale() const {
    return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    set_position(p);
    set_rotation(r);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    return _parent ? Matrix4x4(glm::mat4(_parent->localToWorldMatrix()) * glm::mat4(local)) : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    // Built from the inverse of each level so a zero scale gives zeros, not NaNs.
    Vector3 inv(SafeInverse(_localScale.x), SafeInverse(_localScale.y), SafeInverse(_localScale.z));
    // Undoes translation, then rotation, then scale, the reverse of the order in which TRS applies
    // them.
    glm::mat4 m = glm::mat4(Matrix4x4::Scale(inv)) *
                  glm::mat4(Matrix4x4::Rotate(Quaternion::Inverse(_localRotation))) *
                  glm::mat4(Matrix4x4::Translate(Vector3(-_localPosition)));
    // The parent's inverse stands on the right, so a world point passes through the outermost
    // parent first.
    return _parent ? Matrix4x4(m * glm::mat4(_parent->worldToLocalMatrix())) : Matrix4x4(m);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation().Rotate(d);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return localToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(rotation()).Rotate(d);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return worldToLocalMatrix().MultiplyVector(v);
}

// Self moves along the transform's rotated axes but ignores scale, so the distance is in world
// units either way.
void Transform::Translate(const Vector3& t, Space relativeTo) {
    if (relativeTo == Space::World) {
        set_position(position() + t);
    } else {
        set_position(position() + TransformDirection(t));
    }
}

// Multiplying on the right turns about the transform's own axes; multiplying on the left turns
// about the world axes.
void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion e = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        set_localRotation(glm::quat(_localRotation) * glm::quat(e));
    } else {
        set_rotation(glm::quat(e) * glm::quat(rotation()));
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        set_localRotation(glm::quat(_localRotation) * glm::quat(q));
    } else {
        set_rotation(glm::quat(q) * glm::quat(rotation()));
    }
}

// Rotates the offset from the pivot, then the orientation by the same turn: with the pivot at (1,
// 0, 0) and the position at (3, 0, 0), 180 degrees about y gives (-1, 0, 0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    set_position(point + q.Rotate(position() - point));
    set_rotation(glm::quat(q) * glm::quat(rotation()));
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 f = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (f.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(f, worldUp));
}

}  // namespace Engine
