// The Lua face of the scene graph: GameObject, Component, Behaviour and Transform, and the
// engine's Destroy family on Object. Objects the engine owns reach Lua as borrowed handles, so a
// script never keeps a destroyed object alive; its old handle reads as null.
#include <lua.hpp>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/LuaComponentType.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaClassInfo.h"
#include "engine/lua/LuaValue.h"

namespace Engine {

// Turns a script's component type argument into a registry name. It accepts a type name as a
// string, or a class table whose metatable holds a LuaClassInfo pointer under "__cls"; other
// values throw. The name is not looked up here, so an unknown string passes through and the caller
// decides what that means.
std::string LuaComponentTypeArg(lua_State* L, int idx) {
    // lua_type is used because lua_isstring also accepts numbers; with this test a number falls
    // through to the error below.
    if (lua_type(L, idx) == LUA_TSTRING) return lua_tostring(L, idx);
    std::string name;
    if (lua_istable(L, idx) && lua_getmetatable(L, idx)) {
        lua_getfield(L, -1, "__cls");
        auto* cls = static_cast<const LuaClassInfo*>(lua_touserdata(L, -1));
        // Drops both the metatable and the field, which restores the stack height, so a relative
        // idx names the same argument again when the error message reads it. When there is no
        // metatable, lua_getmetatable pushes nothing and this block is skipped.
        lua_pop(L, 2);
        if (cls) name = cls->fullName;
    }
    if (name.empty())
        throw std::invalid_argument("component type expected (a class or a type name), got " +
                                    LuaDetail::TypeNameAt(L, idx));
    return name;
}

}  // namespace Engine

