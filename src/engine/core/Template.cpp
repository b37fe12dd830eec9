/*
 * Turns JSON or a live object tree into a flat list of nodes, and that list back into game
 * objects. Parsing takes two passes over the same JSON: the first builds nodes and collects ids,
 * the second reads field values and resolves references against those ids. Capturing a live tree
 * also numbers everything before it reads fields. Building creates all objects first, then fills
 * their fields, and leaves the root inactive so that its caller can finish naming and placing it
 * before waking it.
 */
#include "engine/core/Template.h"

#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

using json = nlohmann::ordered_json;
// Bounds the recursion of ReadNode and ReadValue, and so their stack use. Depth counts from 0, so
// depth 512 is still accepted and 513 fails.
constexpr int kMaxDepth = 512;

// Shared by both passes of one parse. The resolver is borrowed for the length of the call. Nodes
// and components share one id space, so a component can't reuse a node's id.
struct ParseState {
    const Template::AssetResolver* resolver;
    std::map<std::string, LocalRef> ids;
    std::string error;
};

// Keeps the first message, and returns false so that callers can report and leave in one
// statement.
bool Fail(ParseState& st, std::string message) {
    if (st.error.empty()) st.error = std::move(message);
    return false;
}

// The length is checked before anything is written, so an array of the wrong length leaves out
// untouched. A non-number further in fails after the earlier elements were stored.
bool ReadVector(const json& j, float* out, size_t minCount, size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Numbers become text, so the id 7 and the id "7" are the same. Empty text marks an unusable id,
// which ReadNode rejects.
std::string IdText(const json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<int64_t>());
    return {};
}

