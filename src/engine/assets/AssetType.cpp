/*
 * Keeps one process-wide table from full type name to descriptor and answers whether one type
 * derives from another. Descriptors are made on first use: a function in AssetTypes registers its
 * base, then itself, and keeps the reference in a static. Since a registered name has just one
 * descriptor, IsA can compare addresses instead of names.
 */
#include "engine/assets/AssetType.h"

#include <map>
#include <memory>
#include <mutex>

namespace Engine {

namespace {

struct Registry {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, std::unique_ptr<AssetType>, std::less<>> types;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

bool AssetType::IsA(const AssetType& other) const {
    // A type registered with a null base has a chain that never reaches the root, so the root
    // needs this test of its own.
    if (&other == &ObjectType()) return true;
    for (const AssetType* t = this; t; t = t->_base)
        if (t == &other) return true;
    return false;
}

const AssetType& AssetType::ObjectType() {
    static const AssetType& t = Register("Engine.Object", nullptr);
    return t;
}

const AssetType* AssetType::Find(std::string_view fullName) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.types.find(fullName);
    return it == r.types.end() ? nullptr : it->second.get();
}

const AssetType& AssetType::Register(std::string_view fullName, const AssetType* base) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.types.find(fullName);
    // The first registration wins: a later call with the same name gets the existing descriptor,
    // and its base argument is ignored.
    if (it != r.types.end()) return *it->second;
    auto type = std::make_unique<AssetType>(std::string(fullName), base);
    const AssetType& ref = *type;
    r.types.emplace(std::string(fullName), std::move(type));
    return ref;
}

namespace AssetTypes {

// The base argument is evaluated before Register takes the lock, which matters because the mutex
// is not recursive: Texture2D() first completes Texture(), which first completes ObjectType().
#define KIV_ASSET_TYPE(fn, name, base)                                  \
    const AssetType& fn() {                                             \
        static const AssetType& t = AssetType::Register(name, &(base)); \
        return t;                                                       \
    }

KIV_ASSET_TYPE(GameObject, "Engine.GameObject", AssetType::ObjectType())
KIV_ASSET_TYPE(TextAsset, "Engine.TextAsset", AssetType::ObjectType())
KIV_ASSET_TYPE(Texture, "Engine.Texture", AssetType::ObjectType())
KIV_ASSET_TYPE(Texture2D, "Engine.Texture2D", Texture())
KIV_ASSET_TYPE(Sprite, "Engine.Sprite", AssetType::ObjectType())
KIV_ASSET_TYPE(Material, "Engine.Material", AssetType::ObjectType())
KIV_ASSET_TYPE(Shader, "Engine.Shader", AssetType::ObjectType())
KIV_ASSET_TYPE(ShaderVariantCollection, "Engine.ShaderVariantCollection", AssetType::ObjectType())
KIV_ASSET_TYPE(AudioClip, "Engine.AudioClip", AssetType::ObjectType())
KIV_ASSET_TYPE(AnimationClip, "Engine.AnimationClip", AssetType::ObjectType())
KIV_ASSET_TYPE(RuntimeAnimatorController, "Engine.RuntimeAnimatorController",
               AssetType::ObjectType())
KIV_ASSET_TYPE(AnimatorController, "Engine.AnimatorController", RuntimeAnimatorController())
KIV_ASSET_TYPE(VideoClip, "Engine.VideoClip", AssetType::ObjectType())
KIV_ASSET_TYPE(Font, "Engine.Font", AssetType::ObjectType())
KIV_ASSET_TYPE(SceneAsset, "Engine.SceneAsset", AssetType::ObjectType())
KIV_ASSET_TYPE(AssetBundleManifest, "Engine.AssetBundleManifest", AssetType::ObjectType())

#undef KIV_ASSET_TYPE

}  // namespace AssetTypes

}  // namespace Engine
