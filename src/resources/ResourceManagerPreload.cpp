// ResourceManager: the scene, battle and permanent preload sets and their loaders.
#include <memory>
#include <utility>
#include <vector>

#include "resources/ResourceAssert.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"

// Nested routines are made into a named local before they are awaited (see ResourceManager.cpp).

namespace Kiv {

namespace {

bool IsTemplateType(const Engine::AssetType& type) {
    return &type == &Engine::AssetTypes::GameObject();
}

}  // namespace

void ResourceManager::AddPreloadAsset(const std::string& rawPath, const Engine::AssetType& type,
                                      int count) {
    const std::string path = Lower(rawPath);
    const bool templ = IsTemplateType(type);
    auto it = _needPreloadAssets.find(path);
    if (it != _needPreloadAssets.end()) {
        it->second = {&type, templ ? it->second.second + count : 1};
        return;
    }
    _needPreloadAssets.emplace(path, std::make_pair(&type, templ ? count : 1));
}

void ResourceManager::ClearPreload() {
    _needPreloadAssets.clear();
    _preloadAsset.clear();
    _preloadAssetCount = 0;
}

void ResourceManager::PreSpawnGameObject(const std::string& path,
                                         const std::shared_ptr<Engine::Object>&, int count) {
    if (count <= 0) return;
    std::vector<std::shared_ptr<Engine::GameObject>> instances;
    instances.reserve(size_t(count));
    for (int i = 0; i < count; ++i) instances.push_back(GetGameObjectByPath(path, false));
    for (auto& instance : instances) DeSpawnGameObject(instance, 0);
}

// Step 4 of a preload: templates are warmed, other assets kept for SpawnRawResources (the first
// one stored under a key stays).
static void StorePreloaded(ResourceManager& rm, const std::string& path,
                           const Engine::AssetType& type, int count,
                           const std::shared_ptr<Engine::Object>& asset) {
    if (IsTemplateType(type)) {
        rm.PreSpawnGameObject(path, asset, count);
        return;
    }
    rm.preloadAsset().emplace(ResourceManager::TypePathKey(path, type), asset);
}

void ResourceManager::PreloadOne() {
    if (_needPreloadAssets.empty()) return;
    auto first = _needPreloadAssets.begin();
    const std::string path = first->first;
    const Engine::AssetType& type = *first->second.first;
    const int count = first->second.second;
    auto asset = LoadAsset(path, type);
    StorePreloaded(*this, path, type, count, asset);
    ++_preloadAssetCount;
    _needPreloadAssets.erase(path);
}

Engine::Routine ResourceManager::PreloadOneAsync() {
    if (_needPreloadAssets.empty()) co_return;
    auto first = _needPreloadAssets.begin();
    const std::string path = first->first;
    const Engine::AssetType* type = first->second.first;
    const int count = first->second.second;
    std::shared_ptr<Engine::Object> asset;
    bool delivered = false;
    auto load = LoadAssetAsync(path, *type, [&](std::shared_ptr<Engine::Object> a) {
        asset = std::move(a);
        delivered = true;
    });
    co_await std::move(load);
    // A failed load is counted as finished (and stores nothing), so that nothing waits on it.
    if (asset)
        StorePreloaded(*this, path, *type, count, asset);
    else if (delivered)
        Debugger::LogWarning("preload failed: {0}", path);
    ++_preloadAssetCount;
    _needPreloadAssets.erase(path);
}

Engine::Routine ResourceManager::PreloadAsync() {
    while (!IsBattlePreloadDone()) co_await Engine::NextFrame{};
    // The set may change while its loads run; this run loads the entries present now.
    const std::vector<std::pair<std::string, std::pair<const Engine::AssetType*, int>>> entries(
        _needPreloadAssets.begin(), _needPreloadAssets.end());
    // This run waits on its own completions: the shared counter is only reset by ClearPreload,
    // so a second run without it would otherwise never see the counter equal the total.
    auto finished = std::make_shared<int>(0);
    int started = 0;
    for (const auto& [path, entry] : entries) {
        const Engine::AssetType* type = entry.first;
        const int count = entry.second;
        StartCoroutine(LoadAssetAsync(
            path, *type, [this, finished, path, type, count](std::shared_ptr<Engine::Object> a) {
                ++*finished;
                ++_preloadAssetCount;
                if (!a) {
                    Debugger::LogWarning("preload failed: {0}", path);
                    return;
                }
                StorePreloaded(*this, path, *type, count, a);
            }));
        if (++started % kPreloadStartsPerFrame == 0) co_await Engine::NextFrame{};
    }
    while (*finished < started) co_await Engine::NextFrame{};
}

void ResourceManager::AddBattlePreloadAsset(const std::string& path,
                                            const Engine::AssetType& type) {
    _battlePreloadAssets.emplace(Lower(path), &type);
}

void ResourceManager::StartBattlePreload() {
    StartCoroutine(PreloadBattleAsync());
}

Engine::Routine ResourceManager::PreloadBattleAsync() {
    const std::vector<std::pair<std::string, const Engine::AssetType*>> entries(
        _battlePreloadAssets.begin(), _battlePreloadAssets.end());
    auto finished = std::make_shared<int>(0);
    int started = 0;
    for (const auto& [path, type] : entries) {
        StartCoroutine(
            LoadAssetAsync(path, *type, [this, finished, path](std::shared_ptr<Engine::Object> a) {
                ++*finished;
                ++_battlePreloadAssetCount;
                if (a)
                    _battleLoadedAssets.push_back(std::move(a));
                else
                    Debugger::LogWarning("battle preload failed: {0}", path);
            }));
        if (++started % kBattlePreloadStartsPerFrame == 0) co_await Engine::NextFrame{};
    }
    while (*finished < started) co_await Engine::NextFrame{};
}

void ResourceManager::ClearBattlePreload() {
    _battlePreloadAssetCount = 0;
    _battlePreloadAssets.clear();
    _battleLoadedAssets.clear();
}

bool ResourceManager::IsBattlePreloadDone() const {
    // At least (not exactly) the total: a set started twice must not hold every switch for good.
    return _battlePreloadAssetCount >= int(_battlePreloadAssets.size());
}

void ResourceManager::AddPermanentPreloadAsset(const std::string& path) {
    _permanentPreloadAssets.insert(Lower(path));
}

}  // namespace Kiv