// First pass: the node tree, poses and the ids of nodes and components.
bool ReadNode(const json& j, int parent, int depth, std::vector<Template::Node>& nodes,
              ParseState& st) {
    if (depth > kMaxDepth) return Fail(st, "template nested deeper than 512");
    if (!j.is_object()) return Fail(st, "a template node must be an object");
    // The node takes its slot before its children are read, so a parent's index is lower than its
    // children's. Build relies on this order.
    int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    {
        // This reference must not outlive the block: reading children appends to nodes, which can
        // move the elements. Code after the block goes through nodes[index] instead.
        Template::Node& n = nodes.back();
        n.parent = parent;
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) return Fail(st, "node name must be a string");
            n.name = it->get<std::string>();
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) return Fail(st, "node '" + n.name + "': active must be a bool");
            n.active = it->get<bool>();
        }
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) return Fail(st, "node '" + n.name + "': tag must be a string");
            n.tag = it->get<std::string>();
        }
        if (auto it = j.find("layer"); it != j.end()) {
            if (!it->is_number_integer())
                return Fail(st, "node '" + n.name + "': layer must be an integer");
            n.layer = it->get<int>();
        }
        if (auto it = j.find("id"); it != j.end()) {
            n.id = IdText(*it);
            if (n.id.empty()) return Fail(st, "node '" + n.name + "': bad id");
            // Component -1 means the node itself, not one of its components.
            if (!st.ids.emplace(n.id, LocalRef{index, -1}).second)
                return Fail(st, "duplicate id '" + n.id + "'");
        }
        if (auto it = j.find("transform"); it != j.end()) {
            if (!it->is_object())
                return Fail(st, "node '" + n.name + "': transform must be an object");
            float f[4] = {0, 0, 0, 1};
            if (auto p = it->find("position"); p != it->end()) {
                if (!ReadVector(*p, f, 3, 3))
                    return Fail(st, "node '" + n.name + "': bad position");
                n.position = Vector3(f[0], f[1], f[2]);
            }
            if (auto r = it->find("rotation"); r != it->end()) {
                // Three numbers are Euler angles, four are a quaternion's x, y, z, w, normalized
                // here. A four-element array fails the first call on length alone and goes on to
                // the second.
                if (ReadVector(*r, f, 3, 3)) {
                    n.rotation = Quaternion::Euler(f[0], f[1], f[2]);
                } else if (ReadVector(*r, f, 4, 4)) {
                    n.rotation = Quaternion(f[0], f[1], f[2], f[3]).normalized();
                } else {
                    return Fail(st, "node '" + n.name + "': bad rotation");
                }
            }
            if (auto s = it->find("scale"); s != it->end()) {
                if (!ReadVector(*s, f, 3, 3)) return Fail(st, "node '" + n.name + "': bad scale");
                n.scale = Vector3(f[0], f[1], f[2]);
            }
            if (auto r = it->find("rect"); r != it->end()) {
                if (!r->is_object())
                    return Fail(st, "node '" + n.name + "': rect must be an object");
                // Keys left out keep the defaults of RectData. Even an empty rect object sets
                // n.rect, which makes Build give the node a RectTransform.
                Template::RectData rect;
                for (auto [key, out] :
                     {std::pair{"anchorMin", &rect.anchorMin},
                      std::pair{"anchorMax", &rect.anchorMax}, std::pair{"pivot", &rect.pivot},
                      std::pair{"sizeDelta", &rect.sizeDelta}}) {
                    auto v = r->find(key);
                    if (v == r->end()) continue;
                    if (!ReadVector(*v, f, 2, 2))
                        return Fail(st, "node '" + n.name + "': bad rect " + key);
                    *out = Vector2(f[0], f[1]);
                }
                n.rect = rect;
            }
        }
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array())
                return Fail(st, "node '" + n.name + "': components must be an array");
            for (const auto& cj : *it) {
                if (!cj.is_object())
                    return Fail(st, "node '" + n.name + "': a component must be an object");
                auto type = cj.find("type");
                if (type == cj.end() || !type->is_string() || type->get<std::string>().empty()) {
                    return Fail(st, "node '" + n.name + "': a component needs a type");
                }
                Template::ComponentData c;
                c.type = type->get<std::string>();
                if (auto e = cj.find("enabled"); e != cj.end()) {
                    if (!e->is_boolean())
                        return Fail(st, "component " + c.type + ": enabled must be a bool");
                    c.enabled = e->get<bool>();
                }
                if (auto id = cj.find("id"); id != cj.end()) {
                    c.id = IdText(*id);
                    if (c.id.empty()) return Fail(st, "component " + c.type + ": bad id");
                    // The current size is the slot this component gets when it is pushed below:
                    // the first has 0, the second 1.
                    LocalRef ref{index, static_cast<int>(n.components.size())};
                    if (!st.ids.emplace(c.id, ref).second)
                        return Fail(st, "duplicate id '" + c.id + "'");
                }
                n.components.push_back(std::move(c));
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array())
            return Fail(st, "node '" + nodes[index].name + "': children must be an array");
        for (const auto& cj : *it) {
            // Taken before the recursion, which appends the whole subtree. If the first child
            // lands at 1 and has one child of its own, the next sibling gets 3.
            int child = static_cast<int>(nodes.size());
            if (!ReadNode(cj, index, depth + 1, nodes, st)) return false;
            nodes[index].children.push_back(child);
        }
    }
    return true;
}

