#pragma once
// Reads a content folder into a BuildSet and writes the built-in resources container.
//
// Content folder:
//   Assets/...      every file goes into a bundle; by default the bundle of a file is its folder,
//                   lower-cased, followed by "_assetbundle" ("Assets/Code/BundleLua/Main.lua.bytes"
//                   is in "assets/code/bundlelua_assetbundle")
//   Resources/...   the built-in resources, packed into one container without prefix
//   kivpack.json    optional: {"platform": "android",
//                              "bundles": [{"prefix": "Assets/UI/res/", "name": "<bundle>",
//                                           "variant": "<language>", "flag": "<group>",
//                                           "dependencies": ["<bundle>", ...]}]}
//                   the longest matching prefix (ASCII case ignored) chooses a file's bundle
// A file's type follows its extension (ContentPacker::TypeOf); ".meta" and hidden files are
// skipped.
#include <filesystem>
#include <string>

#include "kivpack/BuildSet.h"

namespace KivPack {

class ContentPacker {
public:
    explicit ContentPacker(std::filesystem::path content);

    // Throws PackError for a malformed kivpack.json or a bad bundle name.
    BuildSet Load(std::string* platform = nullptr) const;
    // Writes Resources/ as one container; false when the content has no Resources folder.
    bool WriteResources(const std::filesystem::path& file) const;

    // The asset type full name for a file name ("Engine.TextAsset" for anything unknown).
    static std::string TypeOf(const std::string& path);
    static std::string DefaultBundle(const std::string& assetPath);

private:
    std::filesystem::path _content;
};

}  // namespace KivPack
