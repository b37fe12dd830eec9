#pragma once
// What an asset decoder may use while it builds one asset from its payload.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class AssetBundle;

struct AssetLoadContext {
    AssetBundle* bundle = nullptr;  // null for built-in resources
    std::string path;               // the entry's stored path
    std::string name;               // file name without extension: the asset's name
    const AssetType* type = nullptr;

    // Another asset an asset refers to by path: looked up in the same bundle (for a built-in
    // resource, among the built-in resources) first, then in every other open bundle (the
    // dependencies are opened before their dependents' assets are asked for). Null when none
    // has it.
    std::shared_ptr<Object> Resolve(std::string_view path, const AssetType& type) const;
};

}  // namespace Engine
