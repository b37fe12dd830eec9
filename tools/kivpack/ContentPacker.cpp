/*
 * Turns a folder of loose files into packed assets. Loading reads the optional rules first, then
 * walks the asset files in sorted order, picks a bundle and a type for each and hands the bytes to
 * a BuildSet, which does the writing later. Built-in resources take a shorter path: the same walk,
 * typing and payload handling, but straight into a single container, with no rules involved.
 * Failures to read or write a file are reported as PackError.
 */
#include "kivpack/ContentPacker.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/BundleReader.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/Files.h"

namespace KivPack {

namespace fs = std::filesystem;

namespace {

// One entry of "bundles". The prefix is lower-cased when read, since Load compares it with
// lower-cased paths.
struct Rule {
    std::string prefix;  // lower-case
    std::string name;
    std::string variant;
    std::string flag;
    std::vector<std::string> dependencies;
};

std::string Extension(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/file" has no extension. Otherwise the
    // last dot counts, so "Main.lua.bytes" gives ".bytes".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Engine::BundleReader::Lower(path.substr(dot));
}

// Sorted list of regular files below `root`, as "/"-separated paths relative to `base`.
std::vector<std::string> Files(const fs::path& root, const fs::path& base) {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder counts as empty, so content without Assets loads as a set with no assets.
    if (!fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            // Skipping a hidden folder is not enough: without this call the next increment would
            // descend into it and pick up its files.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        if (Extension(name) == ".meta") continue;
        out.push_back(fs::relative(it->path(), base).generic_string());
    }
    // Directory order is unspecified. Sorting fixes the order of assets in a container and which
    // bundle the catalogue keeps for paths that differ just in case.
    std::sort(out.begin(), out.end());
    return out;
}

std::string Payload(const std::string& type, std::string bytes) {
    // Metadata-only types accept a JSON description; anything else (real media) gets defaults.
    if (type == "Engine.AudioClip" || type == "Engine.VideoClip") {
        // Empty input is not valid JSON either, so an empty clip file also becomes "{}".
        if (!nlohmann::json::accept(bytes)) return "{}";
    }
    return bytes;
}

std::vector<Rule> ReadRules(const fs::path& content, std::string& platform) {
    std::vector<Rule> rules;
    auto text = Engine::ReadFileBytes(content / "kivpack.json");
    // Without the file there are no rules, and the caller's default platform stays as it was.
    if (!text) return rules;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw PackError("kivpack.json is not a JSON object");
    if (auto p = doc.find("platform"); p != doc.end() && p->is_string())
        platform = p->get<std::string>();
    auto bundles = doc.find("bundles");
    if (bundles == doc.end()) return rules;
    if (!bundles->is_array()) throw PackError("kivpack.json: \"bundles\" is not an array");
    for (const auto& b : *bundles) {
        if (!b.is_object() || !b.contains("prefix") || !b["prefix"].is_string() ||
            !b.contains("name") || !b["name"].is_string())
            throw PackError("kivpack.json: each bundle needs a \"prefix\" and a \"name\"");
        Rule r;
        r.prefix = Engine::BundleReader::Lower(b["prefix"].get<std::string>());
        r.name = b["name"].get<std::string>();
        // A variant or flag that is not a string is ignored, whereas malformed dependencies below
        // stop the load.
        if (b.contains("variant") && b["variant"].is_string()) r.variant = b["variant"];
        if (b.contains("flag") && b["flag"].is_string()) r.flag = b["flag"];
        if (b.contains("dependencies")) {
            if (!b["dependencies"].is_array()) throw PackError("kivpack.json: bad dependencies");
            for (const auto& d : b["dependencies"]) {
                if (!d.is_string()) throw PackError("kivpack.json: bad dependency");
                r.dependencies.push_back(d.get<std::string>());
            }
        }
        rules.push_back(std::move(r));
    }
    return rules;
}

}  // namespace

ContentPacker::ContentPacker(fs::path content) : _content(std::move(content)) {}

std::string ContentPacker::TypeOf(const std::string& path) {
    // Keys are lower-case because Extension lower-cases its result, so "A.PNG" is a texture too. A
    // new key must include the dot.
    static const std::map<std::string, std::string> types = {
        {".prefab", "Engine.GameObject"},
        {".engine", "Engine.SceneAsset"},
        {".png", "Engine.Texture2D"},
        {".mat", "Engine.Material"},
        {".shader", "Engine.Shader"},
        {".shadervariants", "Engine.ShaderVariantCollection"},
        {".ogg", "Engine.AudioClip"},
        {".wav", "Engine.AudioClip"},
        {".mp3", "Engine.AudioClip"},
        {".anim", "Engine.AnimationClip"},
        {".controller", "Engine.AnimatorController"},
        {".mp4", "Engine.VideoClip"},
        {".webm", "Engine.VideoClip"},
        {".ttf", "Engine.Font"},
        {".otf", "Engine.Font"},
    };
    auto it = types.find(Extension(path));
    return it == types.end() ? "Engine.TextAsset" : it->second;
}

std::string ContentPacker::DefaultBundle(const std::string& assetPath) {
    auto slash = assetPath.find_last_of('/');
    // Without a slash the whole path stands in for the folder: "a.txt" gives "a.txt_assetbundle".
    // A file directly in Assets lands in "assets_assetbundle".
    std::string folder = slash == std::string::npos ? assetPath : assetPath.substr(0, slash);
    return Engine::BundleReader::Lower(folder) + "_assetbundle";
}

BuildSet ContentPacker::Load(std::string* platformOut) const {
    std::string platform = "android";
    std::vector<Rule> rules = ReadRules(_content, platform);
    if (platformOut) *platformOut = platform;
    BuildSet set;
    for (const auto& rule : rules) {
        // Applied even if no file matches the rule. Rules may share a bundle name: their
        // dependencies add up, and the last non-empty flag wins.
        for (const auto& d : rule.dependencies) set.AddDependency(rule.name, d);
        if (!rule.flag.empty()) set.SetFlag(rule.name, rule.flag);
    }
    for (const std::string& path : Files(_content / "Assets", _content)) {
        std::string lower = Engine::BundleReader::Lower(path);
        // The longest match wins: for "Assets/UI/a.png", "assets/ui/" (10 characters) beats
        // "assets/" (7). Between equal prefixes the earlier rule stays. An empty prefix matches
        // everything and so works as a catch-all. Prefixes are plain text, not folders:
        // "assets/ui" without the slash also takes "assets/uix/a.png".
        const Rule* best = nullptr;
        for (const auto& r : rules)
            if (lower.compare(0, r.prefix.size(), r.prefix) == 0 &&
                (!best || r.prefix.size() > best->prefix.size()))
                best = &r;
        std::string bundle = best ? best->name : DefaultBundle(path);
        std::string variant = best ? best->variant : "";
        auto bytes = Engine::ReadFileBytes(_content / path);
        if (!bytes) throw PackError("cannot read " + (_content / path).string());
        std::string type = TypeOf(path);
        // The path goes in with its original case; the lower-cased copy serves just to match
        // rules.
        set.AddAsset(path, type, Payload(type, *bytes), bundle, variant);
        // A texture also serves as a sprite of its whole area, under the same path.
        if (type == "Engine.Texture2D") set.AddAsset(path, "Engine.Sprite", "{}", bundle, variant);
    }
    return set;
}

bool ContentPacker::WriteResources(const fs::path& file) const {
    const fs::path root = _content / "Resources";
    std::error_code ec;
    // No folder means nothing is written, but an existing empty one still produces a container.
    if (!fs::is_directory(root, ec)) return false;
    Engine::BundleWriter writer;
    // Paths are relative to Resources itself, so "Resources/ui/a.png" is stored as "ui/a.png",
    // extension included.
    for (const std::string& rel : Files(root, root)) {
        auto bytes = Engine::ReadFileBytes(root / rel);
        if (!bytes) throw PackError("cannot read " + (root / rel).string());
        std::string type = TypeOf(rel);
        writer.Add(rel, type, Payload(type, *bytes));
        if (type == "Engine.Texture2D") writer.Add(rel, "Engine.Sprite", "{}");
    }
    std::string error;
    if (!Engine::WriteFileAtomic(file, writer.Serialize(), &error))
        throw PackError("cannot write " + file.string() + ": " + error);
    return true;
}

}  // namespace KivPack
