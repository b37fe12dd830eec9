#include "engine/assets/Resources.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleReader.h"
#include "engine/core/Debug.h"

namespace Engine {

namespace {
struct State {
    std::unique_ptr<BundleReader> reader;
    AssetBundle::DecodeCache cache;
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
    s.cache.loaded.clear();
    s.reader = std::move(reader);
    if (!s.reader)
        Debug::LogWarning("Resources: cannot open " + containerFile.string() + ": " + error);
    return s.reader != nullptr;
}

void Resources::Unmount() {
    state().reader.reset();
    state().cache.loaded.clear();
    state().cache.decoding.clear();
}

bool Resources::IsMounted() {
    return state().reader != nullptr;
}

std::shared_ptr<Object> Resources::Load(std::string_view path, const AssetType& type) {
    auto& s = state();
    if (!s.reader) return nullptr;
    for (size_t index : s.reader->Find(path))
        if (AssetBundle::Matches(s.reader->entries()[index], type))
            return s.cache.Load(s.reader, index, nullptr);
    return nullptr;
}

void Resources::UnloadAsset(const std::shared_ptr<Object>& asset) {
    if (!asset) return;
    auto& s = state();
    for (auto it = s.cache.loaded.begin(); it != s.cache.loaded.end(); ++it) {
        if (it->second.lock() == asset) {
            s.cache.loaded.erase(it);
            break;
        }
    }
    asset->MarkDestroyed();
}

int Resources::UnloadUnusedAssets() {
    int dropped = 0;
    auto& loaded = state().cache.loaded;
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
