#pragma once
// Transforms read and written with plain numbers, for Lua: positions, directions, angles
// (degrees) and quaternions go in as separate floats and come back as vectors. The node is a
// GameObject or any component of it (the component's own transform is used). Wrong nodes,
// missing paths, parents or rect transforms are caller errors (std::invalid_argument or
// std::out_of_range).
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Component;
class GameObject;
class Object;
class RectTransform;
class Transform;
}  // namespace Engine

namespace Kiv {

class TransformUtil {
public:
    using Node = Engine::Object*;

    static int GetChildCount(Node node);
    static Engine::Transform* GetChild(Node node, int index);
    static Engine::Transform* GetParent(Node node);
    // Scene-object nodes only; the world pose is kept unless worldPositionStays is false.
    static void SetParent(Node node, Engine::GameObject* parent);
    static void SetParent(Node node, Engine::GameObject* parent, bool worldPositionStays);
    static Engine::GameObject* Find(Node node, std::string_view path);

    static void SetPosition(Node node, float x, float y, float z);
    static Engine::Vector3 GetPosition(Node node);
    static void SetLocalPosition(Node node, float x, float y, float z);
    static Engine::Vector3 GetLocalPosition(Node node);
    static void SetRotation(Node node, float x, float y, float z, float w);
    static Engine::Quaternion GetRotation(Node node);
    static void SetLocalRotation(Node node, float x, float y, float z, float w);
    static Engine::Quaternion GetLocalRotation(Node node);
    static void SetEulerAngles(Node node, float x, float y, float z);
    static Engine::Vector3 GetEulerAngles(Node node);
    static void SetLocalEulerAngles(Node node, float x, float y, float z);
    static Engine::Vector3 GetLocalEulerAngles(Node node);
    static void SetLocalScale(Node node, float x, float y, float z);
    static Engine::Vector3 GetLocalScale(Node node);
    static void SetForward(Node node, float x, float y, float z);
    static Engine::Vector3 GetForward(Node node);
    static void SetUp(Node node, float x, float y, float z);
    static Engine::Vector3 GetUp(Node node);
    static void SetRight(Node node, float x, float y, float z);
    static Engine::Vector3 GetRight(Node node);
    static void Rotate(Node node, float x, float y, float z);
    static Engine::Vector3 TransformPoint(Node node, float x, float y, float z);
    static Engine::Vector3 InverseTransformPoint(Node node, float x, float y, float z);
    static Engine::Vector3 InverseTransformDirection(Node node, float x, float y, float z);

    static Engine::RectTransform* GetRectTransform(Node node);
    static Engine::Vector2 GetRectSize(Node node);
    static Engine::Vector2 GetRectPosition(Node node);
    static void SetPivot(Node node, float x, float y);
    static Engine::Vector2 GetPivot(Node node);
    static void SetAnchoredPosition(Node node, float x, float y);
    static Engine::Vector2 GetAnchoredPosition(Node node);

    // Component types by registered name (full or short).
    static std::shared_ptr<Engine::Component> GetComponentInChild(Node node, std::string_view path,
                                                                  std::string_view type);
    // A component node with a type searches its own object, then the active ancestors; the
    // other forms (byName, or a GameObject node) look at the direct parent only.
    static std::shared_ptr<Engine::Component> GetComponentInParent(Node node, std::string_view type,
                                                                   bool byName);
    static void SetSiblingIndex(Node node, int index);
    static int GetSiblingIndex(Node node);
    static void SetAsFirstSibling(Node node);
    static void SetAsLastSibling(Node node);
    static bool HasComponent(Node node, std::string_view type);

private:
    static Engine::Transform& T(Node node);
    static Engine::RectTransform& Rect(Node node);
};

}  // namespace Kiv