// Converts one JSON value, recursing through arrays. Objects are accepted only as a reference or
// an asset; other shapes fail the parse.
bool ReadValue(const json& j, Value& out, ParseState& st, int depth) {
    if (depth > kMaxDepth) return Fail(st, "field value nested deeper than 512");
    switch (j.type()) {
        case json::value_t::null:
            out = Value();
            return true;
        case json::value_t::boolean:
            out = j.get<bool>();
            return true;
        case json::value_t::number_integer:
            out = j.get<int64_t>();
            return true;
        case json::value_t::number_unsigned: {
            uint64_t u = j.get<uint64_t>();
            // The JSON parser stores non-negative integers as unsigned, so ordinary values such as
            // 5 come through here and become int64. Only those above INT64_MAX turn into a double,
            // which may lose precision.
            out = u > static_cast<uint64_t>(INT64_MAX) ? Value(static_cast<double>(u))
                                                       : Value(static_cast<int64_t>(u));
            return true;
        }
        case json::value_t::number_float:
            out = j.get<double>();
            return true;
        case json::value_t::string:
            out = j.get<std::string>();
            return true;
        case json::value_t::array: {
            Value::Array a;
            a.reserve(j.size());
            for (const auto& e : j) {
                Value v;
                if (!ReadValue(e, v, st, depth + 1)) return false;
                a.push_back(std::move(v));
            }
            out = std::move(a);
            return true;
        }
        case json::value_t::object: {
            // A reference must have "ref" as its sole key. It stays a LocalRef in the template,
            // because the objects it points to are created anew by each Build. An unknown id fails
            // the parse.
            if (auto r = j.find("ref"); r != j.end() && j.size() == 1) {
                std::string id = IdText(*r);
                auto it = st.ids.find(id);
                if (it == st.ids.end()) return Fail(st, "reference to unknown id '" + id + "'");
                out = it->second;
                return true;
            }
            if (auto a = j.find("asset"); a != j.end() && a->is_string()) {
                std::string type = "Engine.Object";
                if (auto t = j.find("type"); t != j.end() && t->is_string())
                    type = t->get<std::string>();
                std::shared_ptr<Object> asset;
                if (st.resolver && *st.resolver)
                    asset = (*st.resolver)(a->get<std::string>(), type);
                // A missing asset is not a parse error: the field gets a null object and the rest
                // of the template still loads.
                if (!asset)
                    Debug::LogWarning("template: asset not found: " + a->get<std::string>() + " (" +
                                      type + ")");
                out = asset;
                return true;
            }
            return Fail(st, "unsupported field value " + j.dump());
        }
        default:
            return Fail(st, "unsupported field value " + j.dump());
    }
}

// Second pass: field values (references need every id).
bool ReadFields(const json& j, std::vector<Template::Node>& nodes, int& index, ParseState& st) {
    // Walks the JSON in the same parent-first order as ReadNode, so the running index meets each
    // node again: a root with children A and B, where A has a child A1, gives 0, A 1, A1 2, B 3.
    // The shapes of components and children were checked by the first pass, which must have
    // succeeded.
    Template::Node& n = nodes[index++];
    if (auto it = j.find("components"); it != j.end()) {
        size_t ci = 0;
        for (const auto& cj : *it) {
            auto f = cj.find("fields");
            auto& comp = n.components[ci++];
            if (f == cj.end()) continue;
            if (!f->is_object())
                return Fail(st, "component " + comp.type + ": fields must be an object");
            for (auto fit = f->begin(); fit != f->end(); ++fit) {
                Value v;
                if (!ReadValue(fit.value(), v, st, 0)) return false;
                comp.fields.emplace_back(fit.key(), std::move(v));
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        for (const auto& cj : *it) {
            if (!ReadFields(cj, nodes, index, st)) return false;
        }
    }
    return true;
}

// Swaps template-local references for the objects of the copy being built, inside arrays too;
// other values pass through unchanged. LocalRef{2, -1} gives the third game object, LocalRef{2, 0}
// its first listed component. An index out of range, or a component that couldn't be created,
// gives an empty value.
Value Remap(const Value& v, const std::vector<std::shared_ptr<GameObject>>& objs,
            const std::vector<std::vector<std::shared_ptr<Component>>>& comps) {
    if (auto r = v.AsLocalRef()) {
        if (r->node < 0 || r->node >= static_cast<int>(objs.size())) return {};
        if (r->component < 0) return std::static_pointer_cast<Object>(objs[r->node]);
        auto& list = comps[r->node];
        if (r->component >= static_cast<int>(list.size()) || !list[r->component]) return {};
        return std::static_pointer_cast<Object>(list[r->component]);
    }
    if (auto a = v.AsArray()) {
        Value::Array out;
        out.reserve(a->size());
        for (const auto& e : *a) out.push_back(Remap(e, objs, comps));
        return out;
    }
    return v;
}

}  // namespace

const AssetType& Template::StaticType() {
    return AssetTypes::GameObject();
}

std::shared_ptr<Template> Template::Parse(std::string_view text, const AssetResolver& resolver,
                                          std::string* error) {
    // With exceptions turned off, bad text comes back as a discarded value, tested next.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "template: malformed JSON";
        return nullptr;
    }
    return FromJson(j, resolver, error);
}

