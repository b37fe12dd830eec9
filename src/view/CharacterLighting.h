#pragma once
// A character's own rig of four lights, authored with the model and kept in its character
// materials so that it travels with them. Once per rendered frame it renders the shadow maps of
// its shadowed directional lights, which the renderers' light hooks then use.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace Kiv {

enum class LightingType { Directional = 0, Point = 1 };

// The value is the shadow map's edge in texels.
enum class ShadowQuality { None = 0, Low = 512, Middle = 1024, High = 1536 };

class CharacterLighting : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.CharacterLighting"; }

    struct Lighting {
        bool enabled = false;
        LightingType type = LightingType::Directional;
        Engine::Vector3 position;  // relative to the character, world axes
        Engine::Vector3 rotation;  // Euler degrees; the light shines along the turned forward
        Engine::Color color{1, 0.957f, 0.839f, 1};
        float intensity = 1;
        float range = 10;
        ShadowQuality shadowQuality = ShadowQuality::Middle;
        Engine::Vector4 shadowParams{0.002f, 1, 0, 0};
    };

    static constexpr int MaxLightCount = 4;
    static const Engine::Color defaultAmbientColor;
    static constexpr const char* kCharacterShader = "Kiv/Proj/Character";
    static constexpr const char* kShadowShader = "Kiv/Proj/CharacterShadow";

    Engine::Color ambientColor = defaultAmbientColor;
    std::array<Lighting, MaxLightCount> lights;
    bool initialized = false;
    int lastRenderFrame = -1;

    static int shadowMapIndex;
    static int lastFrame;
    static std::shared_ptr<Engine::Material> shadowGeneratorMaterial;

    void RefreshRenderers();
    void RenderShadows(const std::vector<std::shared_ptr<Engine::Material>>& materials);
    std::shared_ptr<Engine::RenderTexture> GetShadowMap(const Lighting& light) const;
    Engine::Matrix4x4 GetShadowMatrix(const Lighting& light) const;
    int GetLightPass(int lightIndex, bool receiveShadows) const;
    bool SaveLightingInfoToMaterials();
    bool LoadLightingInfoFromMaterial();

    const std::vector<Engine::WeakRef<Engine::Renderer>>& renderers() const { return _renderers; }
    const Engine::Bounds& bounds() const { return _bounds; }
    int shadowedLighting() const { return _shadowedLighting; }
    const Engine::CommandBuffer* commandBufferShadows() const {
        return _commandBufferShadows.get();
    }
    // Starts the frame bookkeeping of all rigs afresh (a new session, or tests).
    static void ResetShared();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int IndexOf(const Lighting& light) const;
    void ComputeBounds();
    std::shared_ptr<Engine::RenderTexture> ShadowMapFor(int index);
    bool RenderShadow(int index, const std::vector<std::shared_ptr<Engine::Material>>& materials);
    void ReleaseShadowMaps();

    std::vector<Engine::WeakRef<Engine::Renderer>> _renderers;
    bool _renderersCollected = false;
    Engine::Bounds _bounds;
    std::map<int, std::shared_ptr<Engine::RenderTexture>> _shadowMaps;
    std::map<int, Engine::Matrix4x4> _shadowMatrixes;
    std::unique_ptr<Engine::CommandBuffer> _commandBufferShadows;
    int _shadowedLighting = 0;
};

}  // namespace Kiv
