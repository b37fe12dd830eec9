// ResourceManager: spawning templates, giving instances back, cloning inside an instance.
#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"
#include "resources/GameObjectTracker.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceAssert.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "util/TrimSpaces.h"
#include "util/Util.h"

// Nested routines are made into a named local before they are awaited (see ResourceManager.cpp).

namespace Kiv {

namespace {

// Accepts a live GameObject as well as a Template, so an existing object can serve as a spawn
// source. Null and destroyed objects are refused.
bool IsTemplate(const std::shared_ptr<Engine::Object>& o) {
    return o && !o->IsDestroyed() &&
           (std::dynamic_pointer_cast<Engine::Template>(o) ||
            std::dynamic_pointer_cast<Engine::GameObject>(o));
}

bool HighQuality() {
    auto& f = ResourceManager::settings().highQuality;
    return f ? f() : true;
}

bool TempDebug() {
    auto& f = ResourceManager::settings().tempDebug;
    return f ? f() : false;
}

}  // namespace

// Reuses a tracker that is already there, so an instance that comes out of the pool or was cloned
// from a tracked object does not collect a second one. refAsset is overwritten on each call, also
// with null; CloneInternalPrefab reads it later to find the template behind an instance.
void ResourceManager::_AddGameObjectTracker(Engine::GameObject& instance,
                                            const std::shared_ptr<Engine::Object>& original) {
    auto tracker = instance.GetComponent<GameObjectTracker>();
    if (!tracker) tracker = instance.AddComponent<GameObjectTracker>();
    tracker->refAsset = original;
}

// Common last step of the synchronous and asynchronous spawns by path. An original that is null,
// destroyed or no template leaves instance null, and the assert reports it with the path; it has
// to stay ahead of the lines that dereference instance.
std::shared_ptr<Engine::GameObject> ResourceManager::MakeInstance(
    const std::shared_ptr<Engine::Object>& original, bool isCache, const std::string& path) {
    std::shared_ptr<Engine::Object> templ = IsTemplate(original) ? original : nullptr;
    std::shared_ptr<Engine::GameObject> instance;
    if (templ) {
        // A cached spawn needs a pool manager; without one the request falls back to a plain
        // instantiation.
        if (isCache && _poolMgr)
            instance = _poolMgr->Spawn(templ);
        else
            instance = PrefabPoolManager::Instantiate(templ);
    }
    ResourceAssert(instance != nullptr, path);
    // Sent on each spawn, pooled or not, so a reused instance hears the current setting and not
    // just the one from its earlier use.
    instance->BroadcastMessage("SetQuality", Engine::Value(HighQuality()));
    _AddGameObjectTracker(*instance, templ);
    return instance;
}

std::shared_ptr<Engine::GameObject> ResourceManager::GetGameObjectByPath(const std::string& path,
                                                                         bool isCache) {
    return MakeInstance(LoadAsset(path, Engine::AssetTypes::GameObject()), isCache, path);
}

std::shared_ptr<Engine::GameObject> ResourceManager::SpawnGameObject(const std::string& path,
                                                                     bool isCache) {
    return GetGameObjectByPath(path, isCache);
}

std::shared_ptr<Engine::GameObject> ResourceManager::SpawnGameObject(
    const std::string& path, const Engine::Vector3& position, const Engine::Quaternion& rotation,
    bool isCache) {
    auto instance = GetGameObjectByPath(path, isCache);
    // Position is set in world space but rotation relative to the parent, unlike
    // CloneInternalPrefab, which sets the world rotation.
    instance->transform()->set_position(position);
    instance->transform()->set_localRotation(rotation);
    return instance;
}

// path and callback are taken by value because the routine's frame must own them: it can run on
// after the call that created it has returned. The lambda may capture original by reference, since
// load is awaited in this same frame and original outlives it.
Engine::Routine ResourceManager::SpawnAsyncRoutine(std::string path, bool isCache,
                                                   GameObjectCallback callback) {
    std::shared_ptr<Engine::Object> original;
    auto load = LoadAssetAsync(path, Engine::AssetTypes::GameObject(),
                               [&](std::shared_ptr<Engine::Object> a) { original = a; });
    co_await std::move(load);
    auto instance = MakeInstance(original, isCache, path);
    if (callback) callback(instance);
}

// Runs SpawnAsyncRoutine with an inner callback that only captures the instance, so the caller's
// callback sees the object already posed.
Engine::Routine ResourceManager::SpawnAsyncPoseRoutine(std::string path, Engine::Vector3 position,
                                                       Engine::Quaternion rotation, bool isCache,
                                                       GameObjectCallback callback) {
    std::shared_ptr<Engine::GameObject> instance;
    auto spawn = SpawnAsyncRoutine(path, isCache,
                                   [&](std::shared_ptr<Engine::GameObject> i) { instance = i; });
    co_await std::move(spawn);
    if (!instance) co_return;  // the failed spawn was logged
    instance->transform()->set_position(position);
    instance->transform()->set_localRotation(rotation);
    if (callback) callback(instance);
}

Engine::Coroutine ResourceManager::SpawnGameObjectAsync(const std::string& path,
                                                        GameObjectCallback callback) {
    return SpawnGameObjectAsync(path, DEFAULT_CACHE_OBJECT, std::move(callback));
}

Engine::Coroutine ResourceManager::SpawnGameObjectAsync(const std::string& path, bool isCache,
                                                        GameObjectCallback callback) {
    return StartCoroutine(SpawnAsyncRoutine(path, isCache, std::move(callback)));
}

Engine::Coroutine ResourceManager::SpawnGameObjectAsync(const std::string& path,
                                                        const Engine::Vector3& position,
                                                        const Engine::Quaternion& rotation,
                                                        GameObjectCallback callback) {
    return SpawnGameObjectAsync(path, position, rotation, DEFAULT_CACHE_OBJECT,
                                std::move(callback));
}

Engine::Coroutine ResourceManager::SpawnGameObjectAsync(const std::string& path,
                                                        const Engine::Vector3& position,
                                                        const Engine::Quaternion& rotation,
                                                        bool isCache, GameObjectCallback callback) {
    return StartCoroutine(
        SpawnAsyncPoseRoutine(path, position, rotation, isCache, std::move(callback)));
}

Engine::Coroutine ResourceManager::SpawnGameObjectAsyncLua(const std::string& path,
                                                           ObjectsCallback callback) {
    return SpawnGameObjectAsyncLua(path, DEFAULT_CACHE_OBJECT, std::move(callback));
}

Engine::Coroutine ResourceManager::SpawnGameObjectAsyncLua(const std::string& path, bool isCache,
                                                           ObjectsCallback callback) {
    // The callback expects a list of values, here a single one holding the instance as a plain
    // Object. It is captured by copy because the lambda can run after this function has returned.
    return SpawnGameObjectAsync(path, isCache, [callback](std::shared_ptr<Engine::GameObject> go) {
        if (callback) callback({Engine::Value(std::static_pointer_cast<Engine::Object>(go))});
    });
}

// Finds text components through the type registry, by short name or by descent from
// Engine.UI.Text, and passes over those without a text field or whose value is no string. The
// result replaces the old string in the instance, so a second run would feed a translation back
// into Util::TEXT.
void ResourceManager::TranslateTexts(Engine::GameObject& root) {
    auto& registry = Engine::TypeRegistry::Get();
    for (const auto& component : root.GetComponentsInChildren<Engine::Component>(true)) {
        const auto& info = registry.InfoOf(typeid(*component));
        if (info.shortName != "Text" && !info.IsA("Engine.UI.Text")) continue;
        const auto* field = info.FindField("text");
        if (!field) continue;
        const Engine::Value value = field->get(*component);
        const std::string* text = value.AsString();
        if (!text) continue;
        field->set(*component, Engine::Value(Util::TEXT(std::string(TrimSpaces(*text)))));
    }
}

std::shared_ptr<Engine::GameObject> ResourceManager::SpawnUIGameObject(const std::string& path) {
    // Passes false to keep the spawn away from the pool: a reused instance could carry texts that
    // were already translated.
    auto instance = GetGameObjectByPath(path, false);
    TranslateTexts(*instance);
    return instance;
}

// Loads through Engine::Resources instead of LoadAsset and skips MakeInstance, so no quality
// message is sent and no tracker is added here. CloneInternalPrefab therefore refuses such an
// object as owner unless it has got a tracker some other way.
std::shared_ptr<Engine::GameObject> ResourceManager::SpawnGameObjectForNoBundle(
    const std::string& path) {
    auto original = Engine::Resources::Load(path, Engine::AssetTypes::GameObject());
    auto instance = PrefabPoolManager::Instantiate(original);
    ResourceAssert(instance != nullptr, path);
    TranslateTexts(*instance);
    return instance;
}

// The copy is tracked under the owner's template, not under origin, so it refers to the loaded
// asset the owner came from. A null owner and an owner without a tracker end in the same assert.
std::shared_ptr<Engine::GameObject> ResourceManager::CloneInternalPrefab(
    const std::shared_ptr<Engine::GameObject>& owner, const std::shared_ptr<Engine::Object>& origin,
    const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    if (TempDebug())
        Debugger::Log("CloneInternalPrefab:Owner{0}, origin{1}", owner ? owner->name() : "null",
                      origin ? origin->name() : "null");
    auto ownerTracker = owner ? owner->GetComponent<GameObjectTracker>() : nullptr;
    ResourceAssert(ownerTracker != nullptr, "");
    auto copy = PrefabPoolManager::Instantiate(origin);
    ResourceAssert(copy != nullptr, "");
    copy->transform()->set_position(position);
    copy->transform()->set_rotation(rotation);
    // If the owner's template has been destroyed meanwhile, the copy is tracked with null rather
    // than with a dead object.
    _AddGameObjectTracker(*copy,
                          IsTemplate(ownerTracker->refAsset) ? ownerTracker->refAsset : nullptr);
    return copy;
}

void ResourceManager::GiveBack(const std::shared_ptr<Engine::GameObject>& go) {
    if (!go || go->IsDestroyed()) return;
    // Detached first, so that a later destruction of its old parent does not take a pooled
    // instance along.
    go->transform()->SetParent(nullptr);
    if (ResourceManager* resources = Instance()) {
        resources->DeSpawnGameObject(go);
    } else {
        Engine::Destroy(go);
    }
}

// Offers the instance to the pool first and destroys it only if the pool does not take it.
// delayTime counts for that second case alone: the object is deactivated at once and destroyed
// after the delay.
void ResourceManager::DeSpawnGameObject(const std::shared_ptr<Engine::GameObject>& instance,
                                        float delayTime) {
    if (!instance || instance->IsDestroyed()) {
        Debugger::LogInfo("DeSpawnGameObject null gameobject");
        return;
    }
    if (_poolMgr && _poolMgr->Despawn(instance)) return;
    instance->SetActive(false);
    Engine::Destroy(instance, delayTime);
}

}  // namespace Kiv
