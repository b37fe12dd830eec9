#pragma once
// An open bundle: the engine's handle on one bundle container in a file (at a byte offset, past
// any prefix) or in memory. Assets are decoded when first asked for and stay the same object while
// someone holds them; Unload(true) destroys every object loaded through the handle.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/AssetRequest.h"
#include "engine/assets/AssetType.h"
#include "engine/assets/BundleReader.h"
#include "engine/core/Object.h"

namespace Engine {

class AssetBundleCreateRequest;
class AssetBundleRequest;

class AssetBundle : public Object {
public:
    // Builds one asset of a type from its payload; null (and `error`) when the payload is bad.
    using Loader = std::function<std::shared_ptr<Object>(const AssetLoadContext& context,
                                                         std::string payload, std::string* error)>;

    ~AssetBundle() override;
    std::string TypeName() const override { return "Engine.AssetBundle"; }

    // Null for a missing, unreadable or damaged file (the reason is logged).
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path,
                                                     uint64_t offset = 0);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes);
    // Null only when no request can be made (an empty path); the request's bundle is null when the
    // file cannot be opened.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(
        const std::filesystem::path& path, uint64_t offset = 0);

    // By full path, path without extension, file name or file stem (ASCII case ignored), the first
    // entry whose type is `type` or derives from it. Null when absent or unloaded.
    std::shared_ptr<Object> LoadAsset(std::string_view name, const AssetType& type);
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::static_pointer_cast<T>(LoadAsset(name, T::StaticType()));
    }
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name,
                                                       const AssetType& type);
    // Every asset of the type, in stored order (entries that fail to decode are skipped).
    std::vector<std::shared_ptr<Object>> LoadAllAssets(const AssetType& type);

    bool Contains(std::string_view name) const;
    std::vector<std::string> GetAllAssetNames() const;  // lower-case paths, stored order
    std::vector<std::string> GetAllScenePaths() const;
    // The scene of that name (file stem) or path, null when the bundle has none.
    std::shared_ptr<Object> LoadScene(std::string_view nameOrPath);

    // Closes the handle. With true, every object loaded through it is destroyed too.
    void Unload(bool unloadAllLoadedObjects);
    bool isLoaded() const { return _reader != nullptr; }
    const std::filesystem::path& path() const { return _path; }

    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    // The asset in any open bundle other than `skip`, in opening order.
    static std::shared_ptr<Object> FindInLoadedBundles(std::string_view name, const AssetType& type,
                                                       const AssetBundle* skip = nullptr);

    static void RegisterLoader(const AssetType& type, Loader loader);
    // How objects are destroyed by Unload(true) (scene objects need more than a mark).
    static void SetObjectDestroyer(std::function<void(Object&)> destroyer);
    // Frames an asynchronous open or load takes (default 1, at least 0).
    static void SetAsyncDelayFrames(int frames);
    static int AsyncDelayFrames();

    // Decodes an entry of any reader (bundles and built-in resources share this).
    static std::shared_ptr<Object> Decode(const BundleReader& reader, size_t index,
                                          AssetBundle* bundle);
    // True when a request for `type` finds that entry (its type or a base of it).
    static bool Matches(const BundleFormat::Entry& entry, const AssetType& type);

    // The decoded entries of one reader: each stays the same object while someone holds it.
    struct DecodeCache {
        std::unordered_map<size_t, std::weak_ptr<Object>> loaded;
        std::unordered_set<size_t> decoding;
        // The cached object, or the entry decoded now. An entry that refers to itself, directly
        // or through others, gets null for that reference. Nothing is kept when `reader` is
        // closed while the entry decodes.
        std::shared_ptr<Object> Load(const std::unique_ptr<BundleReader>& reader, size_t index,
                                     AssetBundle* bundle);
    };

    explicit AssetBundle(std::unique_ptr<BundleReader> reader, std::filesystem::path path);

private:
    std::shared_ptr<Object> LoadEntry(size_t index);
    static void Track(const std::shared_ptr<AssetBundle>& bundle);

    std::unique_ptr<BundleReader> _reader;
    std::filesystem::path _path;
    DecodeCache _cache;
};

class AssetBundleCreateRequest : public AssetRequest {
public:
    AssetBundleCreateRequest(std::filesystem::path path, uint64_t offset);
    std::string TypeName() const override { return "Engine.AssetBundleCreateRequest"; }
    std::shared_ptr<AssetBundle> assetBundle() {
        isDone();
        return _bundle;
    }

protected:
    void Finish() override;

private:
    std::filesystem::path _path;
    uint64_t _offset;
    std::shared_ptr<AssetBundle> _bundle;
};

class AssetBundleRequest : public AssetRequest {
public:
    AssetBundleRequest(std::weak_ptr<AssetBundle> bundle, std::string name, const AssetType& type);
    std::shared_ptr<Object> asset() {
        isDone();
        return _asset;
    }

protected:
    void Finish() override;

private:
    std::weak_ptr<AssetBundle> _bundle;
    std::string _name;
    const AssetType& _type;
    std::shared_ptr<Object> _asset;
};

}  // namespace Engine
