#pragma once
// The component through which every asset of the game is found and loaded: the catalogue
// (asset path to bundle), the bundle files in the search folders past their prefix, the
// dependency manifest, the bundle cache with its reference counts, the asset cache with its
// periodic unused pass, and the spawn, despawn and raw-asset operations with the object pool.
// Everything runs on the main thread; asynchronous work is routines hosted by this component.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Shader.h"
#include "engine/assets/ShaderVariantCollection.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/core/Routine.h"
#include "resources/ABList.h"
#include "resources/AssetWrap.h"
#include "resources/BundleWrap.h"
#include "util/Util.h"

namespace Kiv {

class PrefabPoolManager;

class ResourceManager : public Engine::Behaviour {
public:
    using AssetCallback = std::function<void(std::shared_ptr<Engine::Object>)>;
    using BundleCallback = std::function<void(std::shared_ptr<BundleWrap>)>;
    using RawBundleCallback = std::function<void(std::shared_ptr<Engine::AssetBundle>)>;

    static constexpr bool DEFAULT_CACHE_OBJECT = false;
    static constexpr const char* kManifestFileName = "asset_bundle";
    static constexpr const char* kManifestAssetName = "AssetBundleManifest";
    static constexpr const char* DefaultShaderBundleName = "shaders_assetbundle";

    // Switches of the build (the client's Const), read at each use; until the frame layer fills
    // them in: bundles on, prefixed bundles, no extra diagnostics, preload checks on.
    struct Settings {
        std::function<bool()> useAssetBundle;
        std::function<bool()> assetBundleEncry;
        std::function<bool()> tempDebug;
        std::function<bool()> checkPreLoad;
        std::function<bool()> isSplitPackage;              // Util.isSplitPackage; false
        std::function<std::string()> appLanguageName;      // GetAppLanguage's name; "English"
        std::function<std::string()> persistentDataPath;   // Application's, by default
        std::function<std::string()> streamingAssetsPath;  // Application's, by default
        // The target scene path while the scene loader is loading one, else empty.
        std::function<std::string()> loadingScenePath;
        std::function<bool()> highQuality;  // GlobalSettings' high-quality flag; true
    };
    static Settings& settings();

    ResourceManager();
    ~ResourceManager() override;
    // Registers the resource components (this one, the pool, the tracker and the template
    // components) with the TypeRegistry; done once, before any template can name them.
    static void RegisterTypes();

    // The live instance (ioo.resourceManager holds the same one); null when there is none.
    static ResourceManager* Instance();

    // ---- shader cache (static, one per process) -----------------------------------------
    static std::map<std::string, std::shared_ptr<Engine::Shader>>& shaderCache();
    std::vector<std::shared_ptr<Engine::ShaderVariantCollection>> shaderVariants;

    // ---- catalogue and bundles ----------------------------------------------------------
    std::string kStreamingAssetsPath;
    bool isPreload = false;
    bool isReleaseAllBunlde = false;
    ABList localABList;
    std::string localVersionPath;

    void AddSearchPath(const std::string& folder);
    Engine::Routine Initialize();
    bool isFinish() const { return _isFinish; }
    std::shared_ptr<Engine::AssetBundleManifest> LoadManifest();
    std::vector<std::string> GetAllDependBundles(const std::string& name) const;
    std::vector<std::string> GetDirectDependBundles(const std::string& name) const;
    std::string GetI18BundleName(const std::string& name) const;
    std::string GetBundleSearchPath(const std::string& name) const;
    std::shared_ptr<Engine::AssetBundle> LoadRawAssetBundle(const std::string& name);
    Engine::Routine LoadRawAssetBundleAsync(std::string name, RawBundleCallback callback);
    std::shared_ptr<BundleWrap> GetOrLoadAssetBundle(const std::string& name);
    std::shared_ptr<BundleWrap> GetOrLoadAssetBundleWithDepend(const std::string& name);
    // Without a callback the routine only loads.
    Engine::Routine GetOrLoadAssetBundleAsync(std::string name, BundleCallback callback = {});
    Engine::Routine GetOrLoadAssetBundleWithDependAsync(std::string name,
                                                        BundleCallback callback = {});
    void LockAsyncLoadBundle(const std::string& name);
    void UnLockAsyncLoadBundle(const std::string& name);
    bool IsAsyncBundleLock(const std::string& name) const;
    int GetLoadingBundlesCount() const { return int(_asyncBundleLoadLock.size()); }
    std::vector<std::string> CheckAssetBundle(const std::string& name) const;
    void CheckLoadedAssetBundleDepencies();
    void StartPreloadAssetBundleAsyncByList(std::vector<std::string> names);
    void StopPreloadAssetBundleAsyncByList() { isPreload = false; }
    int64_t GetAssetBundleSize(const std::string& name) const;
    std::string GetLocalVersionPath();
    bool HasAsset(const std::string& path) const;

