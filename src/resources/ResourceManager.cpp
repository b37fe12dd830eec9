/*
 * Finds, opens and caches assets that live in asset bundles. Initialize reads the manifest and the
 * catalogue, which maps asset paths to bundle names; the load methods then go from path to bundle,
 * open it with its dependencies, and keep the asset in a cache keyed by path and type. Synchronous
 * and asynchronous loads share the bundle and asset tables, while the asynchronous ones also queue
 * on a lock per name. A repeating pass drops cached assets that are no longer used. Search folders
 * have to be added before Initialize, since the manifest and the catalogue are looked up there
 * too.
 */
#include "resources/ResourceManager.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "engine/app/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/Files.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/web/WebRequest.h"
#include "resources/AssetList.h"
#include "resources/EncryRes.h"
#include "resources/GameObjectTracker.h"
#include "resources/PrefabChildrenDelay.h"
#include "resources/PrefabLink.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceAssert.h"
#include "ui/UIResources.h"
#include "util/Debugger.h"
#include "util/Util.h"
#include "util/WaitForActionComplete.h"

// Nested routines are made into a named local before they are awaited: GCC 12 destroys
// temporaries of a co_await expression twice (a std::string or std::function argument built
// inside the expression would be freed twice).

namespace Kiv {

namespace {

// Set by Awake and cleared only by the manager it points to, so the end of an older manager leaves
// a newer one in place.
ResourceManager* g_instance = nullptr;

bool Alive(const std::shared_ptr<Engine::Object>& o) {
    return o && !o->IsDestroyed();
}

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The test is case-sensitive: "assets/i18n/ui.ab" passes, "Assets/i18n/ui.ab" does not.
bool IsLanguageBundle(const std::string& name) {
    return StartsWith(name, "assets/i18n");
}

// Bundle names come from downloaded lists; they must stay below the search folders.
bool IsSafeBundleName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // The loop also runs when start equals the size, so that a trailing slash yields an empty last
    // part. "a/b.ab" passes, while "a/", "a//b" and "../a" are refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string FileNamePart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ResourceManager::Settings& ResourceManager::settings() {
    // Created at first use and shared by all managers, so the settings can be filled in before any
    // manager exists.
    static Settings s;
    return s;
}

std::map<std::string, std::shared_ptr<Engine::Shader>>& ResourceManager::shaderCache() {
    // The cache is static and not tied to one manager, so an entry may outlive its shader;
    // FindShader checks for that before it returns one.
    static std::map<std::string, std::shared_ptr<Engine::Shader>> cache;
    return cache;
}

void ResourceManager::RegisterTypes() {
    // The initialiser of the static runs once, so both managers' constructors can call this
    // without registering a type twice.
    static const bool done = [] {
        auto& registry = Engine::TypeRegistry::Get();
        registry.Register<ResourceManager, Engine::Behaviour>("Kiv.ResourceManager")
            .Field("isPreload", &ResourceManager::isPreload)
            .Field("isReleaseAllBunlde", &ResourceManager::isReleaseAllBunlde);
        registry.Register<PrefabPoolManager, Engine::Behaviour>("Kiv.PrefabPoolManager");
        registry.Register<GameObjectTracker, Engine::Behaviour>("Kiv.GameObjectTracker")
            .Field("path", &GameObjectTracker::path)
            .Field("refAsset", &GameObjectTracker::refAsset);
        registry.Register<PrefabLink, Engine::Behaviour>("Kiv.PrefabLink")
            .Field("prefabs", &PrefabLink::prefabs);
        registry.Register<PrefabChildrenDelay, Engine::Behaviour>("Kiv.PrefabChildrenDelay")
            .Field("list", &PrefabChildrenDelay::list);
        return true;
    }();
    (void)done;
}

ResourceManager::ResourceManager() {
    RegisterTypes();
}

ResourceManager::~ResourceManager() {
    if (g_instance == this) g_instance = nullptr;
}

ResourceManager* ResourceManager::Instance() {
    return g_instance;
}

std::string ResourceManager::Lower(const std::string& text) {
    return Engine::BundleReader::Lower(text);
}

std::string ResourceManager::TypePathKey(const std::string& path, const Engine::AssetType& type) {
    // The type is part of the key, so one path asked for as two types takes two cache entries.
    // Path "a.png" with a type named T gives "a.png_T".
    return path + "_" + type.FullName();
}

// Each switch: the manager's own setting when one was given, else what Util answers for the
// build (Const through Util's host), else the build's default.
bool ResourceManager::UseAssetBundle() const {
    auto& f = settings().useAssetBundle;
    return f ? f() : Util::useAssetBundle();
}

namespace {
bool AssetBundleEncry() {
    auto& f = ResourceManager::settings().assetBundleEncry;
    if (f) return f();
    // When neither the setting nor the host answers, bundles are read from the offset that
    // EncryRes gives for their name.
    return Util::host().assetBundleEncry ? Util::host().assetBundleEncry() : true;
}
bool IsSplitPackage() {
    auto& f = ResourceManager::settings().isSplitPackage;
    return f ? f() : Util::isSplitPackage;
}
}  // namespace

std::string ResourceManager::JoinPath(const std::string& a, const std::string& b) const {
    // Util.CombinePath of two parts: "\" read as "/", exactly one "/" at the seam.
    std::string left = a, right = b;
    std::replace(left.begin(), left.end(), '\\', '/');
    std::replace(right.begin(), right.end(), '\\', '/');
    // Slashes from both sides are merged here: "a/" and "/b" give "a/b", as do "a" and "b". An
    // empty first part gives a rooted path, "/b".
    if (!left.empty() && left.back() == '/') left.pop_back();
    if (!right.empty() && right.front() == '/') return left + right;
    return left + "/" + right;
}

// ---- lifecycle ------------------------------------------------------------------------------

void ResourceManager::Awake() {
    g_instance = this;
    // The three callbacks look the manager up when they are called and do not capture it, so after
    // its end they return null or do nothing.
    UIResources::loader() = {[](const std::string& path, const Engine::AssetType& type) {
                                 auto* rm = ResourceManager::Instance();
                                 return rm ? rm->SpawnRawResources(path, type) : nullptr;
                             },
                             [](const std::string& path) {
                                 auto* rm = ResourceManager::Instance();
                                 return rm ? rm->SpawnGameObject(path) : nullptr;
                             },
                             [](const std::shared_ptr<Engine::Object>& asset) {
                                 if (auto* rm = ResourceManager::Instance())
                                     rm->DespawnRawResources(asset);
                             }};
    // A dump function the host already has is kept.
    if (!Util::host().dumpAssets)
        Util::host().dumpAssets = [] {
            if (auto* rm = ResourceManager::Instance()) rm->DumpAsset();
        };
    auto& streaming = settings().streamingAssetsPath;
    // Read once here and kept; a later change of the setting does not reach this manager.
    kStreamingAssetsPath = streaming ? streaming() : Engine::Application::streamingAssetsPath();
    // Scenes of open scene bundles load by name once their bundle is open.
    _sceneProvider = Engine::SceneManager::AddSceneProvider([](std::string_view name) {
        return std::dynamic_pointer_cast<Engine::SceneAsset>(
            Engine::AssetBundle::FindInLoadedBundles(name, Engine::AssetTypes::SceneAsset()));
    });
    // The pool is made before the manager (ioo.prefabPoolManager).
    if (!_poolMgr) {
        // A pool assigned before Awake is kept. Otherwise the live one is taken, and if there is
        // none yet, this method does not try again.
        if (auto* pool = PrefabPoolManager::Instance())
            _poolMgr = std::static_pointer_cast<PrefabPoolManager>(pool->shared_from_this());
    }
}

void ResourceManager::Start() {
    // The listener captures this manager, so OnDestroy has to remove it.
    _lowMemoryListener = Engine::Runtime::Current().AddLowMemoryListener([this] { OnLowMemory(); });
    StartCoroutine(CheckUnusedLoop());
}

Engine::Routine ResourceManager::CheckUnusedLoop() {
    for (;;) {
        // The wait comes first, so nothing is dropped right after the start. The loop goes on
        // while the switch is off, so that turning it on again takes effect at the next round.
        co_await Engine::WaitForSeconds{AssetWrap::maxAllowUnusedTime};
        if (_checkUnuseAssets) CheckUnusedAssets(true);
    }
}

void ResourceManager::OnDestroy() {
    // The listener goes first because it would call into a manager that is being taken apart. Zero
    // marks both ids as not registered.
    if (_lowMemoryListener) Engine::Runtime::Current().RemoveLowMemoryListener(_lowMemoryListener);
    _lowMemoryListener = 0;
    if (_sceneProvider) Engine::SceneManager::RemoveSceneProvider(_sceneProvider);
    _sceneProvider = 0;
    // Cached assets are unloaded before the bundles they came from are released.
    for (auto& [key, slot] : _loadedAssets) slot.entry->Unload();
    // The copy keeps the records alive and the iteration valid whatever a release does to the
    // table itself.
    auto bundles = _loadedAssetBundles;
    for (auto& [name, record] : bundles) record->ReleaseForce(true);
    ClearTables();
    Engine::Resources::UnloadUnusedAssets();
    if (g_instance == this) g_instance = nullptr;
}

// ---- catalogue, search folders, manifest ----------------------------------------------------

void ResourceManager::AddSearchPath(const std::string& folder) {
    _searchPaths.push_back(folder);
}

void ResourceManager::SetCatalogueFromText(const std::string& text) {
    auto list = AssetList::Decode(text);
    // The check comes before any change, so a text that cannot be decoded leaves the previous
    // catalogue in use.
    ResourceAssert(list.has_value(), "数据格式有误");
    std::unordered_map<std::string, std::string> map;
    map.reserve(list->files.size());
    // For a path listed twice the last bundle wins in the map.
    for (const auto& [path, bundle] : list->files) map[path] = bundle;
    _asset2Bundle = std::move(map);
    // Moved only after the map was filled from it. The order of the file is kept because
    // PreLoadAllShaders takes the first bundle that matches.
    _catalogueOrder = std::move(list->files);
}

std::shared_ptr<Engine::AssetBundleManifest> ResourceManager::LoadManifest() {
    // This bundle is opened without a record in _loadedAssetBundles, so nothing else would close
    // it; that is done here, once the manifest has been taken out.
    auto bundle = LoadRawAssetBundle(kManifestFileName);
    auto manifest = bundle->LoadAsset<Engine::AssetBundleManifest>(kManifestAssetName);
    bundle->Unload(false);
    return manifest;
}

std::vector<std::string> ResourceManager::GetAllDependBundles(const std::string& name) const {
    // Until Initialize has set the manifest, each bundle counts as having no dependencies.
    return _manifest ? _manifest->GetAllDependencies(name) : std::vector<std::string>{};
}

std::vector<std::string> ResourceManager::GetDirectDependBundles(const std::string& name) const {
    return _manifest ? _manifest->GetDirectDependencies(name) : std::vector<std::string>{};
}

// Replaces the extension of a language bundle with the lower-case language: "assets/i18n/ui.ab"
// becomes "assets/i18n/ui.english" for English. Callers keep records and locks under the name they
// passed in, so a change of language does not reopen a bundle that is already cached.
std::string ResourceManager::GetI18BundleName(const std::string& name) const {
    if (!IsLanguageBundle(name)) return name;
    auto& lang = settings().appLanguageName;
    std::string language =
        Lower(lang ? lang() : Engine::SystemLanguageName(Engine::Application::systemLanguage()));
    auto slash = name.find_last_of('/');
    auto dot = name.find_last_of('.');
    // A dot counts as the start of an extension only after the last slash: "assets/i18n.x/ui" has
    // none and becomes "assets/i18n.x/ui.english".
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? name.substr(0, dot)
                           : name;
    return stem + "." + language;
}

std::string ResourceManager::GetBundleSearchPath(const std::string& name) const {
    // Folders are tried in the order they were added, so an earlier one hides the same file in
    // later ones and in the package. The last path is returned without a check that it exists;
    // opening it is what fails then. The error code overload reports an unreadable folder as no
    // file instead of throwing.
    for (const auto& folder : _searchPaths) {
        std::string candidate = JoinPath(folder, name);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return JoinPath(JoinPath(kStreamingAssetsPath, "asset_bundle"), name);
}

Engine::Routine ResourceManager::Initialize() {
    // Manifest and catalogue both have to be in place before the shaders: the catalogue names
    // their bundle, the manifest its dependencies.
    _manifest = LoadManifest();

    std::string text;
    for (const auto& folder : _searchPaths) {
        std::string candidate = JoinPath(folder, AssetList::kAssetListFileName);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            // The first folder that has the file ends the search. If it reads as empty, the empty
            // text leads to the built-in copy and not to the next folder.
            text = Engine::ReadFileBytes(candidate).value_or("");
            break;
        }
    }
    if (text.empty()) {
        // The built-in copy, read as the engine reads files inside the package.
        std::string path =
            JoinPath(JoinPath(kStreamingAssetsPath, "asset_bundle"), AssetList::kAssetListFileName);
        auto request = Engine::WebRequest::Get("file://" + path);
        request->Send();
        while (!request->isDone()) co_await Engine::NextFrame{};
        std::string error = request->error();
        // A failed request throws here, and an undecodable text throws in SetCatalogueFromText;
        // either way the routine ends before _isFinish is set.
        ResourceAssert(error.empty(), error);
        text = request->text();
        request->Dispose();
    }
    SetCatalogueFromText(text);

    PreLoadAllShaders("", true);

    // Started but not awaited, so _isFinish can be set while the sizes are still loading;
    // GetAssetBundleSize may answer 0 until then.
    if (IsSplitPackage()) StartCoroutine(LoadLocalVersionFile());
    _isFinish = true;
}

std::string ResourceManager::GetLocalVersionPath() {
    // Worked out at the first call and kept, so a later change of the persistent path has no
    // effect on it.
    if (localVersionPath.empty()) {
        auto& persistent = settings().persistentDataPath;
        std::string root = persistent ? persistent() : Engine::Application::persistentDataPath();
        localVersionPath = JoinPath(JoinPath(root, "resources"), ABList::kABListFileName);
    }
    return localVersionPath;
}

Engine::Routine ResourceManager::LoadLocalVersionFile() {
    Debugger::Log("ResourceManager LoadLocalVersionFile start");
    std::string text;
    std::string path = GetLocalVersionPath();
    std::error_code ec;
    // A copy in the persistent folder takes precedence; the one in the package is read only when
    // that file does not exist.
    if (std::filesystem::is_regular_file(path, ec)) {
        // The job and the routine share this string, so the job writes to live memory even if the
        // routine goes away first.
        auto read = std::make_shared<std::string>();
        WaitForActionComplete job(
            [path, read] { *read = Engine::ReadFileBytes(path).value_or(""); });
        while (job.keepWaiting()) co_await Engine::NextFrame{};
        job.RethrowIfFailed();
        text = std::move(*read);
    } else {
        std::string builtIn =
            JoinPath(JoinPath(kStreamingAssetsPath, "asset_bundle"), ABList::kABListFileName);
        auto request = Engine::WebRequest::Get("file://" + builtIn);
        request->Send();
        while (!request->isDone()) co_await Engine::NextFrame{};
        // Unlike in Initialize, a failed request is no error here: the text stays empty and the
        // result is an empty list.
        if (request->error().empty()) text = request->text();
        request->Dispose();
    }
    if (text.empty()) {
        localABList = ABList();
        co_await Engine::NextFrame{};
        co_return;
    }
    // Parsed off the main thread; the list is swapped in here, on the main thread, so that
    // GetAssetBundleSize never reads a half-built list.
    auto parsed = std::make_shared<ABList>();
    WaitForActionComplete job([text = std::move(text), parsed] {
        std::string error;
        auto list = ABList::FromJson(text, &error);
        // The exception is thrown inside the job and reaches the routine through RethrowIfFailed.
        if (!list) throw std::runtime_error("asset_bundle_list.json: " + error);
        *parsed = std::move(*list);
    });
    while (job.keepWaiting()) co_await Engine::NextFrame{};
    job.RethrowIfFailed();  // a parse failure surfaces as the routine's error
    // Reached only after a good parse, so a broken file leaves the previous list as it was.
    localABList = std::move(*parsed);
    co_await Engine::NextFrame{};
}

int64_t ResourceManager::GetAssetBundleSize(const std::string& name) const {
    auto it = localABList.files.find(name);
    // Zero stands for an unknown name as well, which includes the time before the list has been
    // loaded.
    return it == localABList.files.end() ? 0 : it->second.size;
}

bool ResourceManager::HasAsset(const std::string& path) const {
    // Just the question is lower-cased here, so catalogue paths have to be lower case to be found.
    return _asset2Bundle.count(Lower(path)) > 0;
}

// ---- bundles --------------------------------------------------------------------------------

std::shared_ptr<Engine::AssetBundle> ResourceManager::LoadRawAssetBundle(const std::string& name) {
    std::string opened = GetI18BundleName(name);
    std::shared_ptr<Engine::AssetBundle> bundle;
    if (IsSafeBundleName(opened)) {
        std::string path = GetBundleSearchPath(opened);
        // The offset belongs to the name that is opened, with its language ending, and not to the
        // name the caller asked for. It is 0 when the switch is off.
        uint64_t offset = AssetBundleEncry() ? uint64_t(EncryRes::GetEncryLength(opened)) : 0;
        bundle = Engine::AssetBundle::LoadFromFile(path, offset);
    } else {
        Debugger::LogError("bundle name is not a relative path: {0}", opened);
    }
    // A refused name and a failed open both end in this exception, so the caller does not get a
    // null bundle back.
    ResourceAssert(bundle != nullptr, "assetbundle资源不存在:" + opened);
    return bundle;
}

// The name is taken by value because the routine can still be running when the caller's string is
// gone. On failure the callback gets null before the exception is thrown, so the caller learns the
// outcome either way.
Engine::Routine ResourceManager::LoadRawAssetBundleAsync(std::string name,
                                                         RawBundleCallback callback) {
    std::string opened = GetI18BundleName(name);
    std::shared_ptr<Engine::AssetBundleCreateRequest> request;
    if (IsSafeBundleName(opened)) {
        std::string path = GetBundleSearchPath(opened);
        uint64_t offset = AssetBundleEncry() ? uint64_t(EncryRes::GetEncryLength(opened)) : 0;
        request = Engine::AssetBundle::LoadFromFileAsync(path, offset);
    } else {
        Debugger::LogError("bundle name is not a relative path: {0}", opened);
    }
    if (!request) {
        if (callback) callback(nullptr);
        ThrowResourceAssertion("AssetBundle.LoadFromFileAsync fail");
    }
    while (!request->isDone()) co_await Engine::NextFrame{};
    auto bundle = request->assetBundle();
    if (callback) callback(bundle);
    ResourceAssert(bundle != nullptr, "assetbundle资源不存在:" + opened);
}

std::shared_ptr<BundleWrap> ResourceManager::CachedBundle(const std::string& name) const {
    auto it = _loadedAssetBundles.find(name);
    return it == _loadedAssetBundles.end() ? nullptr : it->second;
}

std::shared_ptr<BundleWrap> ResourceManager::GetOrLoadAssetBundle(const std::string& name) {
    if (auto cached = CachedBundle(name)) return cached;
    auto bundle = LoadRawAssetBundle(name);
    ResourceAssert(bundle != nullptr, name);
    auto record = std::make_shared<BundleWrap>(name, bundle);
    record->Retain(false);
    // The record enters the table only after the bundle was opened, so a failed open leaves no
    // entry and the next request tries again.
    _loadedAssetBundles[name] = record;
    return record;
}

std::shared_ptr<BundleWrap> ResourceManager::GetOrLoadAssetBundleWithDepend(
    const std::string& name) {
    // A cached record is returned as it stands; dependencies are attached only when the target was
    // not in the table.
    if (auto cached = CachedBundle(name)) return cached;
    auto record = GetOrLoadAssetBundle(name);
    // The list of all dependencies is used, not the direct ones, so each can be opened singly
    // without following its own list.
    for (const auto& dep : GetAllDependBundles(name))
        record->AddDependBundle(GetOrLoadAssetBundle(dep));
    return record;
}

// Requests for one name queue on its lock: the first opens the file, and the others go on when it
// is unlocked and find the record in the table.
Engine::Routine ResourceManager::GetOrLoadAssetBundleAsync(std::string name,
                                                           BundleCallback callback) {
    while (IsAsyncBundleLock(name)) co_await Engine::NextFrame{};
    if (auto cached = CachedBundle(name)) {
        if (callback) callback(cached);
        co_return;
    }
    // No await lies between the last look at the lock and this line, so of several routines
    // waiting for the name one gets through and the rest keep waiting.
    LockAsyncLoadBundle(name);
    std::shared_ptr<Engine::AssetBundle> bundle;
    // The callback may refer to the local variable because this routine stays suspended, with its
    // locals alive, until the open has finished.
    auto open =
        LoadRawAssetBundleAsync(name, [&](std::shared_ptr<Engine::AssetBundle> b) { bundle = b; });
    co_await std::move(open);
    // A failed open gives the lock back, so that later requests do not wait for ever; the
    // failure itself was logged by the open.
    UnLockAsyncLoadBundle(name);
    if (!bundle) {
        if (callback) callback(nullptr);
        co_return;
    }
    // A synchronous load may have cached the bundle meanwhile: keep that record and close the
    // second handle rather than replacing (and leaking) the first.
    if (auto cached = CachedBundle(name)) {
        bundle->Unload(false);
        if (callback) callback(cached);
        co_return;
    }
    auto record = std::make_shared<BundleWrap>(name, bundle);
    record->Retain(false);
    _loadedAssetBundles[name] = record;
    if (callback) callback(record);
}

// Opens the target first, then all its dependencies side by side, and calls back when the last one
// has answered.
Engine::Routine ResourceManager::GetOrLoadAssetBundleWithDependAsync(std::string name,
                                                                     BundleCallback callback) {
    while (IsAsyncBundleLock(name)) co_await Engine::NextFrame{};
    if (auto cached = CachedBundle(name)) {
        if (callback) callback(cached);
        co_return;
    }
    std::shared_ptr<BundleWrap> target;
    auto load = GetOrLoadAssetBundleAsync(name, [&](std::shared_ptr<BundleWrap> r) { target = r; });
    co_await std::move(load);
    if (!target) {
        if (callback) callback(nullptr);
        co_return;  // the failure was logged by the open
    }
    // The lock is taken only now because GetOrLoadAssetBundleAsync locks the same name itself;
    // holding it earlier would make that routine wait for this one for ever. It keeps later
    // asynchronous requests from getting the target before its dependencies are attached.
    LockAsyncLoadBundle(name);
    auto deps = GetAllDependBundles(name);
    // The counter is shared because the callbacks live in routines of their own. A failed
    // dependency counts down too: with 3 dependencies and 1 failure it still reaches 0, and the
    // target is delivered with the other 2.
    auto outstanding = std::make_shared<int>(int(deps.size()));
    for (const auto& dep : deps) {
        StartCoroutine(
            GetOrLoadAssetBundleAsync(dep, [outstanding, target](std::shared_ptr<BundleWrap> r) {
                --*outstanding;
                if (r) target->AddDependBundle(r);
            }));
    }
    while (*outstanding > 0) co_await Engine::NextFrame{};
    UnLockAsyncLoadBundle(name);
    if (callback) callback(target);
}

void ResourceManager::LockAsyncLoadBundle(const std::string& name) {
    // The first lock of a name creates its entry with a count of 0, which is then raised to 1.
    int& count = _asyncBundleLoadLock[name];
    ResourceAssert(count >= 0, "lock count of bundle must be not less than 0");
    ++count;
}

void ResourceManager::UnLockAsyncLoadBundle(const std::string& name) {
    auto it = _asyncBundleLoadLock.find(name);
    if (it == _asyncBundleLoadLock.end()) return;
    --it->second;
    int count = it->second;
    // IsAsyncBundleLock asks only whether an entry exists, so one left behind at 0 would keep the
    // name locked.
    if (count <= 0) _asyncBundleLoadLock.erase(it);
    ResourceAssert(count >= 0, "lock count of bundle must be not less than 0");
}

bool ResourceManager::IsAsyncBundleLock(const std::string& name) const {
    return _asyncBundleLoadLock.count(name) > 0;
}

// Returns the bundle itself and those of its dependencies that have no record, without opening
// anything.
std::vector<std::string> ResourceManager::CheckAssetBundle(const std::string& name) const {
    std::vector<std::string> missing;
    if (!CachedBundle(name)) missing.push_back(name);
    for (const auto& dep : GetAllDependBundles(name))
        if (!CachedBundle(dep)) missing.push_back(dep);
    return missing;
}

void ResourceManager::CheckLoadedAssetBundleDepencies() {
    std::vector<std::string> names;
    for (const auto& [name, record] : _loadedAssetBundles) names.push_back(name);
    std::vector<std::string> lost;
    for (const auto& name : names)
        for (auto& m : CheckAssetBundle(name)) lost.push_back(std::move(m));
    if (lost.empty()) return;
    std::string text = "AssetBundle lost:";
    for (const auto& n : lost) text += "\n" + n;
    Debugger::LogError(text);
    // One dependency can be missing for several bundles. If two bundles lack the same one, the log
    // names it twice but it is opened once.
    std::unordered_set<std::string> done;
    for (const auto& n : lost)
        if (done.insert(n).second) GetOrLoadAssetBundle(n);
}

void ResourceManager::StartPreloadAssetBundleAsyncByList(std::vector<std::string> names) {
    isPreload = true;
    StartCoroutine(PreloadBundleList(std::move(names)));
}

Engine::Routine ResourceManager::PreloadBundleList(std::vector<std::string> names) {
    for (const auto& name : names) {
        // Clearing isPreload stops the list before its next bundle; the one being loaded is still
        // finished.
        if (!isPreload) co_return;
        auto load = GetOrLoadAssetBundleWithDependAsync(name);
        co_await std::move(load);
    }
}

// ---- asset cache ----------------------------------------------------------------------------

std::shared_ptr<AssetWrap> ResourceManager::FindLoadedAsset(const std::string& key) const {
    auto it = _loadedAssets.find(key);
    return it == _loadedAssets.end() ? nullptr : it->second.entry;
}

std::vector<std::string> ResourceManager::LoadedAssetKeys() const {
    // A copy in the order of insertion, so callers can remove entries while they go through it.
    return {_loadedAssetOrder.begin(), _loadedAssetOrder.end()};
}

void ResourceManager::AddLoadedAsset(const std::string& key, std::shared_ptr<AssetWrap> entry) {
    auto it = _loadedAssets.find(key);
    if (it != _loadedAssets.end()) {
        // A replaced entry keeps its old place in the order.
        it->second.entry = std::move(entry);
        return;
    }
    // The key has to be in the order list first, because the slot stores the position of that last
    // element. Removal can then erase it without a search.
    _loadedAssetOrder.push_back(key);
    _loadedAssets.emplace(key, CacheSlot{std::move(entry), std::prev(_loadedAssetOrder.end())});
}

void ResourceManager::RemoveLoadedAsset(const std::string& key) {
    auto it = _loadedAssets.find(key);
    if (it == _loadedAssets.end()) return;
    // The position is stored in the slot, so it has to be used before the slot is erased.
    _loadedAssetOrder.erase(it->second.order);
    _loadedAssets.erase(it);
}

std::shared_ptr<Engine::Object> ResourceManager::LoadAsset(const std::string& rawPath,
                                                           const Engine::AssetType& type) {
    // Null tells the caller that bundles are switched off; a path missing from the catalogue
    // throws instead.
    if (!UseAssetBundle()) return nullptr;
    const std::string path = Lower(rawPath);
    const std::string key = TypePathKey(path, type);
    if (auto entry = FindLoadedAsset(key)) {
        auto asset = entry->GetAsset();
        if (!Alive(asset)) {
            // Collected while cached: load it again through the record the entry holds on to.
            auto bundleName = _asset2Bundle.find(path);
            ResourceAssert(bundleName != _asset2Bundle.end(), path);
            auto record = GetOrLoadAssetBundleWithDepend(bundleName->second);
            asset = record->LoadAsset(path, type);
            entry->ResetAsset(asset);
        }
        return asset;
    }
    auto bundleName = _asset2Bundle.find(path);
    ResourceAssert(bundleName != _asset2Bundle.end(), path);
    auto record = GetOrLoadAssetBundleWithDepend(bundleName->second);
    // Language bundles are asked by file name alone: "assets/i18n/ui/title.png" is looked up as
    // "title.png". The bundle's name decides this, not the asset's path.
    auto asset =
        record->LoadAsset(IsLanguageBundle(bundleName->second) ? FileNamePart(path) : path, type);
    ResourceAssert(Alive(asset), Format("资源不存在 {0}", path));
    // Only a live asset is cached, so a failed first load leaves no entry. The entry also keeps
    // the record of the bundle it came from.
    AddLoadedAsset(key, std::make_shared<AssetWrap>(asset, record, path, type));
    return asset;
}

// The type is held by reference across the awaits, so it has to outlive the routine; a temporary
// would not do. A load passes two gates, the lock of its key and then a limited number of slots.
Engine::Routine ResourceManager::LoadAssetAsync(std::string rawPath, const Engine::AssetType& type,
                                                AssetCallback callback) {
    if (!UseAssetBundle()) {
        if (callback) callback(nullptr);
        co_return;
    }
    const std::string path = Lower(rawPath);
    const std::string key = TypePathKey(path, type);
    while (IsAsyncAssetLock(key)) co_await Engine::NextFrame{};
    // An entry whose asset is dead is remembered, so that after the load the code can tell whether
    // the same entry is still cached and refill it.
    auto cached = FindLoadedAsset(key);
    if (cached) {
        auto asset = cached->GetAsset();
        if (Alive(asset)) {
            if (callback) callback(asset);
            co_return;
        }
    }
    // The key is locked before the wait for a slot, so further requests for it wait on the lock
    // and do not take up slots.
    LockAsyncLoadAsset(key);
    while (_curAsyncLoadAssetNum >= _maxAsyncLoadAssetNum) co_await Engine::NextFrame{};
    // With a limit of 2 and two loads running, a third waits because 2 >= 2 and goes on when the
    // count falls to 1. The check and this increment have no await between them, so two waiting
    // routines cannot take the same slot.
    ++_curAsyncLoadAssetNum;
    // Every way out gives back the key lock and the slot, so that waiters never wait for ever.
    auto leave = [this, key] {
        --_curAsyncLoadAssetNum;
        UnLockAsyncLoadAsset(key);
    };
    auto bundleName = _asset2Bundle.find(path);
    if (bundleName == _asset2Bundle.end()) {
        leave();
        // The callback gets null before the throw, so a caller waiting for it is released although
        // the routine ends with an error.
        if (callback) callback(nullptr);
        ThrowResourceAssertion(path);
    }
    std::shared_ptr<BundleWrap> record;
    auto open = GetOrLoadAssetBundleWithDependAsync(
        bundleName->second, [&](std::shared_ptr<BundleWrap> r) { record = r; });
    co_await std::move(open);
    if (!record) {
        leave();
        if (callback) callback(nullptr);
        co_return;  // the failed open was logged
    }
    // Language bundles are asked by file name here too, so that the synchronous and the
    // asynchronous load of one key find the same asset.
    std::shared_ptr<Engine::Object> asset;
    auto load =
        record->LoadAssetCoroutine(IsLanguageBundle(bundleName->second) ? FileNamePart(path) : path,
                                   type, [&](std::shared_ptr<Engine::Object> a) { asset = a; });
    co_await std::move(load);
    // The entry may have left the cache while this load ran (the unused pass).
    if (cached && FindLoadedAsset(key) == cached) {
        cached->ResetAsset(asset);
    } else {
        if (!Alive(asset)) {
            leave();
            if (callback) callback(nullptr);
            ThrowResourceAssertion(Format("资源不存在 {0}", path));
        }
        // The synchronous LoadAsset does not look at the key lock, so it can have cached this key
        // while the routine was waiting. That entry is unloaded and gives way to the new one.
        if (auto existing = FindLoadedAsset(key)) {
            Debugger::LogError("key已经存在; {0}", key);
            existing->Unload();
            RemoveLoadedAsset(key);
        }
        AddLoadedAsset(key, std::make_shared<AssetWrap>(asset, record, path, type));
    }
    // Given back before the callback runs, so that a callback asking for the same key again does
    // not find it locked by this load.
    leave();
    if (callback) callback(asset);
}

void ResourceManager::SetMaxAsyncLoadAssetNum(int count) {
    // A limit below 1 would stop every asynchronous load for good.
    if (count < 1) {
        Debugger::LogWarning("SetMaxAsyncLoadAssetNum: {0} is below 1, 1 is used", count);
        count = 1;
    }
    // Loads already running are not stopped by a lower limit; new ones wait until the count has
    // fallen below it.
    _maxAsyncLoadAssetNum = count;
}

// The entry has to be in the cache under its own key, otherwise this throws before anything is
// changed. Pass a pointer held outside the table: a reference into the slot would dangle once
// RemoveLoadedAsset has erased it, before Unload is called.
void ResourceManager::DestroyAsset(const std::shared_ptr<AssetWrap>& entry) {
    const std::string key = entry->GetTypePath();
    ResourceAssert(_loadedAssets.count(key) > 0, key);
    RemoveLoadedAsset(key);
    entry->Unload();
}

void ResourceManager::CheckUnusedAssets(bool limit) {
    // The keys are copied because DestroyAsset changes the table and the order list during the
    // loop.
    const auto keys = LoadedAssetKeys();
    const auto sceneBundle = GetLoadSceneBundle();
    int removed = 0;
    for (const auto& key : keys) {
        // A limited pass drops at most 21 entries, starting with those cached first, to spread the
        // work. With 50 unused entries three passes take 21, 21 and 8.
        if (limit && removed >= 21) break;
        auto entry = FindLoadedAsset(key);
        if (!entry) continue;
        // Matched by path alone, so an asset marked for preloading stays cached under each type it
        // was loaded as.
        if (_needPreloadAssets.count(entry->GetPath())) continue;
        // Assets from the bundle of the loading scene are kept even when unused.
        if (sceneBundle && entry->GetRefBundle() &&
            entry->GetRefBundle()->GetName() == *sceneBundle)
            continue;
        if (entry->CheckUnused()) {
            DestroyAsset(entry);
            ++removed;
        }
    }
}

// Empty when bundles are off, when no loading scene is set or when the catalogue does not know it;
// CheckUnusedAssets then exempts no bundle on this ground.
std::optional<std::string> ResourceManager::GetLoadSceneBundle() const {
    if (!UseAssetBundle()) return std::nullopt;
    auto& loading = settings().loadingScenePath;
    std::string scene = loading ? loading() : std::string();
    if (scene.empty()) return std::nullopt;
    auto it = _asset2Bundle.find(Lower(scene));
    if (it == _asset2Bundle.end()) return std::nullopt;
    return it->second;
}

void ResourceManager::DumpAsset() const {
    std::string text = "======_loadAssets============";
    for (const auto& key : _loadedAssetOrder) text += "\n" + key;
    text += "\n=======_loadAssetBundle======";
    for (const auto& [name, record] : _loadedAssetBundles) text += "\n" + name;
    Debugger::Log(text);
}

// ---- shaders and raw assets -----------------------------------------------------------------

void ResourceManager::PreLoadAllShaders(const std::string& shaderBundle,
                                        bool warmupVariantCollections) {
    std::string name = shaderBundle;
    // Without a given name the first bundle in catalogue order with the default ending is taken;
    // if there is none, nothing is loaded and no error is logged.
    if (name.empty()) {
        for (const auto& [path, bundle] : _catalogueOrder) {
            if (EndsWith(bundle, DefaultShaderBundleName)) {
                name = bundle;
                break;
            }
        }
        if (name.empty()) return;
    }
    auto record = GetOrLoadAssetBundleWithDepend(name);
    if (!record) {
        Debugger::LogError("预加载Shader时-->无法同步加载AssetBundle:" + name);
        return;
    }
    auto assets = record->LoadAllAssets(Engine::AssetType::ObjectType());
    if (assets.empty()) return;
    for (const auto& asset : assets) {
        if (auto shader = std::dynamic_pointer_cast<Engine::Shader>(asset)) {
            // An entry that already exists under this name is left alone, even if its shader is
            // dead; FindShader replaces such an entry when it is asked for.
            shaderCache().emplace(shader->name(), shader);
        } else if (auto variants =
                       std::dynamic_pointer_cast<Engine::ShaderVariantCollection>(asset)) {
            shaderVariants.push_back(variants);
        }
    }
    // This retain comes on top of the one made when the bundle was opened, and is skipped for a
    // bundle without assets.
    record->Retain(true);
    // Warms up everything gathered in shaderVariants so far, not just the collections of this
    // bundle.
    if (warmupVariantCollections)
        for (auto& v : shaderVariants) v->WarmUp();
}

std::shared_ptr<Engine::Shader> ResourceManager::FindShader(const std::string& name) {
    auto& cache = shaderCache();
    if (auto it = cache.find(name); it != cache.end() && Alive(it->second)) return it->second;
    if (auto shader = Engine::Shader::Find(name)) {
        // Overwrites a dead entry, so the next lookup is served from the cache. A name that is not
        // found is not remembered, so it is searched for and logged each time.
        cache[name] = shader;
        return shader;
    }
    Debugger::LogError("无法找到Shader:{0}", name);
    return nullptr;
}

std::shared_ptr<Engine::Object> ResourceManager::SpawnRawResources(const std::string& path,
                                                                   const Engine::AssetType& type) {
    // Types are compared by address, so the check recognises only the shared object that
    // AssetTypes returns.
    ResourceAssert(&type != &Engine::AssetTypes::GameObject(),
                   "object you want is a GameObject, please use SpawnGameObject");
    // Preloaded assets come first and are looked up by the path as written; only LoadAsset turns
    // it to lower case.
    auto preloaded = _preloadAsset.find(TypePathKey(path, type));
    if (preloaded != _preloadAsset.end()) return preloaded->second;
    return LoadAsset(path, type);
}

std::shared_ptr<Engine::Object> ResourceManager::SpawnRawResources(const std::string& path) {
    // Asks for the general object type, so the result is cached apart from a typed request for the
    // same path.
    const auto& type = Engine::AssetType::ObjectType();
    auto preloaded = _preloadAsset.find(TypePathKey(path, type));
    if (preloaded != _preloadAsset.end()) return preloaded->second;
    return LoadAsset(path, type);
}

}  // namespace Kiv
