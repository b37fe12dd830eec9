#pragma once
// A set of assets assigned to bundles, written out as a bundle root: every bundle file with its
// prefix, the manifest bundle "asset_bundle", the catalogue "asset_list.json" and the bundle list
// "asset_bundle_list.json" (MD5 and size of the files as written). The same set always gives the
// same bytes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/ABList.h"
#include "resources/AssetList.h"

namespace KivPack {

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WriteOptions {
    std::string platform = "android";
    bool prefix = true;  // write the bundle prefix (the client opens bundles past it)
};

struct WriteResult {
    Kiv::AssetList assetList;
    Kiv::ABList bundleList;
    std::vector<std::string> files;  // bundle files written, relative to the root, in order
};

class BuildSet {
public:
    // Adds one asset to a bundle. `bundle` is the bundle name the catalogue and the manifest use;
    // `variant` (a language) makes the file "<bundle>.<variant>", one per language, each holding
    // its own assets. Several assets may share a path when their types differ.
    void AddAsset(const std::string& path, const std::string& type, std::string payload,
                  const std::string& bundle, const std::string& variant = "");
    // A direct dependency of a bundle (kept in the order added, without repeats).
    void AddDependency(const std::string& bundle, const std::string& dependency);
    // The split-package group of a bundle's files in the bundle list.
    void SetFlag(const std::string& bundle, const std::string& flag);
    // Also collects dependencies from the asset paths that JSON payloads of templates,
    // materials, sprites, controllers and scenes mention (on by default).
    void SetAutoDependencies(bool on) { _autoDeps = on; }

    size_t AssetCount() const;
    WriteResult Write(const std::filesystem::path& root, const WriteOptions& options = {}) const;

    // A bundle file's bytes as written (prefix included), for callers that keep them elsewhere.
    std::string BundleBytes(const std::string& bundle, const std::string& variant,
                            bool prefix) const;
    std::string ManifestBytes(bool prefix) const;

    // The deterministic seed of a bundle's prefix padding.
    static uint64_t PrefixSeed(const std::string& fileName);
    static std::string Md5Hex(const std::string& bytes);

private:
    struct Asset {
        std::string path, type, payload;
    };
    struct File {
        std::vector<Asset> assets;
    };
    struct Bundle {
        std::map<std::string, File> variants;  // "" for a plain bundle
        std::vector<std::string> dependencies;
        std::string flag;
        bool declared = false;  // has assets (as opposed to only being named)
    };
    std::vector<std::string> Dependencies(const std::string& bundle) const;

    std::map<std::string, Bundle> _bundles;
    std::vector<std::pair<std::string, std::string>> _catalogue;  // path -> bundle, first wins
    std::map<std::string, size_t> _catalogueIndex;
    bool _autoDeps = true;
};

}  // namespace KivPack
