/*
 * Turns calls made with plain numbers into calls on the engine's transforms. Nearly every helper
 * first passes its node through T, which finds the transform, or through Rect, which also demands
 * a rect transform; both throw instead of returning null, so the helpers use the result without
 * testing it. No state is kept here: every call resolves its node again and acts on the live
 * object. Getters return the engine's current value, and setters hand their numbers on without
 * checking or normalizing them.
 */
#include "util/TransformUtil.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Kiv {

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

// Accepts either kind of node by trying the casts in turn. A null node fails both casts and so
// ends in the same exception as an object of another type.
Engine::Transform& TransformUtil::T(Node node) {
    if (auto* go = dynamic_cast<Engine::GameObject*>(node)) return *go->transform();
    // A component may have no transform; it then falls through to the exception below.
    if (auto* c = dynamic_cast<Engine::Component*>(node); c && c->transform())
        return *c->transform();
    throw std::invalid_argument("TransformUtil: a scene object or a component expected");
}

// For helpers that cannot work without a rect transform. The error names the scene object so that
// the calling script can be traced.
Engine::RectTransform& TransformUtil::Rect(Node node) {
    if (auto* rt = Engine::RectTransform::Of(&T(node))) return *rt;
    throw std::invalid_argument("TransformUtil: " + T(node).gameObject()->name() +
                                " has no rect transform");
}

int TransformUtil::GetChildCount(Node node) {
    return T(node).childCount();
}

Engine::Transform* TransformUtil::GetChild(Node node, int index) {
    Engine::Transform& t = T(node);
    // Checked here so that the caller gets an error with both numbers: with 3 children, 0 to 2
    // pass, while -1 and 3 throw.
    if (index < 0 || index >= t.childCount())
        throw std::out_of_range("TransformUtil.GetChild: index " + std::to_string(index) +
                                " out of range (childCount " + std::to_string(t.childCount()) +
                                ")");
    return t.GetChild(index);
}

// Null when the node has no parent; GetComponentInParent depends on this to detect a root.
Engine::Transform* TransformUtil::GetParent(Node node) {
    return T(node).parent();
}

void TransformUtil::SetParent(Node node, Engine::GameObject* parent) {
    SetParent(node, parent, true);
}

void TransformUtil::SetParent(Node node, Engine::GameObject* parent, bool worldPositionStays) {
    // T would also accept a component, so this test is what limits the call to scene objects. It
    // runs before anything is moved.
    if (!dynamic_cast<Engine::GameObject*>(node))
        throw std::invalid_argument("TransformUtil.SetParent: a scene object expected");
    // A null parent is allowed and is passed on as a null transform.
    T(node).SetParent(parent ? parent->transform() : nullptr, worldPositionStays);
}

// Never returns null: a path that leads nowhere throws, which lets GetComponentInChild use the
// result directly.
Engine::GameObject* TransformUtil::Find(Node node, std::string_view path) {
    Engine::Transform* t = T(node).Find(path);
    if (!t) throw std::invalid_argument("TransformUtil.Find: no node at " + std::string(path));
    return t->gameObject();
}

