/*
 * Collects vertices into quads and logs each one with the current material and colour. All calls
 * share one static state: Begin opens a mode, Vertex3 gathers corners, and every fourth corner
 * completes a quad.
 */
#include "engine/render/GL.h"

namespace Engine {

namespace {
struct State {
    std::shared_ptr<Material> material;
    Engine::Color color = Engine::Color::white();
    int mode = -1;
    std::vector<Vector3> pending;
    std::vector<GL::Quad> quads;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void GL::SetPass(std::shared_ptr<Material> material) {
    S().material = std::move(material);
}
void GL::PushMatrix() {}
void GL::PopMatrix() {}
void GL::Begin(int mode) {
    S().mode = mode;
    S().pending.clear();
}
// Drops an unfinished quad: of six vertices, the first four are logged and the last two vanish.
void GL::End() {
    S().mode = -1;
    S().pending.clear();
}
void GL::Color(const Engine::Color& c) {
    S().color = c;
}
void GL::Vertex3(float x, float y, float z) {
    State& s = S();
    if (s.mode != QUADS) return;
    s.pending.emplace_back(x, y, z);
    if (s.pending.size() == 4) {
        // Material and colour are read at the fourth vertex, so one colour holds for the whole
        // quad.
        s.quads.push_back(
            {s.material, s.color, {s.pending[0], s.pending[1], s.pending[2], s.pending[3]}});
        s.pending.clear();
    }
}
const std::vector<GL::Quad>& GL::quads() {
    return S().quads;
}
// Only the log is emptied; the material, colour and mode stay in force.
void GL::ClearLog() {
    S().quads.clear();
}

}  // namespace Engine
