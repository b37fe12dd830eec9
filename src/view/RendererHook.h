#pragma once
// Sits on each renderer object of a lit character (added by its CharacterLighting, hidden and
// never saved). When a camera is about to draw the renderer it queues one light pass per enabled
// light and lit material slot; just before the camera renders, the queued passes are drawn into
// one shared lighting texture that the character shaders read as "_cLightTex".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace Kiv {

class CharacterLighting;

class RendererHook : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.RendererHook"; }

    static constexpr const char* kLightingShader = "Kiv/Proj/CharacterLighting";

    struct RenderPass {
        std::shared_ptr<Engine::Material> material;
        Engine::WeakRef<Engine::Renderer> renderer;
        int subMesh = 0;
        int passIndex = 0;
        Engine::WeakRef<CharacterLighting> characterLighting;
        int lighting = 0;  // index of the light in the rig
    };

    // The one lighting texture of all hooks, sized after the camera it serves.
    class RenderTextureManager {
    public:
        static constexpr int RenderTextureDepth = 16;
        static constexpr float RenderTextureRatio = 0.8333333f;

        RenderTextureManager();
        std::shared_ptr<Engine::RenderTexture> GetRenderTexture(int width, int height);
        void Dispose();
        const std::shared_ptr<Engine::RenderTexture>& renderTextureHD() const {
            return _renderTextureHD;
        }
        Engine::RenderTextureFormat renderTextureFormat() const { return _format; }

    private:
        std::shared_ptr<Engine::RenderTexture> _renderTextureHD;
        Engine::RenderTextureFormat _format;
        int _width = -1, _height = -1;
    };

    CharacterLighting* characterLighting() const { return _characterLighting.get(); }
    void set_characterLighting(CharacterLighting* rig);

    bool hidden = true;  // kept out of editors and never saved

    const std::vector<std::shared_ptr<Engine::Material>>& lightingMaterial() const {
        return _lightingMaterial;
    }

    // Shared state, for the rendering of one camera after another.
    static const std::vector<RenderPass>* PassesOf(const Engine::Camera* camera);
    static RenderTextureManager* renderTextureManager() { return _renderTextureManager.get(); }
    static const Engine::CommandBuffer* commandBuffer() { return _commandBuffer.get(); }
    static int rendererCounter() { return _rendererCounter; }
    // Drops all shared state (a new session, or tests).
    static void ResetShared();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnWillRenderObject() override;
    void OnRenderObject() override;

private:
    static void DrawLighting(Engine::Camera* camera);

    Engine::WeakRef<CharacterLighting> _characterLighting;
    std::vector<std::shared_ptr<Engine::Material>> _lightingMaterial;
    std::vector<std::shared_ptr<Engine::Material>> _orginMaterials;

    static std::map<const Engine::Camera*, std::vector<RenderPass>> _passCache;
    static std::unique_ptr<Engine::CommandBuffer> _commandBuffer;
    static std::unique_ptr<RenderTextureManager> _renderTextureManager;
    static RendererHook* _firstRendererHook;
    static Engine::Camera* _firstRenderCamera;
    static int _rendererCounter;
    static int _preRenderToken;
};

}  // namespace Kiv
