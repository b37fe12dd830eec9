#pragma once
// Render state: a shader and named colours, floats and textures. Nothing draws it here.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Object.h"

namespace Engine {

class Material : public Object {
public:
    using Color = std::array<float, 4>;
    static const AssetType& StaticType() { return AssetTypes::Material(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    std::string shaderName;
    std::shared_ptr<Shader> shader;  // null when no live shader had that name at load
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
};

}  // namespace Engine
