/*
 * Collects assets in memory, grouped by bundle and variant, and turns them into container bytes, a
 * manifest and two JSON lists. Adding an asset also records its path in a catalogue, which later
 * serves both as the asset list and as the lookup that turns paths mentioned in JSON payloads into
 * bundle dependencies. Those dependencies are worked out when the manifest is built, so all assets
 * must be added before that. Sorted maps fix the order in which bundles are written, while assets
 * keep the order they were added in.
 */
#include "kivpack/BuildSet.h"

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleReader.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/Files.h"
#include "resources/EncryRes.h"

namespace KivPack {

namespace {

// Bundle names become file paths under the root: relative, "/"-separated, no "..".
void CheckName(const std::string& name) {
    // The colon and backslash tests keep out drive letters and Windows separators, which could
    // otherwise lead a name out of the root.
    bool bad = name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
               name.find('\0') != std::string::npos || name.find(':') != std::string::npos ||
               name.back() == '/';
    size_t start = 0;
    // Walks the parts between slashes: "a/b" gives "a" and "b", while "a//b" fails on its empty
    // middle part. A dot inside a part is fine, so "ui.en" passes.
    while (!bad && start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") bad = true;
        start = end + 1;
    }
    if (bad) throw PackError("bad bundle name \"" + name + "\"");
}

// Types whose payload is searched for asset paths. A type left out here gets no automatic
// dependencies, so its bundle must declare them through AddDependency.
bool HasJsonReferences(const std::string& type) {
    return type == "Engine.GameObject" || type == "Engine.Material" || type == "Engine.Sprite" ||
           type == "Engine.AnimatorController" || type == "Engine.SceneAsset";
}

// Gathers string values, not object keys, from the whole tree.
void CollectStrings(const nlohmann::json& j, std::vector<std::string>& out) {
    // Iterative: template trees can be deep.
    std::vector<const nlohmann::json*> stack{&j};
    while (!stack.empty()) {
        const nlohmann::json* node = stack.back();
        stack.pop_back();
        if (node->is_string()) {
            out.push_back(node->get<std::string>());
        } else if (node->is_structured()) {
            // Children are pushed last to first so that they pop first to last: ["x", ["y", "z"]]
            // gives x, y, z. This order decides the order of the dependencies found.
            for (auto it = node->rbegin(); it != node->rend(); ++it) stack.push_back(&*it);
        }
    }
}

}  // namespace

void BuildSet::AddAsset(const std::string& path, const std::string& type, std::string payload,
                        const std::string& bundle, const std::string& variant) {
    // Names are checked before the maps are touched, so a rejected asset leaves no half-made
    // bundle behind.
    CheckName(bundle);
    if (!variant.empty()) CheckName(variant);
    if (bundle == "asset_bundle") throw PackError("\"asset_bundle\" is the manifest's name");
    auto& b = _bundles[bundle];
    // AddDependency and SetFlag can create an entry too, but it stays undeclared until it gets an
    // asset; undeclared bundles are neither written nor listed in the manifest.
    b.declared = true;
    b.variants[variant].assets.push_back({path, type, std::move(payload)});
    std::string key = Engine::BundleReader::Lower(path);
    // The index stores the position the new entry is about to take. If the lower-cased path is
    // already known, as for a texture and its sprite, the asset is still packed but the catalogue
    // keeps its first bundle.
    if (_catalogueIndex.emplace(key, _catalogue.size()).second)
        _catalogue.emplace_back(key, bundle);
}

void BuildSet::AddDependency(const std::string& bundle, const std::string& dependency) {
    CheckName(bundle);
    CheckName(dependency);
    auto& deps = _bundles[bundle].dependencies;
    // A bundle never lists itself, and a repeat is dropped without an error. Whether the
    // dependency exists is checked in Write, so bundles may be added in any order.
    if (dependency != bundle && std::find(deps.begin(), deps.end(), dependency) == deps.end())
        deps.push_back(dependency);
}

void BuildSet::SetFlag(const std::string& bundle, const std::string& flag) {
    CheckName(bundle);
    _bundles[bundle].flag = flag;
}

size_t BuildSet::AssetCount() const {
    size_t n = 0;
    for (const auto& [name, b] : _bundles)
        for (const auto& [v, f] : b.variants) n += f.assets.size();
    return n;
}

// Returns the explicit dependencies first, then those found in payloads. Variants are merged,
// because the manifest has one entry per bundle name. An unknown bundle makes at() throw
// std::out_of_range.
std::vector<std::string> BuildSet::Dependencies(const std::string& bundle) const {
    const Bundle& b = _bundles.at(bundle);
    std::vector<std::string> deps = b.dependencies;
    if (!_autoDeps) return deps;
    std::vector<std::string> strings;
    for (const auto& [variant, file] : b.variants) {
        for (const auto& asset : file.assets) {
            if (!HasJsonReferences(asset.type)) continue;
            // Parsing without exceptions: a payload that is not JSON is still packed but adds no
            // dependencies.
            auto doc = nlohmann::json::parse(asset.payload, nullptr, false);
            if (!doc.is_discarded()) CollectStrings(doc, strings);
        }
    }
    for (const auto& s : strings) {
        // Strings are compared as whole paths, ignoring case; those that name no catalogued asset
        // are ordinary text and are skipped.
        auto it = _catalogueIndex.find(Engine::BundleReader::Lower(s));
        if (it == _catalogueIndex.end()) continue;
        const std::string& other = _catalogue[it->second].second;
        if (other != bundle && std::find(deps.begin(), deps.end(), other) == deps.end())
            deps.push_back(other);
    }
    return deps;
}

uint64_t BuildSet::PrefixSeed(const std::string& fileName) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    // Read as unsigned char so that bytes above 127 are not sign-extended, which would change the
    // seed between platforms. The multiplication wraps modulo 2^64.
    for (unsigned char c : fileName) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string BuildSet::Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Two digits per byte, high half first: 0x3f becomes "3f", so the 16 bytes of an MD5 give 32
    // characters.
    for (unsigned i = 0; i < len; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

std::string BuildSet::BundleBytes(const std::string& bundle, const std::string& variant,
                                  bool prefix) const {
    const File& file = _bundles.at(bundle).variants.at(variant);
    Engine::BundleWriter writer;
    for (const auto& a : file.assets) writer.Add(a.path, a.type, a.payload);
    // The variant is part of the name that seeds the prefix, so "ui" and "ui.en" get different
    // seeds, and the same file gets the same one on each run.
    std::string fileName = variant.empty() ? bundle : bundle + "." + variant;
    std::string out =
        prefix ? Kiv::EncryRes::GenEncryBytes(fileName, PrefixSeed(fileName)) : std::string();
    out += writer.Serialize();
    return out;
}

std::string BuildSet::ManifestBytes(bool prefix) const {
    std::vector<Engine::AssetBundleManifest::Bundle> list;
    for (const auto& [name, b] : _bundles) {
        if (!b.declared) continue;
        list.push_back({name, Dependencies(name)});
    }
    Engine::AssetBundleManifest manifest(std::move(list));
    Engine::BundleWriter writer;
    writer.Add("AssetBundleManifest", "Engine.AssetBundleManifest", manifest.ToJson());
    const std::string name = "asset_bundle";
    std::string out = prefix ? Kiv::EncryRes::GenEncryBytes(name, PrefixSeed(name)) : std::string();
    out += writer.Serialize();
    return out;
}

WriteResult BuildSet::Write(const std::filesystem::path& root, const WriteOptions& options) const {
    // Runs before the first write, so an unknown dependency leaves the root untouched. Automatic
    // dependencies need no check, since they come from the catalogue, whose bundles have assets.
    for (const auto& [name, b] : _bundles)
        for (const auto& dep : b.dependencies)
            if (!_bundles.count(dep) || !_bundles.at(dep).declared)
                throw PackError("bundle \"" + name + "\" depends on unknown bundle \"" + dep +
                                "\"");

    WriteResult result;
    result.bundleList.platform = options.platform;
    auto write = [&](const std::string& rel, const std::string& bytes) {
        std::string error;
        if (!Engine::WriteFileAtomic(root / rel, bytes, &error))
            throw PackError("cannot write " + (root / rel).string() + ": " + error);
    };
    for (const auto& [name, b] : _bundles) {
        if (!b.declared) continue;
        for (const auto& [variant, file] : b.variants) {
            std::string fileName = variant.empty() ? name : name + "." + variant;
            std::string bytes = BundleBytes(name, variant, options.prefix);
            write(fileName, bytes);
            // Hash and size cover the prefix as well, because they are taken from the exact bytes
            // written. Variants of a bundle share its flag.
            result.bundleList.files[fileName] = {Md5Hex(bytes), int64_t(bytes.size()), b.flag};
            result.files.push_back(fileName);
        }
    }
    // The manifest is not entered in the bundle list or in result.files.
    write("asset_bundle", ManifestBytes(options.prefix));

    result.assetList.platform = options.platform;
    result.assetList.files = _catalogue;
    // Both lists come last, so a failed bundle write throws before either is replaced.
    write(Kiv::AssetList::kAssetListFileName, result.assetList.Encode());
    write(Kiv::ABList::kABListFileName, result.bundleList.ToJson());
    return result;
}

}  // namespace KivPack
