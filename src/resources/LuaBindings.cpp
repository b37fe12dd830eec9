// The Lua face of the resources folder: the resource manager and the object pool.
#include <lua.hpp>

#include <optional>
#include <stdexcept>

#include "engine/assets/AssetType.h"
#include "engine/assets/LuaAssetTypeArg.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaClassInfo.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "resources/UtilResource.h"
#include "engine/anim/Animator.h"
#include "util/Util.h"

namespace {

using Kiv::PrefabPoolManager;
using Kiv::ResourceManager;

const Engine::AssetType& TypeArg(lua_State* L, int idx) {
    return Engine::LuaAssetTypeArg(L, idx);
}

// Raw methods receive the bare Lua state, so they fetch the manager themselves from stack slot 1,
// and their script arguments start at slot 2. A null pointer becomes an exception here, before a
// reference is formed from it.
ResourceManager& Self(lua_State* L) {
    auto arg = Engine::LuaStack<ResourceManager*>::Get(L, 1);
    if (!arg.ptr) throw std::invalid_argument("ResourceManager expected");
    return *arg.ptr;
}

// The returned 1 is the number of results Lua takes from the stack, which lets a raw method end
// with "return Push(...)". A null object still counts as one result.
int Push(lua_State* L, const std::shared_ptr<Engine::Object>& o) {
    Engine::LuaStack<std::shared_ptr<Engine::Object>>::Push(L, o);
    return 1;
}

}  // namespace

