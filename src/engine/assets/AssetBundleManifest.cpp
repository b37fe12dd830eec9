/*
 * Parses, writes and queries the dependency graph between bundles. FromJson checks the whole text
 * before building a manifest, and the constructor then indexes the bundles by name. Queries go
 * through that index, and the transitive one remembers its answers. Nothing here changes the
 * bundle list after construction, so stored positions and remembered answers stay valid.
 */
#include "engine/assets/AssetBundleManifest.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

namespace Engine {

AssetBundleManifest::AssetBundleManifest(std::vector<Bundle> bundles)
    : Object("AssetBundleManifest"), _bundles(std::move(bundles)) {
    // emplace keeps the first position when a name occurs twice. Dependency queries then use the
    // first bundle, while GetAllAssetBundles still lists both.
    for (size_t i = 0; i < _bundles.size(); ++i) _index.emplace(_bundles[i].name, i);
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view json,
                                                                   std::string* error) {
    // With exceptions turned off, bad text comes back as a discarded value, which is tested below.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return nullptr;
    };
    if (doc.is_discarded() || !doc.is_object()) return fail("manifest is not a JSON object");
    auto it = doc.find("bundles");
    if (it == doc.end() || !it->is_array()) return fail("manifest has no bundle array");
    std::vector<Bundle> bundles;
    bundles.reserve(it->size());
    for (const auto& b : *it) {
        if (!b.is_object()) return fail("manifest bundle is not an object");
        auto name = b.find("name");
        if (name == b.end() || !name->is_string()) return fail("manifest bundle without name");
        Bundle bundle{name->get<std::string>(), {}};
        auto deps = b.find("dependencies");
        // A missing dependency list means none; one of the wrong kind rejects the whole manifest.
        if (deps != b.end()) {
            if (!deps->is_array()) return fail("manifest dependencies are not an array");
            for (const auto& d : *deps) {
                if (!d.is_string()) return fail("manifest dependency is not a name");
                bundle.dependencies.push_back(d.get<std::string>());
            }
        }
        bundles.push_back(std::move(bundle));
    }
    return std::make_shared<AssetBundleManifest>(std::move(bundles));
}

std::string AssetBundleManifest::ToJson() const {
    // The ordered type keeps name ahead of dependencies in the output.
    nlohmann::ordered_json doc;
    auto& list = doc["bundles"] = nlohmann::ordered_json::array();
    for (const auto& b : _bundles)
        list.push_back({{"name", b.name}, {"dependencies", b.dependencies}});
    return doc.dump();
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(_bundles.size());
    for (const auto& b : _bundles) names.push_back(b.name);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view name) const {
    auto it = _index.find(std::string(name));
    if (it == _index.end()) return {};
    std::vector<std::string> out;
    for (const auto& d : _bundles[it->second].dependencies)
        if (d != name) out.push_back(d);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view name) const {
    std::string key(name);
    auto cached = _allCache.find(key);
    if (cached != _allCache.end()) return cached->second;
    std::vector<std::string> out;
    auto root = _index.find(key);
    // An unknown name skips the walk, and its empty answer is cached too.
    if (root != _index.end()) {
        // Iterative depth-first walk: deep or cyclic graphs cannot exhaust the stack.
        std::unordered_set<std::string> seen{key};
        // Each pair is a bundle's position and the next dependency to look at. With A: B, D and B:
        // C, A the walk gives B, C, D: A is in seen from the start, and D waits until B is
        // finished.
        std::vector<std::pair<size_t, size_t>> stack{{root->second, 0}};
        while (!stack.empty()) {
            auto& [bundle, next] = stack.back();
            const auto& deps = _bundles[bundle].dependencies;
            if (next >= deps.size()) {
                stack.pop_back();
                continue;
            }
            // Advances next before the push below, which may move the stack and leave bundle and
            // next dangling. dep points into _bundles, so it is not affected.
            const std::string& dep = deps[next++];
            if (!seen.insert(dep).second) continue;
            out.push_back(dep);
            auto child = _index.find(dep);
            // A dependency the manifest does not describe is still listed, but has nothing to
            // descend into.
            if (child != _index.end()) stack.push_back({child->second, 0});
        }
    }
    // Written from a const method without a lock, so calls from several threads need ordering by
    // the caller.
    _allCache.emplace(std::move(key), out);
    return out;
}

}  // namespace Engine