    // The catalogue read from its file text (Initialize does this); asserts "数据格式有误" when
    // the text decodes to no list.
    void SetCatalogueFromText(const std::string& text);

    // ---- asset cache ----------------------------------------------------------------------
    std::shared_ptr<Engine::Object> LoadAsset(const std::string& path,
                                              const Engine::AssetType& type);
    Engine::Routine LoadAssetAsync(std::string path, const Engine::AssetType& type,
                                   AssetCallback callback);
    bool IsAsyncAssetLock(const std::string& key) const {
        return _asyncAssetLoadLock.count(key) > 0;
    }
    void LockAsyncLoadAsset(const std::string& key) { _asyncAssetLoadLock.insert(key); }
    void UnLockAsyncLoadAsset(const std::string& key) { _asyncAssetLoadLock.erase(key); }
    int GetLoadingAssetsCount() const { return int(_asyncAssetLoadLock.size()); }
    void SetMaxAsyncLoadAssetNum(int count);
    int maxAsyncLoadAssetNum() const { return _maxAsyncLoadAssetNum; }
    int curAsyncLoadAssetNum() const { return _curAsyncLoadAssetNum; }
    void CheckGetAssetType(const std::string&, const Engine::AssetType&) {}
    void DestroyAsset(const std::shared_ptr<AssetWrap>& entry);
    void CheckUnusedAssets(bool limit);
    void SetCheckUnuseAssets(bool on) { _checkUnuseAssets = on; }
    bool checkUnuseAssets() const { return _checkUnuseAssets; }
    std::optional<std::string> GetLoadSceneBundle() const;
    void DumpAsset() const;

    // ---- shaders and raw assets -------------------------------------------------------------
    void PreLoadAllShaders(const std::string& shaderBundle, bool warmupVariantCollections);
    static std::shared_ptr<Engine::Shader> FindShader(const std::string& name);
    std::shared_ptr<Engine::Object> SpawnRawResources(const std::string& path,
                                                      const Engine::AssetType& type);
    std::shared_ptr<Engine::Object> SpawnRawResources(const std::string& path);
    void DespawnRawResources(const std::shared_ptr<Engine::Object>&) {}

    // ---- spawning (ResourceManagerSpawn.cpp) ------------------------------------------------
    using GameObjectCallback = std::function<void(std::shared_ptr<Engine::GameObject>)>;
    // An object array whose only element is the instance.
    using ObjectsCallback = Util::VoidDelegateXArgs;

    std::shared_ptr<Engine::GameObject> SpawnGameObject(const std::string& path,
                                                        bool isCache = DEFAULT_CACHE_OBJECT);
    std::shared_ptr<Engine::GameObject> SpawnGameObject(const std::string& path,
                                                        const Engine::Vector3& position,
                                                        const Engine::Quaternion& rotation,
                                                        bool isCache = DEFAULT_CACHE_OBJECT);
    // The callback runs one frame after the request at the earliest.
    Engine::Coroutine SpawnGameObjectAsync(const std::string& path, GameObjectCallback callback);
    Engine::Coroutine SpawnGameObjectAsync(const std::string& path, bool isCache,
                                           GameObjectCallback callback);
    Engine::Coroutine SpawnGameObjectAsync(const std::string& path, const Engine::Vector3& position,
                                           const Engine::Quaternion& rotation,
                                           GameObjectCallback callback);
    Engine::Coroutine SpawnGameObjectAsync(const std::string& path, const Engine::Vector3& position,
                                           const Engine::Quaternion& rotation, bool isCache,
                                           GameObjectCallback callback);
    Engine::Coroutine SpawnGameObjectAsyncLua(const std::string& path, ObjectsCallback callback);
    Engine::Coroutine SpawnGameObjectAsyncLua(const std::string& path, bool isCache,
                                              ObjectsCallback callback);
    std::shared_ptr<Engine::GameObject> SpawnUIGameObject(const std::string& path);
    std::shared_ptr<Engine::GameObject> SpawnGameObjectForNoBundle(const std::string& path);
    std::shared_ptr<Engine::GameObject> CloneInternalPrefab(
        const std::shared_ptr<Engine::GameObject>& owner,
        const std::shared_ptr<Engine::Object>& origin, const Engine::Vector3& position,
        const Engine::Quaternion& rotation);
    void DeSpawnGameObject(const std::shared_ptr<Engine::GameObject>& instance,
                           float delayTime = 0.3f);
    // A spawned part back to its pool, off its parent; destroyed when no resource manager runs.
    static void GiveBack(const std::shared_ptr<Engine::GameObject>& go);

