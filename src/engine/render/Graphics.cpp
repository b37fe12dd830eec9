/*
 * Keeps the global shader values and logs draws and texture copies in one static state.
 * ExecuteCommandBuffer replays a buffer in order, writing to the same globals as the SetGlobal
 * methods, so its values outlast it. Each draw is logged with a copy of the globals at that
 * moment. ClearLog drops only the records and the count, while Reset drops the globals too.
 */
#include "engine/render/Graphics.h"

namespace Engine {

namespace {
struct State {
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Matrix4x4> matrices;
    std::map<std::string, std::shared_ptr<RenderTexture>> textures;
    std::vector<Graphics::Draw> draws;
    std::vector<Graphics::BlitRecord> blits;
    int executed = 0;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

bool Graphics::linearColorSpace = false;

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    auto& s = state();
    ++s.executed;
    // Local to the call: every buffer starts at the screen (null), whatever target the previous
    // one left.
    std::shared_ptr<RenderTexture> target;
    for (const auto& c : buffer.commands()) {
        switch (c.kind) {
            case RenderCommand::Kind::SetRenderTarget:
                target = c.texture;
                break;
            case RenderCommand::Kind::SetGlobalVector:
                s.vectors[c.name] = c.vector;
                break;
            case RenderCommand::Kind::SetGlobalMatrix:
                s.matrices[c.name] = c.view;
                break;
            case RenderCommand::Kind::SetGlobalTexture:
                s.textures[c.name] = c.texture;
                break;
            case RenderCommand::Kind::DrawRenderer:
                // The maps are copied, so a global changed later in the buffer leaves earlier
                // draws as they were. Textures are shared pointers, so their contents are not
                // frozen.
                s.draws.push_back({target, c, s.vectors, s.matrices, s.textures});
                break;
            // Clears and view-projection changes touch neither the globals nor the draw log.
            default:
                break;
        }
    }
}

// Refers to the live log: executing another buffer or clearing it can invalidate references to its
// entries.
const std::vector<Graphics::Draw>& Graphics::draws() {
    return state().draws;
}
int Graphics::executedCount() {
    return state().executed;
}
void Graphics::ClearLog() {
    state().draws.clear();
    state().blits.clear();
    state().executed = 0;
}

void Graphics::SetGlobalVector(const std::string& name, const Vector4& v) {
    state().vectors[name] = v;
}
void Graphics::SetGlobalMatrix(const std::string& name, const Matrix4x4& m) {
    state().matrices[name] = m;
}
void Graphics::SetGlobalTexture(const std::string& name, std::shared_ptr<RenderTexture> t) {
    state().textures[name] = std::move(t);
}
// Looks up with find, since operator[] would add an entry for each unknown name, and that entry
// would then appear in later draws.
Vector4 Graphics::GetGlobalVector(const std::string& name) {
    auto it = state().vectors.find(name);
    return it == state().vectors.end() ? Vector4() : it->second;
}
Matrix4x4 Graphics::GetGlobalMatrix(const std::string& name) {
    auto it = state().matrices.find(name);
    return it == state().matrices.end() ? Matrix4x4::identity() : it->second;
}
std::shared_ptr<RenderTexture> Graphics::GetGlobalTexture(const std::string& name) {
    auto it = state().textures.find(name);
    return it == state().textures.end() ? nullptr : it->second;
}
void Graphics::Blit(const std::shared_ptr<RenderTexture>& source,
                    const std::shared_ptr<RenderTexture>& destination) {
    Blit(source, destination, nullptr, -1);
}
void Graphics::Blit(const std::shared_ptr<RenderTexture>& source,
                    const std::shared_ptr<RenderTexture>& destination,
                    const std::shared_ptr<Material>& material, int pass) {
    BlitRecord r{source, destination, material, pass, {}, {}};
    // Copied because the material is shared and may get new values before its next copy. A plain
    // copy leaves both maps empty.
    if (material) {
        r.floats = material->floats;
        r.vectors = material->vectors;
    }
    state().blits.push_back(std::move(r));
}
const std::vector<Graphics::BlitRecord>& Graphics::blits() {
    return state().blits;
}

// linearColorSpace lies outside State and keeps its value.
void Graphics::Reset() {
    state() = State();
}

Matrix4x4 Graphics::GetGPUProjectionMatrix(const Matrix4x4& projection, bool) {
    return projection;
}

}  // namespace Engine
