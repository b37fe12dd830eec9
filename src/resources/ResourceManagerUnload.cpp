// ResourceManager: bulk and deep unloads, the low-memory hook, the dependency walk, Reset and
// the bundle references held by scenes.
#include <algorithm>
#include <unordered_set>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceAssert.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "util/Util.h"

// Nested routines are made into a named local before they are awaited (see ResourceManager.cpp).

namespace Kiv {

namespace {

bool CheckPreLoad() {
    auto& f = ResourceManager::settings().checkPreLoad;
    return f ? f() : true;
}

// The runtime's full collection: memory is freed as owners let go, so only the heap's free
// pages are handed back.
void RuntimeCollect() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

// Collects the bundles behind the three preload sets and the loading scene, each with its
// dependencies; a shared dependency appears once. For an asset in bundle a that depends on b and
// c, it adds a, b and c. A preload path missing from the catalogue trips the assert.
std::set<std::string> ResourceManager::GetPreloadDepend() const {
    std::set<std::string> names;
    auto addWithDepends = [&](const std::string& bundle) {
        names.insert(bundle);
        for (auto& dep : GetAllDependBundles(bundle)) names.insert(std::move(dep));
    };
    auto addPath = [&](const std::string& path) {
        auto it = _asset2Bundle.find(path);
        ResourceAssert(it != _asset2Bundle.end(), path);
        addWithDepends(it->second);
    };
    for (const auto& [path, entry] : _needPreloadAssets) addPath(path);
    for (const auto& [path, type] : _battlePreloadAssets) addPath(path);
    for (const auto& path : _permanentPreloadAssets) addPath(path);
    if (auto scene = GetLoadSceneBundle()) addWithDepends(*scene);
    return names;
}

void ResourceManager::UnLoadAllAssetExcPreLoad() {
    const auto sceneBundle = GetLoadSceneBundle();
    const bool guarded =
        UseAssetBundle() && CheckPreLoad() &&
        (!_battlePreloadAssets.empty() || !_needPreloadAssets.empty() || sceneBundle.has_value());
    // Without a set to honour, entries are dropped by the same rule, only unguarded: every
    // dropped entry gives its bundle reference back (emptying the table without that would keep
    // those bundles counted for good, and reloading the assets would count them again).
    for (const auto& key : LoadedAssetKeys()) {
        // Looks each key up anew, since DestroyAsset on an earlier turn may have changed the
        // table; a key whose entry is gone is skipped.
        auto entry = FindLoadedAsset(key);
        if (!entry) continue;
        if (guarded) {
            const std::string& path = entry->GetPath();
            if (_needPreloadAssets.count(path) || _battlePreloadAssets.count(path) ||
                _permanentPreloadAssets.count(path))
                continue;
            if (sceneBundle && entry->GetRefBundle() &&
                entry->GetRefBundle()->GetName() == *sceneBundle)
                continue;
        }
        // Being unprotected is not enough: an entry still in use stays.
        if (entry->CheckUnused()) DestroyAsset(entry);
    }
}

// A retain count of 1 is taken as the cache's own hold, which is given back here. The table entry
// is erased only if it is this very record, so another one under the same name stays. Pass a
// pointer of your own, not a reference into _loadedAssetBundles: the erase would destroy it before
// Release uses it.
bool ResourceManager::TryReleaseBundleFromCache(const std::shared_ptr<BundleWrap>& record) {
    if (!record || record->GetRetainCount() != 1) return false;
    auto it = _loadedAssetBundles.find(record->GetName());
    if (it != _loadedAssetBundles.end() && it->second == record) _loadedAssetBundles.erase(it);
    record->Release(false, true);
    return true;
}

void ResourceManager::UnLoadAllBundleExcPreLoad() {
    if (!UseAssetBundle()) {
        auto records = _loadedAssetBundles;
        for (auto& [name, record] : records) record->Release(false, true);
        _loadedAssetBundles.clear();
        return;
    }
    const auto protectedNames = GetPreloadDepend();  // holds the loading scene's bundle too
    const bool check = CheckPreLoad();
    std::vector<std::shared_ptr<BundleWrap>> candidates;
    // Only gathers records here, since TryReleaseBundleFromCache erases from the table being
    // walked.
    for (const auto& [name, record] : _loadedAssetBundles) {
        if (check && protectedNames.count(name)) continue;
        candidates.push_back(record);
    }
    // Dependents (count 1) go first, so the bundles they hold often reach 1 within this pass.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a->GetRetainCount() < b->GetRetainCount();
    });
    // The sort used the counts from before the pass, but each record is tested again on its turn.
    // With A at 1 and B at 2, held by the cache and by A, releasing A first can bring B to 1 in
    // time for its own turn.
    for (const auto& record : candidates) TryReleaseBundleFromCache(record);
    // Forced release goes by neither the counts nor the protected names.
    if (isReleaseAllBunlde) {
        auto records = _loadedAssetBundles;
        for (auto& [name, record] : records) record->ReleaseForce(false);
        _loadedAssetBundles.clear();
    }
    CheckLoadedAssetBundleDepencies();
}

// Assets go before bundles: each dropped asset entry gives its bundle reference back, and only
// then can that bundle's count fall to 1.
void ResourceManager::UnloadAllAssets() {
    UnLoadAllAssetExcPreLoad();
    UnLoadAllBundleExcPreLoad();
}

