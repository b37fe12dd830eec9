#pragma once
// A scene-object template (prefab): a tree of nodes, each with name, active flag, tag, layer,
// local pose, components with field values and children. Field values may refer to nodes and
// components inside the template ({"ref": id}) and to assets by path ({"asset": path,
// "type": full type name}). Instantiate builds a fresh copy, remapping the internal references
// to the copy's own objects; the template itself never changes.
//
// JSON form of one node (every member optional except that components need a "type"):
//   {"name": "PnlLogin", "id": "login", "active": true, "tag": "Untagged", "layer": 5,
//    "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0] (Euler degrees; or x, y, z, w),
//                  "scale": [1, 1, 1],
//                  "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
//                           "pivot": [0.5, 0.5], "sizeDelta": [100, 100]}},
//   ("rect", even empty, makes the node's transform a UI RectTransform)
//    "components": [{"type": "Kiv.LoginView", "id": "view", "enabled": true,
//                    "fields": {"speed": 2.5, "target": {"ref": "login"},
//                               "icon": {"asset": "assets/ui/icon.png", "type":
//                               "Engine.Sprite"}}}],
//    "children": [ ...nodes... ]}
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class AssetType;
class GameObject;
class Transform;

class Template : public Object {
public:
    struct ComponentData {
        std::string type;  // full or short registered name
        std::string id;
        bool enabled = true;
        std::vector<std::pair<std::string, Value>> fields;
    };
    // The rectangle of a UI node (its transform is a RectTransform).
    struct RectData {
        Vector2 anchorMin{0.5f, 0.5f};
        Vector2 anchorMax{0.5f, 0.5f};
        Vector2 pivot{0.5f, 0.5f};
        Vector2 sizeDelta{100, 100};
    };
    struct Node {
        std::string name = "GameObject";
        std::string id;
        bool active = true;
        std::string tag = "Untagged";
        int layer = 0;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
        std::optional<RectData> rect;
        std::vector<ComponentData> components;
        int parent = -1;
        std::vector<int> children;
    };
    // Finds an asset for {"asset": path, "type": name}; null when missing.
    using AssetResolver =
        std::function<std::shared_ptr<Object>(std::string_view path, std::string_view type)>;

    Template() = default;
    std::string TypeName() const override { return "Engine.Template"; }
    // The asset type templates are stored under in bundles.
    static const AssetType& StaticType();

    // Null (with the reason in error) for malformed JSON or a malformed tree.
    static std::shared_ptr<Template> Parse(std::string_view json,
                                           const AssetResolver& resolver = {},
                                           std::string* error = nullptr);
    static std::shared_ptr<Template> FromJson(const nlohmann::ordered_json& root,
                                              const AssetResolver& resolver = {},
                                              std::string* error = nullptr);
    // A scene: {"roots": [node, ...]} or [node, ...], read as one template whose root holds the
    // scene's roots as children (ids may be referred to across roots).
    static std::shared_ptr<Template> ParseScene(std::string_view json,
                                                const AssetResolver& resolver = {},
                                                std::string* error = nullptr);
    // A snapshot of a live object and its children (the root keeps its world pose). Fields are
    // read through the TypeRegistry; references inside the tree become internal references.
    static std::shared_ptr<Template> FromObject(const GameObject& root);

    // Nodes in depth-first order; [0] is the root.
    const std::vector<Node>& nodes() const { return _nodes; }
    std::vector<Node>& mutableNodes() { return _nodes; }

    // Builds the copy (named like the root node) under parent, or as a root of the active scene.
    // Every object and field is set before the first Awake runs.
    std::shared_ptr<GameObject> Instantiate(Transform* parent = nullptr,
                                            bool worldPositionStays = false) const;
    // The same, but leaves the root inactive and returns whether it should become active; scene
    // loading builds every root before it wakes any.
    std::shared_ptr<GameObject> Build(Transform* parent, bool worldPositionStays,
                                      bool& rootActive) const;

    // Registers the template decoder with the bundle layer (done once by the Runtime).
    static void RegisterAssetLoader();

private:
    std::vector<Node> _nodes;
};

// Instantiate copies of templates and live objects: named "<name>(Clone)", Awake and OnEnable
// of the copy run before these return (when it is active).
std::shared_ptr<GameObject> Instantiate(const Template& original, Transform* parent = nullptr,
                                        bool worldPositionStays = false);
std::shared_ptr<GameObject> Instantiate(const Template& original, const Vector3& position,
                                        const Quaternion& rotation, Transform* parent = nullptr);
std::shared_ptr<GameObject> Instantiate(const GameObject& original, Transform* parent = nullptr,
                                        bool worldPositionStays = false);
std::shared_ptr<GameObject> Instantiate(const GameObject& original, const Vector3& position,
                                        const Quaternion& rotation, Transform* parent = nullptr);

}  // namespace Engine
