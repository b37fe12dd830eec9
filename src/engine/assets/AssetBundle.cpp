/*
 * Opens bundle containers and turns their entries into engine objects on demand. A load goes
 * through a name search, a type check and a per-bundle cache of weak pointers; on a miss, Decode
 * reads the payload and hands it to the loader registered for the entry's type, which may come
 * back through AssetLoadContext::Resolve for the assets it refers to. Process-wide state holds the
 * loaders, the open bundles, the destroy hook and the async delay. Closing a bundle drops its
 * reader, after which lookups on it find nothing.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <map>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"

namespace Engine {

namespace {

struct Globals {
    std::map<std::string, AssetBundle::Loader, std::less<>> loaders;
    // Weak, so being listed here does not keep a bundle alive; its outside owners decide that.
    std::vector<std::weak_ptr<AssetBundle>> open;  // opening order
    std::function<void(Object&)> destroyer;
    int delayFrames = 1;
};

Globals& globals() {
    // Built on first use. The default loaders are written straight into init because
    // RegisterLoader would call globals() again while this static is still being initialised,
    // which the language does not allow.
    static Globals g = [] {
        Globals init;
        AssetLoaders::RegisterDefaults([&init](const AssetType& type, AssetBundle::Loader l) {
            init.loaders[type.FullName()] = std::move(l);
        });
        return init;
    }();
    return g;
}

// Serves two callers. Unload passes a bundle that is still alive, found by comparing pointers; the
// destructor passes one whose weak pointers have already expired, so lock() gives null and the
// first test drops it. Other dead entries go in the same pass.
void Untrack(const AssetBundle* bundle) {
    auto& open = globals().open;
    open.erase(std::remove_if(open.begin(), open.end(),
                              [&](const std::weak_ptr<AssetBundle>& w) {
                                  auto s = w.lock();
                                  return !s || s.get() == bundle;
                              }),
               open.end());
}

// Cuts after the last slash of either kind, then at the last dot: "ui/Hero.prefab" gives "Hero"
// and "a.b.txt" gives "a.b". A leading dot does not start an extension, so ".cfg" stays whole.
std::string FileStem(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

// The base is initialised before the members, so the path is read for the object's name before it
// is moved into _path.
AssetBundle::AssetBundle(std::unique_ptr<BundleReader> reader, std::filesystem::path path)
    : Object(path.string()), _reader(std::move(reader)), _path(std::move(path)) {}

AssetBundle::~AssetBundle() {
    Untrack(this);
}

void AssetBundle::Track(const std::shared_ptr<AssetBundle>& bundle) {
    auto& open = globals().open;
    open.erase(std::remove_if(open.begin(), open.end(),
                              [](const std::weak_ptr<AssetBundle>& w) { return w.expired(); }),
               open.end());
    open.push_back(bundle);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path,
                                                       uint64_t offset) {
    std::string error;
    auto reader = BundleReader::OpenFile(path, offset, &error);
    if (!reader) {
        Debug::LogWarning("AssetBundle: cannot open " + path.string() + ": " + error);
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>(std::move(reader), path);
    Track(bundle);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes) {
    std::string error;
    auto reader = BundleReader::OpenMemory(std::move(bytes), &error);
    if (!reader) {
        Debug::LogWarning("AssetBundle: cannot open bundle from memory: " + error);
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>(std::move(reader), std::filesystem::path());
    Track(bundle);
    return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(
    const std::filesystem::path& path, uint64_t offset) {
    // Only an empty path is refused here. The file is first opened in the request's Finish, so a
    // missing file still yields a request, one whose bundle ends up null.
    if (path.empty()) return nullptr;
    return std::make_shared<AssetBundleCreateRequest>(path, offset);
}

std::shared_ptr<Object> AssetBundle::Decode(const BundleReader& reader, size_t index,
                                            AssetBundle* bundle) {
    const auto& entry = reader.entries()[index];
    auto& loaders = globals().loaders;
    // Looked up before the payload is read, so an entry without a loader costs no read.
    auto loader = loaders.find(entry.type);
    if (loader == loaders.end()) {
        Debug::LogError("AssetBundle: no loader for type " + entry.type + " of " + entry.path);
        return nullptr;
    }
    std::string error;
    auto payload = reader.ReadPayload(index, &error);
    if (!payload) {
        Debug::LogError("AssetBundle: cannot read " + entry.path + ": " + error);
        return nullptr;
    }
    AssetLoadContext context;
    context.bundle = bundle;
    context.path = entry.path;
    context.name = FileStem(entry.path);
    context.type = AssetType::Find(entry.type);
    auto object = loader->second(context, std::move(*payload), &error);
    if (!object) {
        Debug::LogError("AssetBundle: cannot decode " + entry.path + " as " + entry.type + ": " +
                        error);
        return nullptr;
    }
    // A name set by the loader wins; the file stem only fills an empty one.
    if (object->name().empty()) object->set_name(context.name);
    return object;
}

std::shared_ptr<Object> AssetBundle::DecodeCache::Load(const std::unique_ptr<BundleReader>& reader,
                                                       size_t index, AssetBundle* bundle) {
    if (!reader) return nullptr;
    // An expired pointer or an object already marked destroyed does not count as cached. A failed
    // decode leaves a null pointer behind, so the next request tries the entry again.
    if (auto it = loaded.find(index); it != loaded.end())
        if (auto existing = it->second.lock(); existing && !existing->IsDestroyed())
            return existing;
    // The mark stops a cycle from recursing for ever; it goes with the decode, also when that
    // throws, or the entry would read as a cycle (null) from then on.
    if (!decoding.insert(index).second) return nullptr;
    struct Unmark {
        std::unordered_set<size_t>& set;
        size_t index;
        ~Unmark() { set.erase(index); }
    } unmark{decoding, index};
    auto object = Decode(*reader, index, bundle);
    // The reader parameter refers to the owner's own pointer, so an Unload made while the entry
    // was decoding shows up here as null. Storing the object then would refill a cache that Unload
    // has just cleared.
    if (reader) loaded[index] = object;
    return object;
}

std::shared_ptr<Object> AssetBundle::LoadEntry(size_t index) {
    return _cache.Load(_reader, index, this);
}

bool AssetBundle::Matches(const BundleFormat::Entry& entry, const AssetType& type) {
    // Asking for the root type takes every entry, including those whose type name AssetType does
    // not know.
    if (&type == &AssetType::ObjectType()) return true;
    const AssetType* stored = AssetType::Find(entry.type);
    // A stored type that is not registered has no known bases, so it matches only by its exact
    // full name.
    return stored ? stored->IsA(type) : entry.type == type.FullName();
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view name, const AssetType& type) {
    if (!_reader) return nullptr;
    // Commits to the first entry of a matching type: if that one fails to decode the result is
    // null, and later matches are not tried.
    for (size_t index : _reader->Find(name))
        if (Matches(_reader->entries()[index], type)) return LoadEntry(index);
    return nullptr;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name,
                                                                const AssetType& type) {
    // Needs a bundle owned by a shared_ptr. The request keeps it weakly, so a pending load does
    // not hold the bundle open.
    return std::make_shared<AssetBundleRequest>(
        std::static_pointer_cast<AssetBundle>(shared_from_this()), std::string(name), type);
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets(const AssetType& type) {
    std::vector<std::shared_ptr<Object>> out;
    if (!_reader) return out;
    for (size_t i = 0; i < _reader->entries().size(); ++i) {
        if (!Matches(_reader->entries()[i], type)) continue;
        if (auto object = LoadEntry(i)) out.push_back(std::move(object));
    }
    return out;
}

bool AssetBundle::Contains(std::string_view name) const {
    return _reader && !_reader->Find(name).empty();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!_reader) return names;
    for (const auto& e : _reader->entries()) {
        std::string lower = BundleReader::Lower(e.path);
        // Only neighbours are compared, which merges entries stored side by side under one path.
        // Paths a, a, b give two names, while a, b, a give three.
        if (names.empty() || names.back() != lower) names.push_back(std::move(lower));
    }
    return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> names;
    if (!_reader) return names;
    for (const auto& e : _reader->entries())
        if (e.type == AssetTypes::SceneAsset().FullName()) names.push_back(e.path);
    return names;
}

std::shared_ptr<Object> AssetBundle::LoadScene(std::string_view nameOrPath) {
    return LoadAsset(nameOrPath, AssetTypes::SceneAsset());
}

// With false, objects still held elsewhere live on, but the handle forgets them.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        auto& destroyer = globals().destroyer;
        // Entries nobody holds any more have expired and need no destroying. Without a registered
        // destroyer the object is only marked.
        for (auto& [index, weak] : _cache.loaded) {
            auto object = weak.lock();
            if (!object || object->IsDestroyed()) continue;
            if (destroyer)
                destroyer(*object);
            else
                object->MarkDestroyed();
        }
    }
    _cache.loaded.clear();
    // A null reader is what isLoaded() and the lookups test, so this is the step that closes the
    // bundle.
    _reader.reset();
    Untrack(this);
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<std::shared_ptr<AssetBundle>> out;
    for (auto& w : globals().open)
        if (auto s = w.lock(); s && s->isLoaded()) out.push_back(std::move(s));
    return out;
}

std::shared_ptr<Object> AssetBundle::FindInLoadedBundles(std::string_view name,
                                                         const AssetType& type,
                                                         const AssetBundle* skip) {
    // Walks a snapshot of strong pointers, so bundles opened or closed by a decode do not disturb
    // the loop. One unloaded meanwhile answers null from LoadAsset.
    for (auto& bundle : GetAllLoadedAssetBundles()) {
        if (bundle.get() == skip) continue;
        if (auto object = bundle->LoadAsset(name, type)) return object;
    }
    return nullptr;
}

void AssetBundle::RegisterLoader(const AssetType& type, Loader loader) {
    // Replaces any loader already held for the type, the defaults included.
    globals().loaders[type.FullName()] = std::move(loader);
}

void AssetBundle::SetObjectDestroyer(std::function<void(Object&)> destroyer) {
    globals().destroyer = std::move(destroyer);
}

void AssetBundle::SetAsyncDelayFrames(int frames) {
    // Negative counts become 0. Requests read the value when they are constructed, so a change
    // affects later ones only.
    globals().delayFrames = std::max(0, frames);
}
int AssetBundle::AsyncDelayFrames() {
    return globals().delayFrames;
}

std::shared_ptr<Object> AssetLoadContext::Resolve(std::string_view ref,
                                                  const AssetType& wanted) const {
    // An asset from a bundle does not look among the built-in resources; those are tried only when
    // bundle is null. In that case the final search skips no bundle, otherwise it leaves out the
    // one just searched.
    if (bundle) {
        if (auto local = bundle->LoadAsset(ref, wanted)) return local;
    } else if (auto builtIn = Resources::Load(ref, wanted)) {
        return builtIn;
    }
    return AssetBundle::FindInLoadedBundles(ref, wanted, bundle);
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::filesystem::path path, uint64_t offset)
    : AssetRequest(AssetBundle::AsyncDelayFrames()), _path(std::move(path)), _offset(offset) {}

void AssetBundleCreateRequest::Finish() {
    _bundle = AssetBundle::LoadFromFile(_path, _offset);
}

// The type is kept by reference, so it must outlive the request.
AssetBundleRequest::AssetBundleRequest(std::weak_ptr<AssetBundle> bundle, std::string name,
                                       const AssetType& type)
    : AssetRequest(AssetBundle::AsyncDelayFrames()),
      _bundle(std::move(bundle)),
      _name(std::move(name)),
      _type(type) {}

void AssetBundleRequest::Finish() {
    // If the bundle has died or been unloaded by now, the asset stays null.
    if (auto bundle = _bundle.lock()) _asset = bundle->LoadAsset(_name, _type);
}

}  // namespace Engine