std::shared_ptr<Template> Template::FromJson(const json& root, const AssetResolver& resolver,
                                             std::string* error) {
    // On failure the half-filled template is dropped and the first error is handed out. After a
    // successful ReadNode there is at least the root node, so _nodes[0] below exists.
    ParseState st{&resolver, {}, {}};
    auto t = std::make_shared<Template>();
    bool ok = ReadNode(root, -1, 0, t->_nodes, st);
    if (ok) {
        int index = 0;
        ok = ReadFields(root, t->_nodes, index, st);
    }
    if (!ok) {
        if (error) *error = "template: " + st.error;
        return nullptr;
    }
    t->set_name(t->_nodes[0].name);
    return t;
}

std::shared_ptr<Template> Template::ParseScene(std::string_view text, const AssetResolver& resolver,
                                               std::string* error) {
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "scene: malformed JSON";
        return nullptr;
    }
    json roots;
    if (j.is_array()) {
        roots = std::move(j);
    } else if (j.is_object() && j.contains("roots") && j["roots"].is_array()) {
        roots = std::move(j["roots"]);
    } else {
        if (error) *error = "scene: expected {\"roots\": [...]} or an array of nodes";
        return nullptr;
    }
    // An extra root holds the scene's roots, so they are parsed as one template and can refer to
    // each other. Two childless roots give three nodes: the holder at 0 and the roots at 1 and 2.
    json holder = json::object();
    holder["name"] = "scene";
    holder["children"] = std::move(roots);
    return FromJson(holder, resolver, error);
}

// Captures a live tree in two steps. The first numbers the game objects and components and records
// them in refs; the second reads fields, whose references may point to objects numbered later.
std::shared_ptr<Template> Template::FromObject(const GameObject& root) {
    auto t = std::make_shared<Template>();
    auto& reg = TypeRegistry::Get();
    std::unordered_map<const Object*, LocalRef> refs;
    std::vector<const GameObject*> order;
    // Depth-first, parents before children.
    std::vector<std::pair<const GameObject*, int>> stack{{&root, -1}};
    while (!stack.empty()) {
        auto [go, parent] = stack.back();
        stack.pop_back();
        int index = static_cast<int>(t->_nodes.size());
        order.push_back(go);
        Node n;
        n.name = go->name();
        n.active = go->activeSelf();
        n.tag = go->tag();
        n.layer = go->layer();
        Transform* tr = go->transform();
        // The root's parent isn't captured, so position and rotation are taken in world space. A
        // root at local x 2 under an unrotated, unscaled parent at x 10 is stored with x 12. Scale
        // stays local.
        n.position = parent < 0 ? tr->position() : tr->localPosition();
        n.rotation = parent < 0 ? tr->rotation() : tr->localRotation();
        n.scale = tr->localScale();
        if (const auto* rt = RectTransform::Of(tr))
            n.rect = RectData{rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta()};
        n.parent = parent;
        refs[go] = LocalRef{index, -1};
        for (const auto& c : go->components()) {
            // The transform is stored as the node's pose, not as a component. The second step must
            // skip the same components, or its counter would pair fields with the wrong entry.
            if (c.get() == tr || c->IsDestroyed()) continue;
            const TypeInfo& info = reg.InfoOf(typeid(*c));
            refs[c.get()] = LocalRef{index, static_cast<int>(n.components.size())};
            ComponentData d;
            d.type = info.fullName;
            d.enabled = c->IsEnabledSelf();
            n.components.push_back(std::move(d));
        }
        if (parent >= 0) t->_nodes[parent].children.push_back(index);
        t->_nodes.push_back(std::move(n));
        auto& kids = tr->children();
        // Pushed last to first, so the first child is popped next and numbers run parent first,
        // then subtree by subtree.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.emplace_back((*it)->gameObject(), index);
    }
    // Children were pushed in reverse; put them back in sibling order.
    for (auto& n : t->_nodes) std::sort(n.children.begin(), n.children.end());

    // References within the captured tree become local, so a copy points to its own parts. Objects
    // outside it stay as they are, and copies refer to the same ones.
    std::function<Value(const Value&)> toLocal = [&](const Value& v) -> Value {
        if (auto obj = v.AsObject()) {
            auto it = refs.find(obj.get());
            if (it != refs.end()) return it->second;
            return v;
        }
        if (auto a = v.AsArray()) {
            Value::Array out;
            for (const auto& e : *a) out.push_back(toLocal(e));
            return out;
        }
        return v;
    };
    for (size_t i = 0; i < order.size(); ++i) {
        size_t ci = 0;
        for (const auto& c : order[i]->components()) {
            if (c.get() == order[i]->transform() || c->IsDestroyed()) continue;
            const TypeInfo& info = reg.InfoOf(typeid(*c));
            auto& data = t->_nodes[i].components[ci++];
            for (const FieldInfo* f : info.AllFields()) {
                // Already held in ComponentData::enabled.
                if (f->name == "enabled") continue;
                data.fields.emplace_back(f->name, toLocal(f->get(*c)));
            }
        }
    }
    t->set_name(root.name());
    return t;
}

