#pragma once
// Render state: a shader and named colours, floats and textures. Nothing draws it here.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace Engine {

class Material : public Object {
public:
    using Color = std::array<float, 4>;
    static const AssetType& StaticType() { return AssetTypes::Material(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    // The properties of a material are the colours, floats and textures it lists.
    bool HasProperty(const std::string& name) const {
        return colors.count(name) || floats.count(name) || textures.count(name) ||
               vectors.count(name) || matrices.count(name);
    }
    // Integers are kept as floats, as the engine's materials do.
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(const std::string& name, int v) { floats[name] = static_cast<float>(v); }
    Vector4 GetVector(const std::string& name) const {
        auto it = vectors.find(name);
        return it == vectors.end() ? Vector4() : it->second;
    }
    void SetVector(const std::string& name, const Vector4& v) { vectors[name] = v; }
    Matrix4x4 GetMatrix(const std::string& name) const {
        auto it = matrices.find(name);
        return it == matrices.end() ? Matrix4x4::identity() : it->second;
    }
    void SetMatrix(const std::string& name, const Matrix4x4& m) { matrices[name] = m; }
    // Index of the shader's pass of that name, or -1 (also without a shader).
    int FindPass(const std::string& pass) const {
        if (!shader) return -1;
        for (size_t i = 0; i < shader->passNames.size(); ++i)
            if (shader->passNames[i] == pass) return static_cast<int>(i);
        return -1;
    }
    // Takes every property value of another material; shader and queue stay.
    void CopyPropertiesFromMaterial(const Material& other) {
        colors = other.colors;
        floats = other.floats;
        textures = other.textures;
        vectors = other.vectors;
        matrices = other.matrices;
        textureScales = other.textureScales;
        textureOffsets = other.textureOffsets;
        shaderKeywords = other.shaderKeywords;
    }
    // Absent colours read as (0, 0, 0, 0) and absent floats as 0.
    Color GetColor(const std::string& name) const {
        auto it = colors.find(name);
        return it == colors.end() ? Color{} : it->second;
    }
    void SetColor(const std::string& name, const Color& c) { colors[name] = c; }
    float GetFloat(const std::string& name) const {
        auto it = floats.find(name);
        return it == floats.end() ? 0.f : it->second;
    }
    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    void EnableKeyword(const std::string& keyword) { shaderKeywords.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { shaderKeywords.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const {
        return shaderKeywords.count(keyword) != 0;
    }
    std::set<std::string> shaderKeywords;

    std::string shaderName;
    std::shared_ptr<Shader> shader;  // null when no live shader had that name at load
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Matrix4x4> matrices;
    int renderQueue = 2000;  // the geometry queue, as a shader without a queue tag gives

    // The texture "_MainTex".
    std::shared_ptr<Texture2D> mainTexture() const {
        auto it = textures.find("_MainTex");
        return it == textures.end() ? nullptr : it->second;
    }
    void set_mainTexture(std::shared_ptr<Texture2D> texture) {
        textures["_MainTex"] = std::move(texture);
    }

    // Tiling and offset of a texture property: (1, 1) and (0, 0) until set.
    std::map<std::string, Vector2> textureScales;
    std::map<std::string, Vector2> textureOffsets;
    Vector2 GetTextureScale(const std::string& name) const {
        auto it = textureScales.find(name);
        return it == textureScales.end() ? Vector2::one() : it->second;
    }
    void SetTextureScale(const std::string& name, const Vector2& scale) {
        textureScales[name] = scale;
    }
    Vector2 GetTextureOffset(const std::string& name) const {
        auto it = textureOffsets.find(name);
        return it == textureOffsets.end() ? Vector2::zero() : it->second;
    }
    void SetTextureOffset(const std::string& name, const Vector2& offset) {
        textureOffsets[name] = offset;
    }
};

}  // namespace Engine