void TransformUtil::SetPosition(Node node, float x, float y, float z) {
    T(node).set_position({x, y, z});
}
Vector3 TransformUtil::GetPosition(Node node) {
    return T(node).position();
}
void TransformUtil::SetLocalPosition(Node node, float x, float y, float z) {
    T(node).set_localPosition({x, y, z});
}
Vector3 TransformUtil::GetLocalPosition(Node node) {
    return T(node).localPosition();
}
// The four numbers are quaternion components with w last, not angles: no rotation is 0, 0, 0, 1.
// For degrees use SetEulerAngles.
void TransformUtil::SetRotation(Node node, float x, float y, float z, float w) {
    T(node).set_rotation(Quaternion(x, y, z, w));
}
Quaternion TransformUtil::GetRotation(Node node) {
    return T(node).rotation();
}
void TransformUtil::SetLocalRotation(Node node, float x, float y, float z, float w) {
    T(node).set_localRotation(Quaternion(x, y, z, w));
}
Quaternion TransformUtil::GetLocalRotation(Node node) {
    return T(node).localRotation();
}
void TransformUtil::SetEulerAngles(Node node, float x, float y, float z) {
    T(node).set_eulerAngles({x, y, z});
}
Vector3 TransformUtil::GetEulerAngles(Node node) {
    return T(node).eulerAngles();
}
void TransformUtil::SetLocalEulerAngles(Node node, float x, float y, float z) {
    T(node).set_localEulerAngles({x, y, z});
}
Vector3 TransformUtil::GetLocalEulerAngles(Node node) {
    return T(node).localEulerAngles();
}
void TransformUtil::SetLocalScale(Node node, float x, float y, float z) {
    T(node).set_localScale({x, y, z});
}
Vector3 TransformUtil::GetLocalScale(Node node) {
    return T(node).localScale();
}
void TransformUtil::SetForward(Node node, float x, float y, float z) {
    T(node).set_forward({x, y, z});
}
Vector3 TransformUtil::GetForward(Node node) {
    return T(node).forward();
}
void TransformUtil::SetUp(Node node, float x, float y, float z) {
    T(node).set_up({x, y, z});
}
Vector3 TransformUtil::GetUp(Node node) {
    return T(node).up();
}
void TransformUtil::SetRight(Node node, float x, float y, float z) {
    T(node).set_right({x, y, z});
}
Vector3 TransformUtil::GetRight(Node node) {
    return T(node).right();
}
// Turns the node about its own axes, not the world's, and adds to the present rotation, so
// repeated calls accumulate. SetLocalEulerAngles replaces the rotation instead.
void TransformUtil::Rotate(Node node, float x, float y, float z) {
    T(node).Rotate(Vector3{x, y, z}, Engine::Space::Self);
}
Vector3 TransformUtil::TransformPoint(Node node, float x, float y, float z) {
    return T(node).TransformPoint({x, y, z});
}
Vector3 TransformUtil::InverseTransformPoint(Node node, float x, float y, float z) {
    return T(node).InverseTransformPoint({x, y, z});
}
Vector3 TransformUtil::InverseTransformDirection(Node node, float x, float y, float z) {
    return T(node).InverseTransformDirection({x, y, z});
}

// The lenient counterpart of Rect: a node with a plain transform gives null here, while an invalid
// node still throws in T.
Engine::RectTransform* TransformUtil::GetRectTransform(Node node) {
    return Engine::RectTransform::Of(&T(node));
}
Vector2 TransformUtil::GetRectSize(Node node) {
    return Rect(node).rect().size();
}
// The minimum corner of the node's rectangle. This is not the anchored position, which has its own
// getter and setter below.
Vector2 TransformUtil::GetRectPosition(Node node) {
    return Rect(node).rect().min();
}
void TransformUtil::SetPivot(Node node, float x, float y) {
    Rect(node).set_pivot({x, y});
}
Vector2 TransformUtil::GetPivot(Node node) {
    return Rect(node).pivot();
}
void TransformUtil::SetAnchoredPosition(Node node, float x, float y) {
    Rect(node).set_anchoredPosition({x, y});
}
Vector2 TransformUtil::GetAnchoredPosition(Node node) {
    return Rect(node).anchoredPosition();
}

// Looks only at the node found at the path, not below it. A missing path throws in Find, but a
// missing component gives null.
std::shared_ptr<Engine::Component> TransformUtil::GetComponentInChild(Node node,
                                                                      std::string_view path,
                                                                      std::string_view type) {
    return Find(node, path)->GetComponent(type);
}

std::shared_ptr<Engine::Component> TransformUtil::GetComponentInParent(Node node,
                                                                       std::string_view type,
                                                                       bool byName) {
    Engine::Transform& t = T(node);
    // Only this form can return a component of the node's own object. For a component on A, a
    // child of B, byName false starts at A and goes upwards, while byName true looks at B alone.
    if (!byName && dynamic_cast<Engine::Component*>(node))
        return t.gameObject()->GetComponentInParent(type, false);
    Engine::Transform* parent = t.parent();
    // A root node is an error in the direct-parent form, whereas a parent that merely lacks the
    // component gives null.
    if (!parent)
        throw std::invalid_argument(
            "TransformUtil.GetComponentInParent: " + t.gameObject()->name() + " has no parent");
    return parent->gameObject()->GetComponent(type);
}

// The index goes to the engine as given; unlike GetChild, nothing is checked against the number of
// siblings here.
void TransformUtil::SetSiblingIndex(Node node, int index) {
    T(node).SetSiblingIndex(index);
}
int TransformUtil::GetSiblingIndex(Node node) {
    return T(node).GetSiblingIndex();
}
void TransformUtil::SetAsFirstSibling(Node node) {
    T(node).SetAsFirstSibling();
}
void TransformUtil::SetAsLastSibling(Node node) {
    T(node).SetAsLastSibling();
}
// Tests the node's own object only, neither its children nor its parents.
bool TransformUtil::HasComponent(Node node, std::string_view type) {
    return T(node).gameObject()->GetComponent(type) != nullptr;
}

}  // namespace Kiv