// Creates the whole copy but leaves its root inactive, and tells the caller through rootActive
// whether the template wants it active. The caller activates it as the last step. Null comes back
// only for a template without nodes; unknown components and unfit fields are logged and skipped.
std::shared_ptr<GameObject> Template::Build(Transform* parent, bool worldPositionStays,
                                            bool& rootActive) const {
    rootActive = false;
    if (_nodes.empty()) return nullptr;
    auto& reg = TypeRegistry::Get();
    std::vector<std::shared_ptr<GameObject>> objs(_nodes.size());
    std::vector<std::vector<std::shared_ptr<Component>>> comps(_nodes.size());
    for (size_t i = 0; i < _nodes.size(); ++i) {
        const Node& n = _nodes[i];
        auto go = n.rect ? GameObject::Create(n.name, std::make_shared<RectTransform>())
                         : GameObject::Create(n.name);
        if (i == 0) {
            go->SetActive(false);  // nothing wakes until the whole copy stands
        } else {
            // The parent has a lower index, so it was already stored in objs. The child may be set
            // active here, since the inactive root above keeps it from waking.
            go->transform()->SetParent(objs[n.parent]->transform(), false);
            go->SetActive(n.active);
        }
        go->set_tag(n.tag);
        go->set_layer(n.layer);
        Transform* t = go->transform();
        if (auto* rt = n.rect ? RectTransform::Of(t) : nullptr) {
            rt->set_anchorMin(n.rect->anchorMin);
            rt->set_anchorMax(n.rect->anchorMax);
            rt->set_pivot(n.rect->pivot);
            rt->set_sizeDelta(n.rect->sizeDelta);
        }
        t->set_localPosition(n.position);
        t->set_localRotation(n.rotation);
        t->set_localScale(n.scale);
        for (const auto& cd : n.components) {
            auto c = reg.Create(cd.type);
            if (!c) {
                Debug::LogError("template '" + _nodes[0].name + "': unknown component type '" +
                                cd.type + "' on '" + n.name + "'");
                // The empty slot keeps later components at the index their LocalRef names: if
                // component 0 is unknown, a reference to component 1 still finds the right one.
                comps[i].push_back(nullptr);
                continue;
            }
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->set_enabled(cd.enabled);
            go->AttachComponent(c);
            comps[i].push_back(std::move(c));
        }
        objs[i] = std::move(go);
    }
    // Fields wait until every object and component exists, because a reference can point forward,
    // for instance from the root to its last child.
    for (size_t i = 0; i < _nodes.size(); ++i) {
        for (size_t k = 0; k < _nodes[i].components.size(); ++k) {
            const auto& c = comps[i][k];
            if (!c) continue;
            const TypeInfo& info = reg.InfoOf(typeid(*c));
            for (const auto& [fname, value] : _nodes[i].components[k].fields) {
                const FieldInfo* f = info.FindField(fname);
                if (!f) {
                    Debug::LogWarning("template '" + _nodes[0].name + "': " + info.fullName +
                                      " has no field '" + fname + "'");
                    continue;
                }
                bool ok = false;
                // A setter that throws costs only its own field: the exception is logged and the
                // next field is tried.
                try {
                    ok = f->set(*c, Remap(value, objs, comps));
                } catch (const std::exception& e) {
                    Debug::LogException(e.what(), info.fullName + "." + fname);
                    continue;
                }
                if (!ok) {
                    Debug::LogWarning("template '" + _nodes[0].name + "': value " +
                                      value.ToString() + " does not fit field " + info.fullName +
                                      "." + fname);
                }
            }
        }
    }
    // The root joins the parent after its own pose is set, so worldPositionStays applies to the
    // template's pose.
    if (parent) objs[0]->transform()->SetParent(parent, worldPositionStays);
    rootActive = _nodes[0].active;
    return objs[0];
}

