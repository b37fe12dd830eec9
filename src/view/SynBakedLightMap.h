#pragma once
// Authoring aid: keeps the baked light-map placement of a model's renderers in a table shared
// by name, and hands it to materials of the light-map shader so that copies of the model show
// the same baked light.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector4.h"

namespace Kiv {

class SynBakedLightMap : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.SynBakedLightMap"; }

    static constexpr const char* kLightMapShader = "B3/LightMap/Diffuse";

    std::shared_ptr<Engine::Texture2D> lightMap;  // "_LightMap" when set
    // The pair SwapShaders exchanges.
    std::shared_ptr<Engine::Shader> fromShader;
    std::shared_ptr<Engine::Shader> toShader;

    // Records every renderer's light-map scale and offset below this object under its name,
    // and applies them.
    void Record();
    // Applies the values recorded under this object's name; false when there are none.
    bool Apply();
    // Every material below using one shader of the pair gets the other (forward: from -> to).
    void SwapShaders(bool forward);
    static void ClearTable();
    static const std::map<std::string, std::vector<Engine::Vector4>>& table();

private:
    void ApplyValues(const std::vector<Engine::Vector4>& values);
};

}  // namespace Kiv
