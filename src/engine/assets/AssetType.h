#pragma once
// Run-time descriptor of an asset type: its full, namespace-qualified name (part of the asset
// cache key) and its base, so that a request for a base type finds assets of derived types.
#include <string>
#include <string_view>

namespace Engine {

class AssetType {
public:
    const std::string& FullName() const { return _fullName; }
    const AssetType* Base() const { return _base; }

    // True when this type is `other` or derives from it; every type is an Engine.Object.
    bool IsA(const AssetType& other) const;

    // The root type ("Engine.Object"): a request for it matches every asset.
    static const AssetType& ObjectType();
    // Types known to the engine by full name; null when the name was never registered.
    static const AssetType* Find(std::string_view fullName);
    // Registers (or returns the already registered) type with that name. Descriptors live for the
    // whole process, so references to them stay valid.
    static const AssetType& Register(std::string_view fullName, const AssetType* base);

    AssetType(std::string fullName, const AssetType* base)
        : _fullName(std::move(fullName)), _base(base) {}
    AssetType(const AssetType&) = delete;
    AssetType& operator=(const AssetType&) = delete;

private:
    std::string _fullName;
    const AssetType* _base;
};

// The asset types the engine's bundles carry. Each class's StaticType() returns the same object.
namespace AssetTypes {
const AssetType& GameObject();  // scene-object templates
const AssetType& TextAsset();
const AssetType& Texture();
const AssetType& Texture2D();
const AssetType& Sprite();
const AssetType& Material();
const AssetType& Shader();
const AssetType& ShaderVariantCollection();
const AssetType& AudioClip();
const AssetType& AnimationClip();
const AssetType& RuntimeAnimatorController();
const AssetType& AnimatorController();
const AssetType& VideoClip();
const AssetType& Font();
const AssetType& SceneAsset();
const AssetType& AssetBundleManifest();
}  // namespace AssetTypes

}  // namespace Engine