std::shared_ptr<GameObject> Template::Instantiate(Transform* parent,
                                                  bool worldPositionStays) const {
    bool active = false;
    auto root = Build(parent, worldPositionStays, active);
    if (root && active) root->SetActive(true);
    return root;
}

void Template::RegisterAssetLoader() {
    // Makes repeated calls harmless: the loader is registered once per process.
    static bool done = false;
    if (done) return;
    done = true;
    AssetBundle::RegisterLoader(
        StaticType(),
        [](const AssetLoadContext& ctx, std::string payload,
           std::string* error) -> std::shared_ptr<Object> {
            // Captures ctx by reference, which holds because Parse uses the resolver only while it
            // runs. An unknown type name falls back to the general object type.
            AssetResolver resolve = [&ctx](std::string_view path,
                                           std::string_view type) -> std::shared_ptr<Object> {
                const AssetType* t = AssetType::Find(type);
                return ctx.Resolve(path, t ? *t : AssetType::ObjectType());
            };
            auto t = Template::Parse(payload, resolve, error);
            // Renames the asset after parsing; clones are still named after the root node.
            if (t && !ctx.name.empty()) t->set_name(ctx.name);
            return t;
        });
}

namespace {
std::shared_ptr<GameObject> Cloned(std::shared_ptr<GameObject> go, const std::string& name) {
    if (go) go->set_name(name + "(Clone)");
    return go;
}
}  // namespace

// The clone gets its name while inactive, so components waking in SetActive already see the final
// name.
std::shared_ptr<GameObject> Instantiate(const Template& original, Transform* parent,
                                        bool worldPositionStays) {
    if (original.nodes().empty()) return nullptr;
    bool active = false;
    auto go = Cloned(original.Build(parent, worldPositionStays, active), original.nodes()[0].name);
    if (go && active) go->SetActive(true);
    return go;
}

std::shared_ptr<GameObject> Instantiate(const Template& original, const Vector3& position,
                                        const Quaternion& rotation, Transform* parent) {
    if (original.nodes().empty()) return nullptr;
    bool active = false;
    auto go = Cloned(original.Build(parent, false, active), original.nodes()[0].name);
    if (!go) return nullptr;
    // Set after parenting, as a world pose that replaces the root's stored position and rotation.
    // The root is still inactive, so it wakes in its final place.
    go->transform()->set_position(position);
    go->transform()->set_rotation(rotation);
    if (active) go->SetActive(true);
    return go;
}

std::shared_ptr<GameObject> Instantiate(const GameObject& original, Transform* parent,
                                        bool worldPositionStays) {
    if (original.IsDestroyed()) return nullptr;
    // Copies by capturing the live object into a temporary template, so changes made at run time
    // are included as far as registered fields and node data hold them.
    return Instantiate(*Template::FromObject(original), parent, worldPositionStays);
}

std::shared_ptr<GameObject> Instantiate(const GameObject& original, const Vector3& position,
                                        const Quaternion& rotation, Transform* parent) {
    if (original.IsDestroyed()) return nullptr;
    return Instantiate(*Template::FromObject(original), position, rotation, parent);
}

}  // namespace Engine
