/*
 * Hands out instances of an original and takes them back for reuse, keyed by the original's
 * instance id. Spawn pops a parked instance or creates one, and records it as handed out; Despawn
 * needs that record to accept the instance, then parks or destroys it. Update drives a timed pass
 * that thins and drops stacks by the time of their last spawn. Stacks and records hold weak
 * references, so an object destroyed elsewhere just leaves a dead entry behind.
 */
#include "resources/PrefabPoolManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "resources/ResourceAssert.h"
#include "resources/ResourceManager.h"
#include "util/Format.h"

namespace Kiv {

namespace {

PrefabPoolManager* g_pool = nullptr;

// The template's own local position and scale (the root node of a template, the transform of a
// live object).
void OriginalPose(const Engine::Object& original, Engine::Vector3& position,
                  Engine::Vector3& scale) {
    if (auto* t = dynamic_cast<const Engine::Template*>(&original)) {
        // A template without nodes leaves both outputs as the caller set them, which is why Spawn
        // starts with a scale of one.
        if (!t->nodes().empty()) {
            position = t->nodes()[0].position;
            scale = t->nodes()[0].scale;
        }
    } else if (auto* go = dynamic_cast<const Engine::GameObject*>(&original)) {
        position = go->transform()->localPosition();
        scale = go->transform()->localScale();
    }
}

}  // namespace

PrefabPoolManager::PrefabPoolManager() {
    ResourceManager::RegisterTypes();
}

PrefabPoolManager::~PrefabPoolManager() {
    if (g_pool == this) g_pool = nullptr;
}

PrefabPoolManager* PrefabPoolManager::Instance() {
    return g_pool;
}

void PrefabPoolManager::Awake() {
    g_pool = this;
}

void PrefabPoolManager::OnDestroy() {
    Reset();
    if (g_pool == this) g_pool = nullptr;
}

double PrefabPoolManager::Now() const {
    return Engine::Runtime::Current().realtimeSinceStartup();
}

std::shared_ptr<Engine::GameObject> PrefabPoolManager::Instantiate(
    const std::shared_ptr<Engine::Object>& original) {
    if (!original || original->IsDestroyed()) return nullptr;
    if (auto t = std::dynamic_pointer_cast<Engine::Template>(original))
        return Engine::Instantiate(*t);
    if (auto go = std::dynamic_pointer_cast<Engine::GameObject>(original))
        return Engine::Instantiate(*go);
    return nullptr;
}

std::shared_ptr<Engine::GameObject> PrefabPoolManager::Spawn(
    const std::shared_ptr<Engine::Object>& original) {
    if (!original || original->IsDestroyed()) return nullptr;
    const int64_t key = original->GetInstanceID();
    auto& list = _assetGoPool[key];
    if (list.capacity() == 0) list.reserve(16);
    std::shared_ptr<Engine::GameObject> instance;
    // Parked instances that something else destroyed are skipped, never handed out.
    while (!instance && !list.empty()) {
        instance = list.back().lock();
        list.pop_back();
    }
    if (instance) {
        // Reuse takes local position and scale from the original again; rotation and parent are
        // not touched here.
        Engine::Vector3 position, scale{1, 1, 1};
        OriginalPose(*original, position, scale);
        instance->transform()->set_localPosition(position);
        instance->transform()->set_localScale(scale);
    } else {
        instance = Instantiate(original);
        if (!instance) return nullptr;
    }
    instance->SetActive(true);
    _go2asset[instance->GetInstanceID()] = {key, Engine::WeakRef<Engine::GameObject>(instance)};
    // Only a spawn renews this time. An instance despawned long after it was handed out can
    // therefore be dropped at the next check.
    _assetLastUseTime[key] = Now();
    return instance;
}

bool PrefabPoolManager::Despawn(const std::shared_ptr<Engine::GameObject>& instance) {
    if (!instance) return false;
    auto record = _go2asset.find(instance->GetInstanceID());
    if (record == _go2asset.end()) return false;
    const int64_t key = record->second.key;
    // With the record gone, a second Despawn of the same instance returns false, so it cannot be
    // parked twice.
    _go2asset.erase(record);
    instance->SetActive(false);
    auto list = _assetGoPool.find(key);
    // The instance is destroyed when the stack is full, when the stack was dropped after expiry,
    // or when the pool has no object to park it under.
    if (list != _assetGoPool.end() && int(list->second.size()) < _maxObjectCacheCount &&
        gameObject()) {
        instance->transform()->SetParent(transform(), true);
        list->second.emplace_back(instance);
    } else {
        Engine::Destroy(instance);
    }
    return true;
}

std::shared_ptr<Engine::GameObject> PrefabPoolManager::Clone(
    const std::shared_ptr<Engine::Object>& original) {
    return Instantiate(original);
}

void PrefabPoolManager::CheckUnusedGo() {
    const double now = Now();
    // Zero means that no check has run yet; the first call just starts the interval.
    if (_lastCheckTime == 0) {
        _lastCheckTime = now;
        return;
    }
    if (now - _lastCheckTime < _checkInterval) return;
    _lastCheckTime = now;
    std::vector<int64_t> expired;
    for (auto& [key, last] : _assetLastUseTime) {
        const double idle = now - last;
        if (idle > _maxCacheTime) {
            expired.push_back(key);
            continue;
        }
        auto list = _assetGoPool.find(key);
        if (idle > _halfCacheTime && list != _assetGoPool.end() && list->second.size() >= 2) {
            // Half is rounded down: of 5 parked entries 2 go and 3 stay, and later passes leave 2,
            // then 1. A single entry stays until the maximum time has passed.
            size_t drop = list->second.size() / 2;
            for (size_t i = 0; i < drop; ++i) {
                if (auto go = list->second.back().lock()) Engine::Destroy(go);
                list->second.pop_back();
            }
        }
    }
    // Expired keys are removed after the loop, because erasing from _assetLastUseTime while
    // walking it would invalidate the iterator in use.
    for (int64_t key : expired) {
        auto list = _assetGoPool.find(key);
        if (list != _assetGoPool.end()) {
            for (auto& weak : list->second)
                if (auto go = weak.lock()) Engine::Destroy(go);
            _assetGoPool.erase(list);
        }
        _assetLastUseTime.erase(key);
    }
    // Records of handed-out instances that were destroyed elsewhere can never come back.
    std::erase_if(_go2asset, [](const auto& entry) { return !entry.second.instance; });
}

// The keys and the hand-out records survive, so instances still in use can be parked again later.
void PrefabPoolManager::ClearCache() {
    for (auto& [key, list] : _assetGoPool) {
        for (auto& weak : list)
            if (auto go = weak.lock()) Engine::Destroy(go);
        list.clear();
    }
}

void PrefabPoolManager::Reset() {
    ClearCache();
    // Instances still handed out are forgotten, not destroyed: a later Despawn of one returns
    // false and leaves it as it is.
    _go2asset.clear();
    _assetGoPool.clear();
    _assetLastUseTime.clear();
}

void PrefabPoolManager::SetCheckInterval(float seconds) {
    ResourceAssert(seconds >= 0, Format("Invalid checkInterval value: {0}", seconds));
    _checkInterval = seconds;
}

void PrefabPoolManager::SetHalfCacheTime(float seconds) {
    ResourceAssert(seconds >= 0, Format("Invalid halfCacheTime value: {0}", seconds));
    _halfCacheTime = seconds;
}

void PrefabPoolManager::SetMaxCacheTime(float seconds) {
    ResourceAssert(seconds >= 0, Format("Invalid maxCacheTime value: {0}", seconds));
    _maxCacheTime = seconds;
}

void PrefabPoolManager::SetMaxObjectCacheCount(int count) {
    ResourceAssert(count >= 0, Format("Invalid maxPoolCacheCount value: {0}", count));
    _maxObjectCacheCount = count;
}

size_t PrefabPoolManager::ParkedCount(const std::shared_ptr<Engine::Object>& original) const {
    if (!original) return 0;
    auto list = _assetGoPool.find(original->GetInstanceID());
    if (list == _assetGoPool.end()) return 0;
    // Entries whose object was destroyed elsewhere stay in the stack until popped, so the live
    // ones are counted instead of taking the size.
    return size_t(std::count_if(list->second.begin(), list->second.end(),
                                [](const auto& w) { return bool(w); }));
}

bool PrefabPoolManager::Knows(const std::shared_ptr<Engine::Object>& original) const {
    return original && _assetLastUseTime.count(original->GetInstanceID()) > 0;
}

}  // namespace Kiv