    // Every text component of the object and its children, inactive ones included, gets its
    // text trimmed and translated.
    static void TranslateTexts(Engine::GameObject& root);

    // ---- preload sets (ResourceManagerPreload.cpp) -----------------------------------------
    // The scene set: lower-case path to (type, instance count); counts add up for templates.
    void AddPreloadAsset(const std::string& path, const Engine::AssetType& type, int count = 1);
    void PreloadOne();
    Engine::Routine PreloadOneAsync();
    // Waits for the battle set, then loads the whole scene set, 10 starts per frame; the
    // entries stay in the set until ClearPreload.
    Engine::Routine PreloadAsync();
    void ClearPreload();
    int GetTotalPreloadAssetCnt() const { return int(_needPreloadAssets.size()); }
    int GetLoadPreloadAssetCnt() const { return _preloadAssetCount; }
    // The battle set: the first type given for a path wins.
    void AddBattlePreloadAsset(const std::string& path, const Engine::AssetType& type);
    void StartBattlePreload();
    Engine::Routine PreloadBattleAsync();
    void ClearBattlePreload();
    int GetTotalBattlePreloadAssetCount() const { return int(_battlePreloadAssets.size()); }
    int GetLoadBattlePreloadAssetCount() const { return _battlePreloadAssetCount; }
    // True once every entry of the battle set has finished loading (an empty set included).
    bool IsBattlePreloadDone() const;
    void AddPermanentPreloadAsset(const std::string& path);
    // Spawns and gives back `count` instances, leaving the template cached and warm.
    void PreSpawnGameObject(const std::string& path, const std::shared_ptr<Engine::Object>& templ,
                            int count);
    static constexpr int kPreloadStartsPerFrame = 10;
    static constexpr int kBattlePreloadStartsPerFrame = 20;

    // ---- bulk unloads, scene bundles (ResourceManagerUnload.cpp) ----------------------------
    void UnLoadAllAssetExcPreLoad();
    void UnLoadAllBundleExcPreLoad();
    void UnloadAllAssets();
    void DeepUnload(bool isCleanLoadedAsset);
    void Reset();
    bool TryReleaseBundleFromCache(const std::shared_ptr<BundleWrap>& record);
    void ReleaseCacheBundlesByCircleDetect(const std::vector<std::shared_ptr<BundleWrap>>& keep);
    // Bundles that no bulk unload may release: those of every protected path and of the scene
    // being loaded, with all their dependencies.
    std::set<std::string> GetPreloadDepend() const;
    void LoadSceneAsset(const std::string& path);
    Engine::Routine LoadSceneAssetAsync(std::string path);
    void UnloadSceneAsset(const std::string& path);
    // The engine's low-memory notification: at most once a minute of game time.
    void OnLowMemory();
    static constexpr float kLowMemoryInterval = 60;