// Three binding styles are mixed here. Member functions with one plain form are bound by address.
// Lambdas pick one form of a call, since a member function's address carries no default arguments
// and is ambiguous for an overloaded name. Raw methods read the stack by hand where an argument is
// an asset type, may be left out or needs its own check.
KIV_LUA_BINDINGS(resources) {
    using Engine::LuaClass;
    using Engine::Quaternion;
    using Engine::Vector3;
    using GoPtr = std::shared_ptr<Engine::GameObject>;
    using GoCallback = std::function<void(GoPtr)>;
    ResourceManager::RegisterTypes();

    // Methods that return a routine are wrapped so that the manager starts it, because creating a
    // routine does not hand it to a scheduler. Lua gets no handle from these calls. Names
    // registered several times differ in argument count: SpawnGameObject takes 1, 2, 3 or 4
    // arguments after the manager, and SpawnGameObjectAsync 2, 3, 4 or 5. A new form with a count
    // already in use would lose that distinction.
    LuaClass<ResourceManager>(lua, "Kiv.ResourceManager")
        .Base<Engine::Behaviour>()
        .StaticProperty("Instance", [] { return ResourceManager::Instance(); })
        // catalogue and bundles
        .Method("AddSearchPath", &ResourceManager::AddSearchPath)
        .Method("Initialize", [](ResourceManager& rm) { rm.StartCoroutine(rm.Initialize()); })
        .Property("isFinish", &ResourceManager::isFinish)
        .Method("LoadManifest", &ResourceManager::LoadManifest)
        .Method("GetLoadingBundlesCount", &ResourceManager::GetLoadingBundlesCount)
        .Method("GetAssetBundleSize", &ResourceManager::GetAssetBundleSize)
        .Method("HasAsset", &ResourceManager::HasAsset)
        .Method("StartPreloadAssetBundleAsyncByList",
                &ResourceManager::StartPreloadAssetBundleAsyncByList)
        .Method("StopPreloadAssetBundleAsyncByList",
                &ResourceManager::StopPreloadAssetBundleAsyncByList)
        .Property("isPreload", &ResourceManager::isPreload)
        .Property("isReleaseAllBunlde", &ResourceManager::isReleaseAllBunlde)
        // asset cache
        .Method("CheckUnusedAssets", &ResourceManager::CheckUnusedAssets)
        .Method("SetCheckUnuseAssets", &ResourceManager::SetCheckUnuseAssets)
        .Property("checkUnuseAssets", &ResourceManager::checkUnuseAssets,
                  &ResourceManager::SetCheckUnuseAssets)
        .Alias("_checkUnuseAssets", "checkUnuseAssets")
        .Method("SetMaxAsyncLoadAssetNum", &ResourceManager::SetMaxAsyncLoadAssetNum)
        .Method("GetLoadingAssetsCount", &ResourceManager::GetLoadingAssetsCount)
        .Method("IsAsyncAssetLock", &ResourceManager::IsAsyncAssetLock)
        .Method("DumpAsset", &ResourceManager::DumpAsset)
        .RawMethod("LoadAsset",
                   [](lua_State* L) {
                       std::string path = Engine::LuaStack<std::string>::Get(L, 2);
                       // Slot 3 holds the asset type. The manager is resolved before the type is
                       // read, because the object expression of a call is evaluated ahead of its
                       // arguments.
                       return Push(L, Self(L).LoadAsset(path, TypeArg(L, 3)));
                   })
        // raw assets, shaders
        .RawMethod("SpawnRawResources",
                   [](lua_State* L) {
                       std::string path = Engine::LuaStack<std::string>::Get(L, 2);
                       // A missing type and an explicit nil are treated alike: both pick the form
                       // without a type and leave the choice to the manager. The test has to come
                       // before TypeArg, which would otherwise be asked to read an empty slot.
                       if (lua_isnoneornil(L, 3)) return Push(L, Self(L).SpawnRawResources(path));
                       return Push(L, Self(L).SpawnRawResources(path, TypeArg(L, 3)));
                   })
        .Method("DespawnRawResources", &ResourceManager::DespawnRawResources)
        .StaticMethod("FindShader", &ResourceManager::FindShader)
        // spawning
        .Method("SpawnGameObject",
                [](ResourceManager& rm, const std::string& p) { return rm.SpawnGameObject(p); })
        .Method("SpawnGameObject", [](ResourceManager& rm, const std::string& p,
                                      bool isCache) { return rm.SpawnGameObject(p, isCache); })
        .Method("SpawnGameObject",
                [](ResourceManager& rm, const std::string& p, const Vector3& pos,
                   const Quaternion& rot) { return rm.SpawnGameObject(p, pos, rot); })
        .Method(
            "SpawnGameObject",
            [](ResourceManager& rm, const std::string& p, const Vector3& pos, const Quaternion& rot,
               bool isCache) { return rm.SpawnGameObject(p, pos, rot, isCache); })
        .Method("SpawnGameObjectAsync",
                [](ResourceManager& rm, const std::string& p, GoCallback cb) {
                    // The callback arrives by value and is moved on, so the wrapped Lua function
                    // is not copied once more on its way to the manager.
                    rm.SpawnGameObjectAsync(p, std::move(cb));
                })
        .Method("SpawnGameObjectAsync",
                [](ResourceManager& rm, const std::string& p, bool isCache, GoCallback cb) {
                    // The callback stays the last argument in each asynchronous form; isCache goes
                    // in front of it rather than after it.
                    rm.SpawnGameObjectAsync(p, isCache, std::move(cb));
                })
        .Method(
            "SpawnGameObjectAsync",
            [](ResourceManager& rm, const std::string& p, const Vector3& pos, const Quaternion& rot,
               GoCallback cb) { rm.SpawnGameObjectAsync(p, pos, rot, std::move(cb)); })
        .Method("SpawnGameObjectAsync",
                [](ResourceManager& rm, const std::string& p, const Vector3& pos,
                   const Quaternion& rot, bool isCache,
                   GoCallback cb) { rm.SpawnGameObjectAsync(p, pos, rot, isCache, std::move(cb)); })
        // The object array of one element reaches the Lua function as its one argument.
        .Method("SpawnGameObjectAsyncLua",
                [](ResourceManager& rm, const std::string& p, GoCallback cb) {
                    // Forwards to the same C++ call as SpawnGameObjectAsync with a path and a
                    // callback, so both names behave alike and a change to that call reaches both.
                    rm.SpawnGameObjectAsync(p, std::move(cb));
                })
        .Method("SpawnGameObjectAsyncLua",
                [](ResourceManager& rm, const std::string& p, bool isCache, GoCallback cb) {
                    // Under this name there are just the forms with and without isCache; a script
                    // that needs a position and rotation uses SpawnGameObjectAsync.
                    rm.SpawnGameObjectAsync(p, isCache, std::move(cb));
                })
        .Method("SpawnUIGameObject", &ResourceManager::SpawnUIGameObject)
        .Method("SpawnGameObjectForNoBundle", &ResourceManager::SpawnGameObjectForNoBundle)
        .Method(
            "CloneInternalPrefab",
            [](ResourceManager& rm, GoPtr owner, GoPtr origin, const Vector3& pos,
               const Quaternion& rot) { return rm.CloneInternalPrefab(owner, origin, pos, rot); })
        .Method("DeSpawnGameObject",
                [](ResourceManager& rm, GoPtr go) { rm.DeSpawnGameObject(go); })
        .Method("DeSpawnGameObject",
                [](ResourceManager& rm, GoPtr go, float delay) { rm.DeSpawnGameObject(go, delay); })
        // preload sets
        .RawMethod("AddPreloadAsset",
                   [](lua_State* L) {
                       // The stack holds the manager in slot 1, the path in 2, the type in 3 and
                       // the optional count in 4.
                       std::string path = Engine::LuaStack<std::string>::Get(L, 2);
                       // A missing or nil count means one: (path, type) and (path, type, nil) both
                       // add 1, while (path, type, 3) adds 3. Zero and negative numbers are passed
                       // on unchanged, as this line replaces nothing but an absent value.
                       int count = lua_isnoneornil(L, 4) ? 1 : Engine::LuaStack<int>::Get(L, 4);
                       Self(L).AddPreloadAsset(path, TypeArg(L, 3), count);
                       // Zero results: the script gets nothing back. A raw method must return the
                       // number of values it pushed, so adding a result means changing this number
                       // too.
                       return 0;
                   })
        .Method("PreloadOne", &ResourceManager::PreloadOne)
        .Method("PreloadOneAsync",
                [](ResourceManager& rm) { rm.StartCoroutine(rm.PreloadOneAsync()); })
        .Method("PreloadAsync", [](ResourceManager& rm) { rm.StartCoroutine(rm.PreloadAsync()); })
        .Method("ClearPreload", &ResourceManager::ClearPreload)
        .Method("GetTotalPreloadAssetCnt", &ResourceManager::GetTotalPreloadAssetCnt)
        .Method("GetLoadPreloadAssetCnt", &ResourceManager::GetLoadPreloadAssetCnt)
        .RawMethod("AddBattlePreloadAsset",
                   [](lua_State* L) {
                       std::string path = Engine::LuaStack<std::string>::Get(L, 2);
                       // Unlike AddPreloadAsset, the battle set takes no count, and a fourth slot
                       // is not read.
                       Self(L).AddBattlePreloadAsset(path, TypeArg(L, 3));
                       return 0;
                   })
        .Method("StartBattlePreload", &ResourceManager::StartBattlePreload)
        .Method("PreloadBattleAsync",
                [](ResourceManager& rm) { rm.StartCoroutine(rm.PreloadBattleAsync()); })
        .Method("ClearBattlePreload", &ResourceManager::ClearBattlePreload)
        .Method("GetTotalBattlePreloadAssetCount",
                &ResourceManager::GetTotalBattlePreloadAssetCount)
        .Method("GetLoadBattlePreloadAssetCount", &ResourceManager::GetLoadBattlePreloadAssetCount)
        .Method("AddPermanentPreloadAsset", &ResourceManager::AddPermanentPreloadAsset)
        // bulk unloads, scene bundles, shaders
        .Method("UnloadAllAssets", &ResourceManager::UnloadAllAssets)
        .Method("Reset", &ResourceManager::Reset)
        .Method("DeepUnload", &ResourceManager::DeepUnload)
        // Bundle records stay inside the client: Lua names them.
        .Method("TryReleaseBundleFromCache",
                [](ResourceManager& rm, const std::string& name) {
                    // Uses find because it leaves the cache unchanged for an unknown name, where
                    // operator[] on a map would add an empty record.
                    auto it = rm.loadedAssetBundles().find(name);
                    // The short circuit keeps the end iterator from being dereferenced. A name
                    // that is not loaded therefore gives false without reaching the manager's
                    // release method.
                    return it != rm.loadedAssetBundles().end() &&
                           rm.TryReleaseBundleFromCache(it->second);
                })
        .RawMethod(
            "ReleaseCacheBundlesByCircleDetect",
            [](lua_State* L) {
                // A list is needed (it may be empty); nil is an argument error.
                if (!lua_istable(L, 2))
                    throw std::invalid_argument(
                        "ReleaseCacheBundlesByCircleDetect: a list of bundle names expected");
                // The names are copied into a C++ vector before the manager is fetched or a record
                // looked up, so the later steps no longer depend on the Lua table.
                auto keep = Engine::LuaStack<std::vector<std::string>>::Get(L, 2);
                ResourceManager& rm = Self(L);
                // Holds shared references, so the named records stay alive through the call below
                // even if the manager drops its own.
                std::vector<std::shared_ptr<Kiv::BundleWrap>> records;
                for (const auto& name : keep) {
                    auto it = rm.loadedAssetBundles().find(name);
                    // Names without a loaded bundle are skipped silently: for {"a", "b"} with just
                    // "a" loaded, one record is passed. The order of the list is kept, and a name
                    // given twice adds its record twice.
                    if (it != rm.loadedAssetBundles().end()) records.push_back(it->second);
                }
                // Reached for an empty list as well, or when none of the names is loaded; the
                // manager then gets an empty vector and the pass still runs.
                rm.ReleaseCacheBundlesByCircleDetect(records);
                return 0;
            })
        .Method("LoadSceneAsset", &ResourceManager::LoadSceneAsset)
        .Method("LoadSceneAssetAsync",
                [](ResourceManager& rm, const std::string& path) {
                    // The script gets no result here and so cannot tell from the return alone that
                    // the scene bundle is ready.
                    rm.StartCoroutine(rm.LoadSceneAssetAsync(path));
                })
        .Method("UnloadSceneAsset", &ResourceManager::UnloadSceneAsset)
        .Method("PreLoadAllShaders",
                [](ResourceManager& rm, std::optional<std::string> bundle, bool warmup) {
                    // The optional parameter lets a script pass nil for the bundle, which reaches
                    // the manager as an empty string. warmup is an ordinary bool in this
                    // signature, with no default of its own.
                    rm.PreLoadAllShaders(bundle.value_or(""), warmup);
                })
        .Constant("DEFAULT_CACHE_OBJECT", ResourceManager::DEFAULT_CACHE_OBJECT);

    // Spawn and Clone go through lambdas that fix the one-argument form, so Lua passes just the
    // original. Both take a plain Object rather than a GameObject, which leaves it to the pool to
    // deal with the actual type. The remaining methods are bound by address and show Lua their
    // full C++ parameter lists.
    LuaClass<PrefabPoolManager>(lua, "Kiv.PrefabPoolManager")
        .Base<Engine::Behaviour>()
        .StaticProperty("Instance", [] { return PrefabPoolManager::Instance(); })
        .Method("Spawn", [](PrefabPoolManager& p,
                            std::shared_ptr<Engine::Object> original) { return p.Spawn(original); })
        .Method("Despawn", &PrefabPoolManager::Despawn)
        .Method("Clone", [](PrefabPoolManager& p,
                            std::shared_ptr<Engine::Object> original) { return p.Clone(original); })
        .Method("CheckUnusedGo", &PrefabPoolManager::CheckUnusedGo)
        .Method("ClearCache", &PrefabPoolManager::ClearCache)
        .Method("Reset", &PrefabPoolManager::Reset)
        .Method("SetCheckInterval", &PrefabPoolManager::SetCheckInterval)
        .Method("SetHalfCacheTime", &PrefabPoolManager::SetHalfCacheTime)
        .Method("SetMaxCacheTime", &PrefabPoolManager::SetMaxCacheTime)
        .Method("SetMaxObjectCacheCount", &PrefabPoolManager::SetMaxObjectCacheCount);
}

