/*
 * Records rendering commands in call order for Graphics::ExecuteCommandBuffer to replay. Each
 * method fills only the fields of a RenderCommand that its kind uses, leaves the others at their
 * defaults and appends it. Order matters on replay, since a draw sees the target and globals set
 * before it.
 */
#include "engine/render/CommandBuffer.h"

#include "engine/render/Renderer.h"

namespace Engine {

// A null target stands for the screen, which is also where a buffer starts when executed.
void CommandBuffer::SetRenderTarget(std::shared_ptr<RenderTexture> target) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetRenderTarget;
    c.texture = std::move(target);
    _commands.push_back(std::move(c));
}

void CommandBuffer::ClearRenderTarget(bool depth, bool color, const Color& background) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::ClearRenderTarget;
    c.clearDepth = depth;
    c.clearColor = color;
    c.color = background;
    _commands.push_back(std::move(c));
}

void CommandBuffer::SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetViewProjection;
    c.view = view;
    c.projection = projection;
    _commands.push_back(std::move(c));
}

void CommandBuffer::SetGlobalVector(const std::string& property, const Vector4& value) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetGlobalVector;
    c.name = property;
    c.vector = value;
    _commands.push_back(std::move(c));
}

// The matrix travels in the view field; ExecuteCommandBuffer reads it back from there, so both
// must change together.
void CommandBuffer::SetGlobalMatrix(const std::string& property, const Matrix4x4& value) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetGlobalMatrix;
    c.name = property;
    c.view = value;
    _commands.push_back(std::move(c));
}

void CommandBuffer::SetGlobalTexture(const std::string& property,
                                     std::shared_ptr<RenderTexture> value) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetGlobalTexture;
    c.name = property;
    c.texture = std::move(value);
    _commands.push_back(std::move(c));
}

// The renderer is held weakly, so a recorded buffer doesn't keep it alive and readers must expect
// it to have expired. The material is shared, not copied: later edits to it show through the
// command.
void CommandBuffer::DrawRenderer(const std::shared_ptr<Renderer>& renderer,
                                 std::shared_ptr<Material> material, int subMesh, int pass) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::DrawRenderer;
    c.renderer = renderer;
    c.material = std::move(material);
    c.subMesh = subMesh;
    c.pass = pass;
    _commands.push_back(std::move(c));
}

}  // namespace Engine