    // ---- tables (the preload sets and the bulk unloads work on them too) --------------------
    const std::unordered_map<std::string, std::string>& asset2Bundle() const {
        return _asset2Bundle;
    }
    const std::vector<std::pair<std::string, std::string>>& catalogueOrder() const {
        return _catalogueOrder;
    }
    std::map<std::string, std::shared_ptr<BundleWrap>>& loadedAssetBundles() {
        return _loadedAssetBundles;
    }
    // The asset cache's keys in insertion order (a snapshot).
    std::vector<std::string> LoadedAssetKeys() const;
    size_t LoadedAssetCount() const { return _loadedAssets.size(); }
    std::shared_ptr<AssetWrap> FindLoadedAsset(const std::string& key) const;
    std::map<std::string, std::pair<const Engine::AssetType*, int>>& needPreloadAssets() {
        return _needPreloadAssets;
    }
    std::map<std::string, std::shared_ptr<Engine::Object>>& preloadAsset() { return _preloadAsset; }
    const std::map<std::string, const Engine::AssetType*>& battlePreloadAssets() const {
        return _battlePreloadAssets;
    }
    const std::vector<std::shared_ptr<Engine::Object>>& battleLoadedAssets() const {
        return _battleLoadedAssets;
    }
    const std::set<std::string>& permanentPreloadAssets() const { return _permanentPreloadAssets; }
    const std::vector<std::string>& searchPaths() const { return _searchPaths; }
    const std::shared_ptr<Engine::AssetBundleManifest>& manifest() const { return _manifest; }
    PrefabPoolManager* poolManager() const { return _poolMgr.get(); }
    void SetPoolManager(const std::shared_ptr<PrefabPoolManager>& pool) { _poolMgr = pool; }

    static std::string Lower(const std::string& text);
    static std::string TypePathKey(const std::string& path, const Engine::AssetType& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ClearTables();
    bool UseAssetBundle() const;
    std::string JoinPath(const std::string& a, const std::string& b) const;
    std::shared_ptr<BundleWrap> CachedBundle(const std::string& name) const;
    void AddLoadedAsset(const std::string& key, std::shared_ptr<AssetWrap> entry);
    void RemoveLoadedAsset(const std::string& key);
    Engine::Routine PreloadBundleList(std::vector<std::string> names);
    Engine::Routine LoadLocalVersionFile();
    Engine::Routine CheckUnusedLoop();
    std::shared_ptr<Engine::GameObject> GetGameObjectByPath(const std::string& path, bool isCache);
    std::shared_ptr<Engine::GameObject> MakeInstance(
        const std::shared_ptr<Engine::Object>& original, bool isCache, const std::string& path);
    static void _AddGameObjectTracker(Engine::GameObject& instance,
                                      const std::shared_ptr<Engine::Object>& original);
    Engine::Routine SpawnAsyncRoutine(std::string path, bool isCache, GameObjectCallback callback);
    Engine::Routine SpawnAsyncPoseRoutine(std::string path, Engine::Vector3 position,
                                          Engine::Quaternion rotation, bool isCache,
                                          GameObjectCallback callback);

    std::unordered_map<std::string, std::string> _asset2Bundle;
    std::vector<std::pair<std::string, std::string>> _catalogueOrder;
    std::map<std::string, std::shared_ptr<BundleWrap>> _loadedAssetBundles;
    // The asset cache, kept in insertion order (the unused pass walks it in that order).
    struct CacheSlot {
        std::shared_ptr<AssetWrap> entry;
        std::list<std::string>::iterator order;
    };
    std::unordered_map<std::string, CacheSlot> _loadedAssets;
    std::list<std::string> _loadedAssetOrder;
    std::map<std::string, std::pair<const Engine::AssetType*, int>> _needPreloadAssets;
    std::map<std::string, std::shared_ptr<Engine::Object>> _preloadAsset;
    int _preloadAssetCount = 0;
    std::map<std::string, const Engine::AssetType*> _battlePreloadAssets;
    std::vector<std::shared_ptr<Engine::Object>> _battleLoadedAssets;
    int _battlePreloadAssetCount = 0;
    std::set<std::string> _permanentPreloadAssets;
    double _lowMemoryTime = 0;
    int _lowMemoryListener = 0;
    int _sceneProvider = 0;
    int _curAsyncLoadAssetNum = 0;
    int _maxAsyncLoadAssetNum = 150;
    std::map<std::string, int> _asyncBundleLoadLock;
    std::set<std::string> _asyncAssetLoadLock;
    std::shared_ptr<PrefabPoolManager> _poolMgr;
    std::shared_ptr<Engine::AssetBundleManifest> _manifest;
    std::vector<std::string> _searchPaths;
    bool _isFinish = false;
    bool _checkUnuseAssets = true;
};

}  // namespace Kiv
