#pragma once
// Built-in resources: assets that ship inside the application rather than in bundles, found by
// their path relative to the resources folder without extension ("Prefabs/PnlCgVideo"). They are
// kept in one bundle container without prefix, kResourcesFileName in the built-in folder.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class Resources {
public:
    static constexpr const char* kResourcesFileName = "resources.bundle";

    // Opens the container; false (logged) when it cannot be read. Replaces any earlier one.
    static bool Mount(const std::filesystem::path& containerFile);
    static void Unmount();
    static bool IsMounted();

    // Null when absent, of another type, or not decodable.
    static std::shared_ptr<Object> Load(std::string_view path, const AssetType& type);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(Load(path, T::StaticType()));
    }
    // Destroys one loaded resource (the next Load decodes it afresh).
    static void UnloadAsset(const std::shared_ptr<Object>& asset);
    // Forgets loaded resources nobody holds any more; returns how many were dropped.
    static int UnloadUnusedAssets();
};

}  // namespace Engine