// Util's helpers that load through the resource manager.
KIV_LUA_BINDINGS(resources_util) {
    using Kiv::UtilResource;
    // Registered under the bare name "Util", without the "Kiv." prefix of the two classes above.
    // The functions are static and take no receiver, so scripts call them with a dot; a colon
    // would put the table itself in the animator's place.
    Engine::LuaClass<Kiv::Util>(lua, "Util")
        .StaticMethod("SetRuntimeAnimatorController",
                      [](Engine::Animator* a, const std::string& path) {
                          // The animator is a raw pointer, borrowed for this call; the binding
                          // itself takes no ownership of it.
                          UtilResource::SetRuntimeAnimatorController(a, path);
                      })
        .StaticMethod("SetNewRuntimeAnimatorController",
                      [](Engine::Animator* a, const std::string& path, bool isClone) {
                          // isClone is spelled out in the signature, so the choice is handed on
                          // from the script instead of being made here.
                          UtilResource::SetNewRuntimeAnimatorController(a, path, isClone);
                      })
        .StaticMethod("UnsetRuntimeAnimatorController",
                      [](Engine::Animator* a) { UtilResource::UnsetRuntimeAnimatorController(a); })
        .StaticMethod("WarmUpShaderByCollection", &UtilResource::WarmUpShaderByCollection);
}