namespace {

using namespace Engine;

// The live object at idx (self of a raw method); the call fails for nil or destroyed ones.
template <class T>
T& Self(lua_State* L, int idx = 1) {
    // Raw methods read their own arguments from the Lua stack, so they check self here before
    // using it. The reference is borrowed: it does not keep the object alive, so it should not be
    // held beyond the call.
    auto arg = LuaStack<T*>::Get(L, idx);
    if (!arg.ptr) LuaDetail::ThrowType(L, idx, LuaClassInfo::Of<T>().DisplayName());
    return *arg.ptr;
}

bool OptBool(lua_State* L, int idx) {
    // A missing or nil argument means false. Otherwise Lua's own truth rule applies, where only
    // false and nil are false, so passing 0 gives true.
    return !lua_isnoneornil(L, idx) && lua_toboolean(L, idx);
}

// Hands over the raw pointer, so the script's handle takes no share in ownership. The returned 1
// tells Lua how many results the calling function leaves on the stack, which lets the lookup
// helpers return this value directly.
int PushComponent(lua_State* L, const std::shared_ptr<Component>& c) {
    LuaStack<Component*>::Push(L, c.get());
    return 1;
}

int PushComponents(lua_State* L, const std::vector<std::shared_ptr<Component>>& list) {
    lua_createtable(L, static_cast<int>(list.size()), 0);
    int i = 0;
    for (const auto& c : list) {
        LuaStack<Component*>::Push(L, c.get());
        // Lua sequences start at 1, hence the increment before use: a list of two fills slots 1
        // and 2. The call pops the pushed component, leaving the table on top for the next round
        // and for the return.
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

// Component lookups shared by GameObject and Component (self at 1, the type at 2).
int GetComponentOf(lua_State* L, GameObject* go) {
    // The type is read before go is tested, so a bad type argument raises an error even for a
    // component that has no object. The other three lookups keep the same order.
    std::string type = LuaComponentTypeArg(L, 2);
    return PushComponent(L, go ? go->GetComponent(type) : nullptr);
}
int GetComponentsOf(lua_State* L, GameObject* go) {
    std::string type = LuaComponentTypeArg(L, 2);
    // A list lookup without an object yields an empty table rather than a null result, so a script
    // can loop over it without a test.
    if (!go) return PushComponents(L, {});
    return PushComponents(L, go->GetComponents(type));
}
int GetComponentInChildrenOf(lua_State* L, GameObject* go) {
    std::string type = LuaComponentTypeArg(L, 2);
    // The third argument is includeInactive; left out, the search covers active objects only, the
    // same default as in C++.
    return PushComponent(L, go ? go->GetComponentInChildren(type, OptBool(L, 3)) : nullptr);
}
int GetComponentInParentOf(lua_State* L, GameObject* go) {
    std::string type = LuaComponentTypeArg(L, 2);
    // Starts at the object itself and climbs, so a match on the object wins over one on its
    // parent.
    return PushComponent(L, go ? go->GetComponentInParent(type, OptBool(L, 3)) : nullptr);
}

Transform* ChildAt(const Transform& t, int index) {
    // Indices stay zero-based as in C++, unlike Lua tables: with a childCount of 3, indices 0 to 2
    // pass, while -1 and 3 throw. The check comes first so that a script's bad index becomes an
    // error with both numbers in it and never reaches GetChild.
    if (index < 0 || index >= t.childCount())
        throw std::out_of_range("Transform child out of bounds: index " + std::to_string(index) +
                                ", childCount " + std::to_string(t.childCount()));
    return t.GetChild(index);
}

void DestroyObject(Object* o, std::optional<float> delay) {
    // A null object is ignored, and a missing delay counts as 0. The optional parameter stands in
    // for a C++ default argument, which a function pointer does not carry.
    if (o) Destroy(o, delay.value_or(0));
}
void DestroyObjectImmediate(Object* o) {
    if (o) DestroyImmediate(o);
}
void KeepOnLoad(GameObject* go) {
    if (go) DontDestroyOnLoad(go);
}

}  // namespace

// Registers each class with the names scripts use. Lambdas stand where a C++ member is overloaded,
// has default arguments, or takes or returns a type that needs adapting, such as shared_ptr or
// string_view; the other members are bound directly. Property entries given just a getter have no
// setter here.
KIV_LUA_BINDINGS(engine_core) {
    using namespace Engine;
    using Vec3 = Vector3;

    LuaClass<Object>(lua, "Engine.Object")
        .StaticMethod("Destroy", &DestroyObject)
        .StaticMethod("DestroyImmediate", &DestroyObjectImmediate)
        .StaticMethod("DontDestroyOnLoad", &KeepOnLoad);

    LuaClass<GameObject>(lua, "Engine.GameObject")
        .Constructor([](std::optional<std::string> name) -> GameObject* {
            // The temporary shared_ptr ends with this statement. The object outlives it because
            // Create has already registered it with Runtime, and the script receives just a
            // pointer.
            return GameObject::Create(name.value_or("New Game Object")).get();
        })
        .StaticMethod(
            "Find",
            [](const std::string& name) -> GameObject* { return GameObject::Find(name).get(); })
        .StaticMethod("FindWithTag",
                      [](const std::string& tag) -> GameObject* {
                          return GameObject::FindWithTag(tag).get();
                      })
        .StaticMethod("FindGameObjectsWithTag",
                      [](const std::string& tag) {
                          // Converts the owning list to plain pointers, so the result a script
                          // keeps does not prolong the life of the objects in it.
                          std::vector<GameObject*> out;
                          for (auto& go : GameObject::FindGameObjectsWithTag(tag))
                              out.push_back(go.get());
                          return out;
                      })
        .StaticMethod("Destroy", &DestroyObject)
        .StaticMethod("DestroyImmediate", &DestroyObjectImmediate)
        .StaticMethod("DontDestroyOnLoad", &KeepOnLoad)
        .Property("transform", [](const GameObject& go) { return go.transform(); })
        .Property("gameObject", [](GameObject& go) { return &go; })
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Property("tag", &GameObject::tag,
                  [](GameObject& go, const std::string& t) { go.set_tag(t); })
        .Property("layer", &GameObject::layer, &GameObject::set_layer)
        .Method("SetActive", &GameObject::SetActive)
        .Method("CompareTag",
                [](const GameObject& go, const std::string& t) { return go.CompareTag(t); })
        .RawMethod("GetComponent",
                   [](lua_State* L) { return GetComponentOf(L, &Self<GameObject>(L)); })
        .RawMethod("GetComponents",
                   [](lua_State* L) { return GetComponentsOf(L, &Self<GameObject>(L)); })
        .RawMethod("GetComponentInChildren",
                   [](lua_State* L) { return GetComponentInChildrenOf(L, &Self<GameObject>(L)); })
        .RawMethod("GetComponentInParent",
                   [](lua_State* L) { return GetComponentInParentOf(L, &Self<GameObject>(L)); })
        .RawMethod("AddComponent",
                   [](lua_State* L) {
                       GameObject& go = Self<GameObject>(L);
                       std::string type = LuaComponentTypeArg(L, 2);
                       // Looked up before adding so that a script gets an error it can catch; the
                       // C++ AddComponent would just log and return null. A type that is
                       // registered without a factory cannot be created by name and is reported
                       // the same way.
                       const TypeInfo* info = TypeRegistry::Get().Find(type);
                       if (!info || !info->factory)
                           throw std::invalid_argument("AddComponent: unknown component type '" +
                                                       type + "'");
                       // IsA also matches derived types, so a specialised transform is refused
                       // too. Create is where an object gets its transform, and a second one would
                       // sit in the component list while _transform still pointed to the first.
                       if (info->IsA("Engine.Transform"))
                           throw std::invalid_argument(
                               "AddComponent: an object has exactly one transform");
                       // On an active object, Awake and OnEnable have already run when the script
                       // receives the component, so values it sets afterwards come too late for
                       // them.
                       return PushComponent(L, go.AddComponent(type));
                   })
        .Method("SendMessage",
                [](GameObject& go, const std::string& m, std::optional<Value> arg) {
                    // A missing argument becomes an empty Value. The options parameter keeps its
                    // default, DontRequireReceiver, so a message nobody handles passes silently.
                    go.SendMessage(m, arg.value_or(Value{}));
                })
        .Method("BroadcastMessage",
                [](GameObject& go, const std::string& m, std::optional<Value> arg) {
                    go.BroadcastMessage(m, arg.value_or(Value{}));
                });

    LuaClass<Component>(lua, "Engine.Component")
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Property("tag", [](const Component& c) { return c.tag(); })
        // A component's name is its object's, as scripts expect.
        .Property(
            "name",
            [](const Component& c) {
                // A component without an object reads as an empty name, and setting its name does
                // nothing. Otherwise the name is shared: renaming through one component changes
                // what its siblings on that object report.
                return c.gameObject() ? c.gameObject()->name() : std::string();
            },
            [](Component& c, const std::string& n) {
                if (c.gameObject()) c.gameObject()->set_name(n);
            })
        .Method("CompareTag",
                [](const Component& c, const std::string& t) { return c.CompareTag(t); })
        .RawMethod("GetComponent",
                   [](lua_State* L) { return GetComponentOf(L, Self<Component>(L).gameObject()); })
        .RawMethod("GetComponents",
                   [](lua_State* L) { return GetComponentsOf(L, Self<Component>(L).gameObject()); })
        .RawMethod("GetComponentInChildren",
                   [](lua_State* L) {
                       // Self rejects a destroyed component, but a live one may still have no
                       // object; the helper accepts that null.
                       return GetComponentInChildrenOf(L, Self<Component>(L).gameObject());
                   })
        .RawMethod(
            "GetComponentInParent",
            [](lua_State* L) { return GetComponentInParentOf(L, Self<Component>(L).gameObject()); })
        .Method("SendMessage",
                [](Component& c, const std::string& m, std::optional<Value> arg) {
                    c.SendMessage(m, arg.value_or(Value{}));
                })
        .Method("BroadcastMessage",
                [](Component& c, const std::string& m, std::optional<Value> arg) {
                    c.BroadcastMessage(m, arg.value_or(Value{}));
                });

    // enabled is the component's own switch and can be set from a script; isActiveAndEnabled is
    // bound without a setter.
    LuaClass<Behaviour>(lua, "Engine.Behaviour")
        .Base<Component>()
        .Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);

    // Supplies the values for the Space parameter in the Translate and Rotate forms below.
    LuaEnum<Space>(lua, "Engine.Space", {{"World", Space::World}, {"Self", Space::Self}});

    // SetParent, Translate, Rotate and LookAt are registered more than once, one entry for each
    // argument list a script may use. Assigning parent does the same as SetParent with one
    // argument: both pass true for worldStays, and only the two-argument form lets a script choose
    // false.
    LuaClass<Transform>(lua, "Engine.Transform")
        .Base<Component>()
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("rotation", &Transform::rotation, &Transform::set_rotation)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .Property("localEulerAngles", &Transform::localEulerAngles,
                  &Transform::set_localEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("forward", &Transform::forward, &Transform::set_forward)
        .Property("right", &Transform::right, &Transform::set_right)
        .Property("up", &Transform::up, &Transform::set_up)
        .Property("parent", &Transform::parent,
                  [](Transform& t, Transform* p) { t.SetParent(p, true); })
        .Property("root", &Transform::root)
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &ChildAt)
        .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p, true); })
        .Method("SetParent",
                [](Transform& t, Transform* p, bool worldStays) { t.SetParent(p, worldStays); })
        .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
        .Method("IsChildOf", [](const Transform& t, Transform* p) { return t.IsChildOf(p); })
        .Method("DetachChildren", &Transform::DetachChildren)
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("TransformPoint",
                [](const Transform& t, const Vec3& p) { return t.TransformPoint(p); })
        .Method("InverseTransformPoint",
                [](const Transform& t, const Vec3& p) { return t.InverseTransformPoint(p); })
        .Method("TransformDirection",
                [](const Transform& t, const Vec3& d) { return t.TransformDirection(d); })
        .Method("InverseTransformDirection",
                [](const Transform& t, const Vec3& d) { return t.InverseTransformDirection(d); })
        .Method("TransformVector",
                [](const Transform& t, const Vec3& v) { return t.TransformVector(v); })
        .Method("InverseTransformVector",
                [](const Transform& t, const Vec3& v) { return t.InverseTransformVector(v); })
        .Method("Translate", [](Transform& t, const Vec3& v) { t.Translate(v); })
        .Method("Translate", [](Transform& t, const Vec3& v, Space s) { t.Translate(v, s); })
        .Method("Translate",
                [](Transform& t, float x, float y, float z) { t.Translate(Vec3(x, y, z)); })
        .Method("Rotate", [](Transform& t, const Vec3& e) { t.Rotate(e); })
        .Method("Rotate", [](Transform& t, const Vec3& e, Space s) { t.Rotate(e, s); })
        .Method("Rotate",
                [](Transform& t, const Vec3& axis, float deg, Space s) { t.Rotate(axis, deg, s); })
        .Method("Rotate", [](Transform& t, float x, float y, float z) { t.Rotate(Vec3(x, y, z)); })
        .Method("RotateAround", &Transform::RotateAround)
        .Method("LookAt", [](Transform& t, const Vec3& p,
                             std::optional<Vec3> up) { t.LookAt(p, up.value_or(Vector3::up())); })
        .Method("LookAt", [](Transform& t, const Transform& target, std::optional<Vec3> up) {
            // Without an up vector, both LookAt forms use Vector3::up(); this one aims at another
            // transform, the one before it at a point.
            t.LookAt(target, up.value_or(Vector3::up()));
        });
}
