#include "engine/assets/Resources.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleReader.h"
#include "engine/core/Debug.h"

namespace Engine {

namespace {
struct State {
    std::unique_ptr<BundleReader> reader;
    std::unordered_map<size_t, std::weak_ptr<Object>> loaded;
    std::unordered_set<size_t> decoding;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

bool Resources::Mount(const std::filesystem::path& containerFile) {
    std::string error;
    auto reader = BundleReader::OpenFile(containerFile, 0, &error);
    auto& s = state();
    s.loaded.clear();
    s.reader = std::move(reader);
    if (!s.reader)
        Debug::LogWarning("Resources: cannot open " + containerFile.string() + ": " + error);
    return s.reader != nullptr;
}

void Resources::Unmount() {
    state().reader.reset();
    state().loaded.clear();
    state().decoding.clear();
}

bool Resources::IsMounted() {
    return state().reader != nullptr;
}

std::shared_ptr<Object> Resources::Load(std::string_view path, const AssetType& type) {
    auto& s = state();
    if (!s.reader) return nullptr;
    for (size_t index : s.reader->Find(path)) {
        const auto& entry = s.reader->entries()[index];
        const AssetType* stored = AssetType::Find(entry.type);
        bool matches = &type == &AssetType::ObjectType() ||
                       (stored ? stored->IsA(type) : entry.type == type.FullName());
        if (!matches) continue;
        if (auto it = s.loaded.find(index); it != s.loaded.end())
            if (auto existing = it->second.lock(); existing && !existing->IsDestroyed())
                return existing;
        // Resources refer to each other while they decode; a cycle resolves to null.
        if (!s.decoding.insert(index).second) return nullptr;
        auto object = AssetBundle::Decode(*s.reader, index, nullptr);
        s.decoding.erase(index);
        s.loaded[index] = object;
        return object;
    }
    return nullptr;
}

void Resources::UnloadAsset(const std::shared_ptr<Object>& asset) {
    if (!asset) return;
    auto& s = state();
    for (auto it = s.loaded.begin(); it != s.loaded.end(); ++it) {
        if (it->second.lock() == asset) {
            s.loaded.erase(it);
            break;
        }
    }
    asset->MarkDestroyed();
}

int Resources::UnloadUnusedAssets() {
    int dropped = 0;
    auto& loaded = state().loaded;
    for (auto it = loaded.begin(); it != loaded.end();) {
        if (it->second.expired()) {
            it = loaded.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

}  // namespace Engine
