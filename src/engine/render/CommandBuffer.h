#pragma once
// A recorded list of rendering commands, run by Graphics::ExecuteCommandBuffer. Nothing is
// drawn here: the commands keep their values so that what would be drawn can be read back.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

class Renderer;

struct RenderCommand {
    enum class Kind {
        SetRenderTarget,
        ClearRenderTarget,
        SetViewProjection,
        SetGlobalVector,
        SetGlobalMatrix,
        SetGlobalTexture,
        DrawRenderer,
    };
    Kind kind = Kind::DrawRenderer;
    std::shared_ptr<RenderTexture> texture;  // target or global texture
    bool clearDepth = false, clearColor = false;
    Color color;
    Matrix4x4 view, projection;  // SetViewProjection; matrix of SetGlobalMatrix in view
    std::string name;            // global property
    Vector4 vector;
    std::weak_ptr<Renderer> renderer;
    std::shared_ptr<Material> material;
    int subMesh = 0;
    int pass = -1;
};

class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = "") : name(std::move(name)) {}

    std::string name;
    const std::vector<RenderCommand>& commands() const { return _commands; }

    void Clear() { _commands.clear(); }
    void SetRenderTarget(std::shared_ptr<RenderTexture> target);
    void ClearRenderTarget(bool depth, bool color, const Color& background);
    void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);
    void SetGlobalVector(const std::string& property, const Vector4& value);
    void SetGlobalMatrix(const std::string& property, const Matrix4x4& value);
    void SetGlobalTexture(const std::string& property, std::shared_ptr<RenderTexture> value);
    void DrawRenderer(const std::shared_ptr<Renderer>& renderer, std::shared_ptr<Material> material,
                      int subMesh, int pass = -1);

private:
    std::vector<RenderCommand> _commands;
};

}  // namespace Engine
