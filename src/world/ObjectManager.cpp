/*
 * Creates world objects by type name, finds them by id, and holds the ruins and effect settings
 * that go with them. CreateObject spawns a pooled copy of a prototype kept per type, but the copy
 * enters _objects only through AddObject, which ObjectBase::Init calls. RemoveObject and
 * DestroyObject are two halves of an object's end: one drops the registration, the other gives up
 * the scene object. Clear and ClearVideo share the same two helpers and differ in what stays
 * registered.
 */
#include "world/ObjectManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "world/AnimationPlayer.h"
#include "world/AnimationSpeed.h"
#include "world/ColliderListener.h"
#include "world/DynamicNavMeshTarget.h"
#include "world/ExplodeEffectHolder.h"
#include "world/FanColliderListener.h"
#include "world/HerdAnimationMgr.h"
#include "world/building/Building.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

namespace {

// Answers a reference into the table, so it holds only until that entry is erased. A missing key
// throws; logKey decides whether the key is first reported through Debugger.
template <class V>
const V& Lookup(const std::map<std::string, V>& table, const std::string& key, bool logKey) {
    auto it = table.find(key);
    if (it == table.end()) {
        if (logKey) Debugger::Assert(false, key);
        throw std::out_of_range("key not found: " + key);
    }
    return it->second;
}

bool Alive(const std::shared_ptr<Engine::GameObject>& go) {
    return go && !go->IsDestroyed();
}

}  // namespace

void ObjectManager::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<ObjectBase, Engine::Behaviour>(
            "Kiv.B3.Base.ObjectBase");
        Engine::TypeRegistry::Get().Register<Character, ObjectBase>("Kiv.B3.Base.Character");
        Building::RegisterTypes();
        // The components world models carry, so that templates can name them.
        AnimationPlayer::RegisterTypes();
        AnimationSpeed::RegisterTypes();
        ColliderListener::RegisterTypes();
        DynamicNavMeshTarget::RegisterTypes();
        ExplodeEffectHolder::RegisterTypes();
        FanColliderListener::RegisterTypes();
        HerdAnimationMgr::RegisterTypes();
        return true;
    }();
    (void)done;
}

ObjectManager& ObjectManager::Instance() {
    RegisterTypes();
    static ObjectManager manager;
    return manager;
}

std::shared_ptr<ObjectBase> ObjectManager::CreateObject(const std::string& objId,
                                                        const std::string& objType) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Get().Find(objType);
    if (!type) throw std::invalid_argument("CreateObject: unknown object type " + objType);
    // Keyed by the registry's full name and not by the text the caller gave. operator[] puts in an
    // empty slot for a new type, which is why the failure path below erases it again.
    auto& proto = _objectProtoList[type->fullName];
    // A prototype that a reload destroyed counts as none.
    if (!Alive(proto)) {
        auto go = Engine::GameObject::Create(objId);
        if (!std::dynamic_pointer_cast<ObjectBase>(go->AddComponent(type->fullName))) {
            Engine::Destroy(go);
            _objectProtoList.erase(type->fullName);
            throw std::invalid_argument("CreateObject: " + objType + " is not a world object");
        }
        Engine::DontDestroyOnLoad(go);
        proto = go;
    }
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) throw std::runtime_error("CreateObject: no object pool");
    std::shared_ptr<Engine::GameObject> shell = pool->Spawn(proto);
    if (!shell) throw std::runtime_error("CreateObject: spawning " + objType + " failed");
    shell->set_name(objId);
    shell->transform()->SetParent(nullptr);
    Engine::Runtime& runtime = Engine::Instance();
    runtime.MoveGameObjectToScene(shell.get(), runtime.activeScene());
    auto obj = std::dynamic_pointer_cast<ObjectBase>(shell->GetComponent(type->fullName));
    // A shell from the pool may have served before, so Reset runs ahead of handing it out. The
    // object is not registered yet: the caller must still call Init.
    obj->Reset();
    return obj;
}

void ObjectManager::AddObject(const std::shared_ptr<ObjectBase>& obj) {
    if (!obj) throw std::invalid_argument("AddObject: null object");
    const int32_t id = obj->GetId();
    // A second object under the same id is refused and the first keeps its place.
    if (_objects.contains(id)) {
        Debugger::Assert(false, "AddObject: id {0} is already registered", id);
        throw std::invalid_argument(
            "AddObject: an item with the same key has already been added: " + std::to_string(id));
    }
    _objects.emplace(id, obj);
}

std::shared_ptr<ObjectBase> ObjectManager::GetObject(int32_t id) const {
    auto it = _objects.find(id);
    return it == _objects.end() ? nullptr : it->second;
}

std::shared_ptr<ObjectBase> ObjectManager::RemoveObject(int32_t id) {
    auto it = _objects.find(id);
    if (it == _objects.end()) {
        Debugger::Assert(false, "RemoveObject: id {0} is not registered", id);
        throw std::out_of_range("RemoveObject: key not found: " + std::to_string(id));
    }
    auto obj = it->second;
    _objects.erase(it);
    return obj;
}

void ObjectManager::DestroyObject(const std::shared_ptr<ObjectBase>& obj) {
    if (!obj || obj->IsDestroyed() || !obj->gameObject()) return;
    auto go = obj->gameObject()->shared();
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    // A false from Despawn, or no pool at all, ends in a plain destroy, so the scene object is
    // given up either way.
    if (!pool || !pool->Despawn(go)) Engine::Destroy(go);
}

