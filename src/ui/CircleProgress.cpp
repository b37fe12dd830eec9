/*
 * Reveals part of a textured quad by rewriting the alpha of a mask as large as the main texture.
 * Awake runs InitMask, which measures the texture and creates the mask, then fixes the centre and
 * the up direction from that size and draws the full circle. Later changes take two steps:
 * SetMaskStart records a range and UpdateTexture writes it into the mask. If InitMask stops early
 * there is no mask, and UpdateTexture does nothing.
 */
#include "ui/CircleProgress.h"

#include <mutex>

#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (CircleProgress::RegisterType(), true);
const char* const kShader = "B3/CircleProgress";
}  // namespace

void CircleProgress::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<CircleProgress, Engine::Behaviour>("Kiv.CircleProgress")
            .Field("showWidth", &CircleProgress::showWidth)
            .Field("showHeight", &CircleProgress::showHeight);
    });
}

void CircleProgress::Awake() {
    (void)g_registered;
    InitMask(gameObject());
    // Must follow InitMask, which replaces the default 128 x 128 with the texture's size. The up
    // direction is top centre minus centre, so it comes out as (0, 1).
    _zeroPoint = Engine::Vector2(_width / 2.0f, _height / 2.0f);
    _forward =
        Engine::Vector2(Engine::Vector2(_width / 2.0f, float(_height)) - _zeroPoint).normalized();
    _start = 0;
    _angle = 360;
    UpdateTexture();
}

void CircleProgress::InitMask(Engine::GameObject* go) {
    auto renderer = go ? go->GetComponent<Engine::Renderer>() : nullptr;
    if (!renderer) {
        Debugger::LogError("CircleProgress needs a renderer on {0}", go ? go->name() : "null");
        return;
    }
    renderer->set_enabled(true);
    auto material = renderer->material();
    if (!material) {
        Debugger::LogError("CircleProgress needs a material on {0}", go->name());
        return;
    }
    material->shaderName = kShader;
    material->shader = Engine::Shader::Find(kShader);
    // A missing shader is only logged; the mask and the mesh are still built.
    if (!material->shader) Debugger::LogError("无法找到Shader:{0}", kShader);
    auto main = material->mainTexture();
    if (!main) {
        Debugger::LogError("CircleProgress needs a main texture on {0}", go->name());
        return;
    }
    _width = main->width();
    _height = main->height();
    _maskTex = std::make_shared<Engine::Texture2D>(_width, _height);
    _maskTex->mipmap = true;
    _maskTex->filterMode = Engine::FilterMode::Point;
    _maskTex->wrapMode = Engine::TextureWrapMode::Clamp;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const uint32_t a = main->GetPixel(x, y) & 0xff;
            // The main texture's alpha goes into both the top and the lowest byte. UpdateTexture
            // overwrites the lowest one only, so the top byte keeps the picture's own shape
            // through every redraw.
            _maskTex->SetPixel(x, y, a << 24 | a);
        }
    }
    _maskTex->Apply();
    material->textures["_Mask"] = _maskTex;
    BuildMesh(go);
}

void CircleProgress::BuildMesh(Engine::GameObject* go) {
    auto filter = go->GetComponent<Engine::MeshFilter>();
    if (!filter) filter = go->AddComponent<Engine::MeshFilter>();
    // An existing mesh is reused: it is cleared and refilled in place.
    if (!filter->sharedMesh) filter->sharedMesh = std::make_shared<Engine::Mesh>();
    Engine::Mesh& mesh = *filter->sharedMesh;
    mesh.Clear();
    if (direction == ProgressDirection::Horizontal)
        mesh.vertices = {
            {0, 0, 0}, {0, 0, showHeight}, {showWidth, 0, showHeight}, {showWidth, 0, 0}};
    else
        mesh.vertices = {
            {0, 0, 0}, {showWidth, 0, 0}, {showWidth, showHeight, 0}, {0, showHeight, 0}};
    mesh.SetTriangles({0, 1, 2, 2, 3, 0});
    mesh.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
}

float CircleProgress::AngleOf(int x, int y) const {
    const Engine::Vector2 dir(float(x) - _zeroPoint.x, float(y) - _zeroPoint.y);
    const float unsignedAngle = Engine::Vector2::Angle(_forward, dir);
    // Left of up, or on its line, counts from the far side.
    const float cross = _forward.x * dir.y - _forward.y * dir.x;
    // The unsigned angle cannot tell left from right, so the sign of the cross product decides. A
    // pixel straight right has a negative cross and stays 90; one straight left has a positive
    // cross and becomes 360 - 90 = 270. Straight up has cross 0 and yields 360.
    return cross >= 0 ? 360 - unsignedAngle : unsignedAngle;
}

void CircleProgress::UpdateTexture() {
    if (!_maskTex) return;
    const int w = _maskTex->width(), h = _maskTex->height();
    for (int row = 0; row < h; ++row) {
        // Texture rows run from the top; the angles are taken with y from the bottom.
        const int y = h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const float angle = AngleOf(x, y);
            // Both ends are inclusive. With the range 0 to 90 a pixel at 90 gets 0xff and one at
            // 270 gets 0; a start above the end hides everything.
            const uint32_t visible = _start <= angle && angle <= _angle ? 0xff : 0;
            _maskTex->SetPixel(x, row, (_maskTex->GetPixel(x, row) & 0xffffff00u) | visible);
        }
    }
    _maskTex->Apply();
}

void CircleProgress::SetColor(float r, float g, float b) {
    auto renderer = GetComponent<Engine::Renderer>();
    if (!renderer) return;
    if (auto material = renderer->material()) {
        // The colour is remembered only when there is a material to take it; alpha is fixed at 1.
        _wc = Engine::Color(r, g, b, 1);
        material->SetColor("_Color", {r, g, b, 1});
    }
}

}  // namespace Kiv