// Script garbage goes first, so that objects held only by dead Lua values can count as unused in
// the steps after it. With isCleanLoadedAsset false, the two passes over the manager's own tables
// are left out.
void ResourceManager::DeepUnload(bool isCleanLoadedAsset) {
    Util::LuaGC();
    if (_poolMgr) _poolMgr->CheckUnusedGo();
    Engine::Resources::UnloadUnusedAssets();
    if (isCleanLoadedAsset) {
        UnLoadAllAssetExcPreLoad();
        UnLoadAllBundleExcPreLoad();
    }
    RuntimeCollect();
}

void ResourceManager::OnLowMemory() {
    const double now = Engine::Time::time();
    // A refused call leaves _lowMemoryTime alone, so a steady stream of warnings still gets one
    // pass per interval instead of pushing the next one back.
    if (now - _lowMemoryTime < kLowMemoryInterval) return;
    _lowMemoryTime = now;
    if (_poolMgr) _poolMgr->Reset();
    Engine::Resources::UnloadUnusedAssets();
    Debugger::Log("OnLowMemory{0}", float(now));
    Util::LuaGC();
    RuntimeCollect();
}

void ResourceManager::Reset() {
    UnLoadAllAssetExcPreLoad();
    UnLoadAllBundleExcPreLoad();
    ClearTables();
}

// Forgets every catalogue, cache, set and lock (what has to be released is released first).
void ResourceManager::ClearTables() {
    _asset2Bundle.clear();
    _catalogueOrder.clear();
    _loadedAssetBundles.clear();
    _loadedAssets.clear();
    _loadedAssetOrder.clear();
    _needPreloadAssets.clear();
    _preloadAsset.clear();
    _battlePreloadAssets.clear();
    _battleLoadedAssets.clear();
    _permanentPreloadAssets.clear();
    _asyncBundleLoadLock.clear();
    _asyncAssetLoadLock.clear();
    _searchPaths.clear();
    _manifest.reset();
    shaderCache().clear();
    shaderVariants.clear();
}

// Marks and sweeps: the roots are keep and each record with a direct hold, and whatever they reach
// through dependencies stays. This frees bundles that keep each other's counts up: if A and B
// depend on each other and no root reaches them, both are released by force.
void ResourceManager::ReleaseCacheBundlesByCircleDetect(
    const std::vector<std::shared_ptr<BundleWrap>>& keep) {
    std::vector<std::shared_ptr<BundleWrap>> queue(keep.begin(), keep.end());
    for (const auto& [name, record] : _loadedAssetBundles)
        if (record->GetDirectRetainCount() > 0) queue.push_back(record);
    std::unordered_set<const BundleWrap*> kept;
    // Goes by index and copies the pointer, because push_back below may reallocate the queue. The
    // insert test ends the walk around a ring.
    for (size_t i = 0; i < queue.size(); ++i) {
        const auto record = queue[i];
        if (!record || !kept.insert(record.get()).second) continue;
        for (const auto& dep : record->GetDependBundles())
            if (!kept.count(dep.get())) queue.push_back(dep);
    }
    std::vector<std::string> released;
    for (const auto& [name, record] : _loadedAssetBundles) {
        if (kept.count(record.get())) continue;
        released.push_back(name);
        record->ReleaseForce(true);
    }
    // Erased after the loop, since removing entries inside it would invalidate its iterator.
    for (const auto& name : released) _loadedAssetBundles.erase(name);
}

void ResourceManager::LoadSceneAsset(const std::string& rawPath) {
    if (!UseAssetBundle()) return;
    const std::string path = Lower(rawPath);
    auto it = _asset2Bundle.find(path);
    ResourceAssert(it != _asset2Bundle.end(), Format("asset not exist: {0}", path));
    // This hold belongs to the scene; UnloadSceneAsset gives it back with Release(true, false), so
    // each load needs one unload.
    GetOrLoadAssetBundleWithDepend(it->second)->Retain(true);
}

Engine::Routine ResourceManager::LoadSceneAssetAsync(std::string rawPath) {
    if (!UseAssetBundle()) co_return;
    const std::string path = Lower(rawPath);
    auto it = _asset2Bundle.find(path);
    ResourceAssert(it != _asset2Bundle.end(), Format("asset not exist: {0}", path));
    std::shared_ptr<BundleWrap> record;
    auto load = GetOrLoadAssetBundleWithDependAsync(
        it->second, [&](std::shared_ptr<BundleWrap> r) { record = std::move(r); });
    co_await std::move(load);
    // A failed load leaves record null, and then no hold is taken.
    if (record) record->Retain(true);
}

void ResourceManager::UnloadSceneAsset(const std::string& rawPath) {
    if (!UseAssetBundle()) return;
    const std::string path = Lower(rawPath);
    auto it = _asset2Bundle.find(path);
    ResourceAssert(it != _asset2Bundle.end(), path);
    const std::string& name = it->second;
    Debugger::Log("LoadedAssetBundles count:{0}", int(_loadedAssetBundles.size()));
    auto record = CachedBundle(name);
    ResourceAssert(record != nullptr, Format("bundle name is not exist:{0}", name));
    // Gives back the scene's hold, then drops the bundle if only the cache's is left: a count of 2
    // falls to 1 and the record goes, while 3 falls to 2 and it stays.
    record->Release(true, false);
    TryReleaseBundleFromCache(record);
}

}  // namespace Kiv
