#pragma once
// A shader known by name. Every live shader can be found by name (the engine's global lookup).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class Shader : public Object {
public:
    explicit Shader(std::string name);
    ~Shader() override;
    static const AssetType& StaticType() { return AssetTypes::Shader(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    // Names of the shader's passes, in pass order (a "ShadowCaster" pass casts shadows).
    std::vector<std::string> passNames;
    // Sub-shaders above this level of detail are skipped (-1: no limit).
    int maximumLOD = -1;
    // Whether the device can run it (tests switch it off).
    bool isSupported = true;

    // The first live, not destroyed shader of that name (in creation order); null when none.
    static std::shared_ptr<Shader> Find(std::string_view name);
};

}  // namespace Engine
