#pragma once
// The dependency manifest of every bundle of a build, kept in the bundle "asset_bundle" under the
// asset name "AssetBundleManifest". Its payload is JSON:
//   {"bundles": [{"name": "<bundle>", "dependencies": ["<direct dependency>", ...]}, ...]}
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class AssetBundleManifest : public Object {
public:
    struct Bundle {
        std::string name;
        std::vector<std::string> dependencies;
    };

    explicit AssetBundleManifest(std::vector<Bundle> bundles);
    static const AssetType& StaticType() { return AssetTypes::AssetBundleManifest(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    // Null (and `error`) when the text is not a manifest.
    static std::shared_ptr<AssetBundleManifest> FromJson(std::string_view json,
                                                         std::string* error = nullptr);
    std::string ToJson() const;

    std::vector<std::string> GetAllAssetBundles() const;
    // Direct dependencies in stored order; empty for an unknown name.
    std::vector<std::string> GetDirectDependencies(std::string_view name) const;
    // Every bundle reachable through dependencies, depth first in stored order, each once and
    // without the name itself (cycles are allowed); empty for an unknown name.
    std::vector<std::string> GetAllDependencies(std::string_view name) const;

private:
    std::vector<Bundle> _bundles;
    std::unordered_map<std::string, size_t> _index;
    mutable std::unordered_map<std::string, std::vector<std::string>> _allCache;
};

}  // namespace Engine