void ObjectManager::ClearEffectsAndRuins() {
    ResourceManager* resources = ResourceManager::Instance();
    for (const auto& ruin : _ruinObject) {
        if (!Alive(ruin)) continue;
        // Detached first, so that a ruin parented under _ruinGameObject is not taken down with it
        // when that is destroyed below.
        ruin->transform()->SetParent(nullptr);
        if (resources) {
            resources->DeSpawnGameObject(ruin);
        } else {
            Engine::Destroy(ruin);
        }
    }
    _ruinObject.clear();
    _explodeConfigs.clear();
    _burningEffects.clear();
    _damageEffects.clear();
    if (Alive(_ruinGameObject)) Engine::DestroyImmediate(_ruinGameObject.get());
    _ruinGameObject.reset();
}

void ObjectManager::Clear() {
    ClearEffectsAndRuins();
    // Moved to a local so that code running during the destruction finds no dying prototype in the
    // table. A moved-from map has no specified contents, hence the explicit clear.
    auto protos = std::move(_objectProtoList);
    _objectProtoList.clear();
    for (const auto& [name, proto] : protos) {
        if (Alive(proto)) Engine::DestroyImmediate(proto.get());
    }
    // The entries are dropped in one go on the next line, hence no unregistering here. The error
    // is rethrown after that, so a failed Destroy still leaves the registry empty.
    const auto first = DestroyObjects(nullptr, false);
    _objects.clear();
    if (first) std::rethrow_exception(first);
}

// Buildings stay registered, hidden; every other object goes.
void ObjectManager::ClearVideo() {
    ClearEffectsAndRuins();
    const auto first = DestroyObjects(
        [](ObjectBase& obj) {
            // The predicate acts as well as answers: it hides a building and keeps it, and lets
            // anything else be destroyed.
            if (!dynamic_cast<Building*>(&obj)) return false;
            obj.Hide(true);
            return true;
        },
        true);
    if (first) std::rethrow_exception(first);
}

// Every object is visited even when one Destroy fails; the first error goes to the caller.
std::exception_ptr ObjectManager::DestroyObjects(const std::function<bool(ObjectBase&)>& keep,
                                                 bool unregister) {
    std::exception_ptr first;
    // ObjectBase::Destroy erases from _objects, which would invalidate a loop over the map itself,
    // so the loop runs over a copy and looks each id up again. If destroying object 1 also removes
    // object 2, the lookup for 2 fails and it is passed over.
    auto snapshot = _objects;
    for (const auto& [id, obj] : snapshot) {
        auto it = _objects.find(id);
        if (it == _objects.end()) continue;
        const auto entry = it->second;
        const bool live = entry && !entry->IsDestroyed();
        if (live && keep && keep(*entry)) continue;
        try {
            if (live) entry->Destroy();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
        // Covers what Destroy did not remove: entries already dead and those whose Destroy threw.
        // Erasing an absent id does nothing.
        if (unregister) _objects.erase(id);
    }
    return first;
}

std::shared_ptr<Engine::GameObject> ObjectManager::GetRuinGameObject() {
    if (!Alive(_ruinGameObject)) _ruinGameObject = Engine::GameObject::Create("RuinObject");
    return _ruinGameObject;
}

void ObjectManager::AddRuinObject(const std::shared_ptr<Engine::GameObject>& go) {
    _ruinObject.push_back(go);
}

void ObjectManager::RemoveRuinObject(const std::shared_ptr<Engine::GameObject>& go) {
    auto it = std::find(_ruinObject.begin(), _ruinObject.end(), go);
    if (it != _ruinObject.end()) _ruinObject.erase(it);
}

void ObjectManager::AddExplodeConfigOneItem(const std::string& key, const std::string& path,
                                            int32_t hpPercent) {
    // The first item for a key creates its config. Items keep the order of the calls: adding 50
    // with path a, then 20 with path b, gives hpList {50, 20} and pathList {a, b}.
    ExplodeConfig& config = _explodeConfigs[key];
    config.hpList.push_back(hpPercent);
    config.pathList.push_back(path);
}

const ExplodeConfig& ObjectManager::GetExplodeConfig(const std::string& key) const {
    return Lookup(_explodeConfigs, key, true);
}

void ObjectManager::AddBurningEffect(const std::string& key, int32_t hpPercent,
                                     const std::string& path) {
    // Replaces an earlier entry for the key, unlike the explode items, which pile up.
    _burningEffects[key] = BurningConfig{hpPercent, path};
}

const BurningConfig& ObjectManager::GetBurningConfig(const std::string& key) const {
    return Lookup(_burningEffects, key, true);
}

void ObjectManager::AddDamageEffect(const std::string& key, const std::string& path) {
    _damageEffects[key] = path;
}

const std::string& ObjectManager::GetDamageEffect(const std::string& key) const {
    return Lookup(_damageEffects, key, true);
}

void ObjectManager::AddExplodeEffect(const std::string& key, const std::string& path) {
    _explodeEffects[key] = path;
}

const std::string& ObjectManager::GetExplodeEffect(const std::string& key) const {
    return Lookup(_explodeEffects, key, true);
}

void ObjectManager::AddAnimationEffect(const std::string& key, const std::string& path) {
    _animationEffects[key] = path;
}

const std::string& ObjectManager::GetAnimationEffect(const std::string& key) const {
    // A missing key throws here as well, but without the report to Debugger.
    return Lookup(_animationEffects, key, false);
}

std::shared_ptr<Engine::GameObject> ObjectManager::Prototype(const std::string& fullName) const {
    // Uses find because operator[] would insert an empty slot and cannot be called on a const map.
    auto it = _objectProtoList.find(fullName);
    return it == _objectProtoList.end() ? nullptr : it->second;
}

}  // namespace Kiv::B3::Base
