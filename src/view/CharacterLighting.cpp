/*
 * Keeps a character's four lights, moves them to and from its character materials and draws the
 * shadow maps of those that cast. OnEnable collects the renderers, points a RendererHook on each
 * back to this rig, measures the bounds and then loads the lights. RenderShadows works at most
 * once per frame number and fills the maps and matrices that GetShadowMap and GetShadowMatrix
 * answer from. The static slot counter is shared by all rigs, so that their maps get different
 * global shader names within a frame.
 */
#include "view/CharacterLighting.h"

#include <string>

#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Graphics.h"
#include "view/RendererHook.h"

namespace Kiv {

using Engine::Material;
using Engine::Matrix4x4;
using Engine::Vector3;
using Engine::Vector4;

const Engine::Color CharacterLighting::defaultAmbientColor{0.212f, 0.227f, 0.259f, 1};
int CharacterLighting::shadowMapIndex = 0;
int CharacterLighting::lastFrame = -1;
std::shared_ptr<Material> CharacterLighting::shadowGeneratorMaterial;

namespace {

// Forms the name of a property of one light: "LightRange" and 2 give "LightRange2".
std::string Key(const char* name, int i) {
    return name + std::to_string(i);
}

bool IsCharacterMaterial(const Material& m) {
    // The loaded shader decides; the stored name serves only while no shader is attached.
    const std::string& shader = m.shader ? m.shader->name() : m.shaderName;
    return shader == CharacterLighting::kCharacterShader;
}

Material::Color ToArray(const Engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}
Engine::Color FromArray(const Material::Color& c) {
    return {c[0], c[1], c[2], c[3]};
}
bool Same(const Engine::Color& a, const Engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The lights themselves come with the template's materials; the rig keeps only these fields.
const bool kRegistered = [] {
    auto& r = Engine::TypeRegistry::Get();
    r.Register<CharacterLighting, Engine::Behaviour>("Kiv.CharacterLighting")
        .Field("ambientColor", &CharacterLighting::ambientColor)
        .Field("initialized", &CharacterLighting::initialized);
    r.Register<RendererHook, Engine::Behaviour>("Kiv.RendererHook");
    return true;
}();

int RenderedFrame() {
    return static_cast<int>(Engine::Time::frameCount());
}

}  // namespace

void CharacterLighting::ResetShared() {
    shadowMapIndex = 0;
    lastFrame = -1;
    shadowGeneratorMaterial.reset();
}

// Finds a light by its address, so callers must pass an element of this rig's own array. A copy
// gives -1, which has no map and gets the identity matrix.
int CharacterLighting::IndexOf(const Lighting& light) const {
    for (int i = 0; i < MaxLightCount; ++i)
        if (&lights[i] == &light) return i;
    return -1;
}

void CharacterLighting::RefreshRenderers() {
    _renderers.clear();
    if (auto* go = gameObject()) {
        for (auto& r : go->GetComponentsInChildren<Engine::Renderer>(true)) {
            auto* owner = r->gameObject();
            auto hook = owner->GetComponent<RendererHook>();
            // An existing hook is reused, so a second refresh does not stack hooks on one
            // renderer.
            if (!hook) hook = owner->AddComponent<RendererHook>();
            hook->hidden = true;
            hook->set_characterLighting(this);
            _renderers.emplace_back(r);
        }
    }
    _renderersCollected = true;
}

void CharacterLighting::ComputeBounds() {
    // The first live renderer replaces the old box and the others widen it, so neither the last
    // frame's box nor the world origin gets in. With no live renderer the old box stays.
    bool first = true;
    for (auto& ref : _renderers) {
        auto* r = ref.get();
        if (!r) continue;
        if (first)
            _bounds = r->worldBounds();
        else
            _bounds.Encapsulate(r->worldBounds());
        first = false;
    }
}

void CharacterLighting::OnEnable() {
    RefreshRenderers();
    ComputeBounds();
    if (!initialized) {
        Vector3 origin = transform()->position();
        Vector3 mn = _bounds.min(), mx = _bounds.max();
        struct Corner {
            float x, y;
            Vector3 euler;
        };
        // The default lights sit on the corners of the box's side with the largest z, the upper
        // two tilted 30 degrees and the lower two -30. The turns of 150 and 210 lie 30 degrees to
        // either side of 180. Only the upper pair, lights 0 and 1, is switched on.
        const Corner corners[MaxLightCount] = {{mn.x, mx.y, {30, 150, 0}},
                                               {mx.x, mx.y, {30, 210, 0}},
                                               {mn.x, mn.y, {-30, 150, 0}},
                                               {mx.x, mn.y, {-30, 210, 0}}};
        for (int i = 0; i < MaxLightCount; ++i) {
            lights[i] = Lighting();
            lights[i].position = Vector3(corners[i].x, corners[i].y, mx.z) - origin;
            lights[i].rotation = corners[i].euler;
        }
        lights[0].enabled = lights[1].enabled = true;
        initialized = true;
    }
    // Comes after the defaults, so that lights stored in a material replace them.
    LoadLightingInfoFromMaterial();
}

void CharacterLighting::OnDisable() {
    ReleaseShadowMaps();
}

void CharacterLighting::ReleaseShadowMaps() {
    for (auto& [index, map] : _shadowMaps) Engine::RenderTexture::ReleaseTemporary(map);
    _shadowMaps.clear();
    // The matrices go together with the maps, so none is left for a map already handed back.
    _shadowMatrixes.clear();
}

bool CharacterLighting::LoadLightingInfoFromMaterial() {
    bool result = false;
    for (auto& ref : _renderers) {
        auto* r = ref.get();
        if (!r) continue;
        std::shared_ptr<Material> found;
        for (auto& m : r->sharedMaterials) {
            // LightInitialized is the mark that saving sets; a material without it holds no lights
            // and is passed over. Each renderer supplies its first marked material, and a later
            // renderer overwrites the lights read from an earlier one.
            if (m && IsCharacterMaterial(*m) && m->GetInt("LightInitialized") == 1) {
                found = m;
                break;
            }
        }
        if (!found) continue;
        for (int i = 0; i < MaxLightCount; ++i) {
            auto& l = lights[i];
            l.enabled = found->GetInt(Key("Light", i)) == 1;
            l.type = static_cast<LightingType>(found->GetInt(Key("LightType", i)));
            Vector4 p = found->GetVector(Key("LightPosition", i));
            l.position = Vector3(p.x, p.y, p.z);
            Vector4 e = found->GetVector(Key("LightRotation", i));
            l.rotation = Vector3(e.x, e.y, e.z);
            l.color = FromArray(found->GetColor(Key("LightColor", i)));
            l.intensity = found->GetFloat(Key("LightIntensity", i));
            l.range = found->GetFloat(Key("LightRange", i));
            l.shadowQuality =
                static_cast<ShadowQuality>(found->GetInt(Key("LightShadowQuality", i)));
            l.shadowParams = found->GetVector(Key("LightShadowParams", i));
        }
        Engine::Color ambient = FromArray(found->GetColor("AmbientColor"));
        // The stored ambient colour is taken only while the rig still has the default and the
        // material has another, so a colour already set on the rig is kept.
        result = Same(ambientColor, defaultAmbientColor) && !Same(ambient, defaultAmbientColor);
        if (result) ambientColor = ambient;
    }
    return result;
}

bool CharacterLighting::SaveLightingInfoToMaterials() {
    // Fails only when the renderers were never collected; a collected but empty list still counts
    // as success.
    if (!_renderersCollected) return false;
    for (auto& ref : _renderers) {
        auto* r = ref.get();
        if (!r) continue;
        for (auto& m : r->sharedMaterials) {
            if (!m || !IsCharacterMaterial(*m)) continue;
            m->SetInt("LightInitialized", 1);
            m->SetColor("AmbientColor", ToArray(ambientColor));
            for (int i = 0; i < MaxLightCount; ++i) {
                const auto& l = lights[i];
                m->SetInt(Key("Light", i), l.enabled ? 1 : 0);
                m->SetInt(Key("LightType", i), static_cast<int>(l.type));
                m->SetVector(Key("LightPosition", i),
                             Vector4(l.position.x, l.position.y, l.position.z, 0));
                m->SetVector(Key("LightRotation", i),
                             Vector4(l.rotation.x, l.rotation.y, l.rotation.z, 0));
                m->SetColor(Key("LightColor", i), ToArray(l.color));
                m->SetFloat(Key("LightIntensity", i), l.intensity);
                m->SetFloat(Key("LightRange", i), l.range);
                m->SetInt(Key("LightShadowQuality", i), static_cast<int>(l.shadowQuality));
                m->SetVector(Key("LightShadowParams", i), l.shadowParams);
            }
        }
    }
    return true;
}

std::shared_ptr<Engine::RenderTexture> CharacterLighting::GetShadowMap(
    const Lighting& light) const {
    // A light can own a map although nothing cast into it; while the last pass counted no casting
    // light, no map is given out.
    if (_shadowedLighting <= 0) return nullptr;
    auto it = _shadowMaps.find(IndexOf(light));
    return it == _shadowMaps.end() ? nullptr : it->second;
}

Matrix4x4 CharacterLighting::GetShadowMatrix(const Lighting& light) const {
    auto it = _shadowMatrixes.find(IndexOf(light));
    return it == _shadowMatrixes.end() ? Matrix4x4::identity() : it->second;
}

int CharacterLighting::GetLightPass(int lightIndex, bool receiveShadows) const {
    // A negative index is outside the rig as much as one above 3.
    if (lightIndex < 0 || lightIndex >= MaxLightCount || _shadowedLighting <= 0) return 0;
    const auto& l = lights[lightIndex];
    // The result is 2 for a point light, 1 for a directional light with a shadow quality on a
    // receiving surface, and 0 otherwise. The early return above gives 0 for every type, point
    // lights included, while the rig has no casting light.
    if (l.type == LightingType::Point) return 2;
    return receiveShadows && l.shadowQuality != ShadowQuality::None ? 1 : 0;
}

void CharacterLighting::RenderShadows(const std::vector<std::shared_ptr<Material>>& materials) {
    int frame = RenderedFrame();
    // Repeated calls in one frame return here, so the materials of the first call are the ones
    // used.
    if (lastRenderFrame == frame) return;
    // The first rig to draw in a new frame starts the slots again at 0 and later rigs carry on: if
    // it fills 0 and 1, the next one begins at 2.
    if (lastFrame != frame) shadowMapIndex = 0;
    ComputeBounds();
    if (!_commandBufferShadows)
        _commandBufferShadows =
            std::make_unique<Engine::CommandBuffer>("Character Shadow Generate");
    _commandBufferShadows->Clear();
    _shadowedLighting = 0;
    for (int i = 0; i < MaxLightCount; ++i)
        if (RenderShadow(i, materials)) ++_shadowedLighting;
    if (_shadowedLighting > 0) Engine::Graphics::ExecuteCommandBuffer(*_commandBufferShadows);
    lastFrame = frame;
    lastRenderFrame = frame;
}

std::shared_ptr<Engine::RenderTexture> CharacterLighting::ShadowMapFor(int index) {
    const auto& l = lights[index];
    int size = static_cast<int>(l.shadowQuality);
    auto it = _shadowMaps.find(index);
    bool qualifies = l.enabled && l.type == LightingType::Directional && size > 0;
    // A light that was switched off, turned into a point light or set to no shadow gives its map
    // back here and loses its matrix as well.
    if (!qualifies) {
        if (it != _shadowMaps.end()) {
            Engine::RenderTexture::ReleaseTemporary(it->second);
            _shadowMaps.erase(it);
        }
        _shadowMatrixes.erase(index);
        return nullptr;
    }
    if (it != _shadowMaps.end()) {
        // The map is kept from frame to frame while the size fits. A change from Low to Middle
        // finds a width of 512 against 1024, releases the old map and fetches a new one.
        if (it->second->width() == size) return it->second;
        Engine::RenderTexture::ReleaseTemporary(it->second);
    }
    auto map =
        Engine::RenderTexture::GetTemporary(size, size, 24, Engine::RenderTextureFormat::ARGB32);
    map->filterMode = Engine::FilterMode::Point;
    _shadowMaps[index] = map;
    return map;
}

bool CharacterLighting::RenderShadow(int index,
                                     const std::vector<std::shared_ptr<Material>>& materials) {
    auto map = ShadowMapFor(index);
    if (!map) return false;
    // One material serves all rigs; it is made on first need, and again after ResetShared.
    if (!shadowGeneratorMaterial) {
        shadowGeneratorMaterial = std::make_shared<Material>();
        shadowGeneratorMaterial->shaderName = kShadowShader;
        shadowGeneratorMaterial->shader = Engine::Shader::Find(kShadowShader);
    }
    auto& cb = *_commandBufferShadows;
    cb.SetRenderTarget(map);
    cb.ClearRenderTarget(true, true, Engine::Color::clear());

    const auto& l = lights[index];
    Engine::Quaternion rot = Engine::Quaternion::Euler(l.rotation);
    Vector3 f = rot * Vector3::forward();
    Vector3 r = rot * Vector3::right();
    // Forward cross right gives up in these axes: (0,0,1) and (1,0,0) yield (0,1,0). Swapping the
    // two would turn the shadow view upside down.
    Vector3 u = Vector3::Cross(f, r);
    // Half the box's diagonal plus a margin, so the box fits whichever way the light points.
    // Extents of (2,3,6) give 7.5: the eye stands 15 back, the character lies between depths 7.5
    // and 22.5, and the planes at 0.3 and 30 enclose it.
    float radius = _bounds.extents.magnitude() + 0.5f;
    Vector3 eye = _bounds.center - f * (2 * radius);
    Matrix4x4 view;
    auto row = [&view](int i, const Vector3& axis, float w) {
        view.Set(i, 0, axis.x);
        view.Set(i, 1, axis.y);
        view.Set(i, 2, axis.z);
        view.Set(i, 3, w);
    };
    row(0, r, -Vector3::Dot(r, eye));
    row(1, u, -Vector3::Dot(u, eye));
    // View space looks down its negative z axis, hence the negated forward; the box's centre lands
    // at z = -2 * radius.
    row(2, -f, Vector3::Dot(f, eye));
    Matrix4x4 projection = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.3f, 4 * radius);

    bool casts = false;
    for (auto& ref : _renderers) {
        auto rs = ref.lock();
        if (!rs || !rs->enabled() || rs->shadowCastingMode == Engine::ShadowCastingMode::Off)
            continue;
        // Set by the renderer alone, before the materials are looked at.
        casts = true;
        // s also goes to the draw call as the sub-mesh number, so the materials must be in the
        // order of the sub-meshes.
        for (size_t s = 0; s < materials.size(); ++s) {
            const auto& m = materials[s];
            // A material has to carry a non-zero _CastShadows. It must then also have either the
            // LightInitialized property or a ShadowCaster pass to be drawn.
            if (!m || !m->floats.count("_CastShadows") || m->GetFloat("_CastShadows") == 0)
                continue;
            if (!m->HasProperty("LightInitialized") && m->FindPass("ShadowCaster") < 0) continue;
            cb.DrawRenderer(rs, shadowGeneratorMaterial, static_cast<int>(s));
        }
    }
    // The projection is converted for drawing into a texture, then multiplied on the left, so that
    // a point passes through the view first.
    Matrix4x4 matrix = Engine::Graphics::GetGPUProjectionMatrix(projection, true) * view;
    _shadowMatrixes[index] = matrix;
    Engine::Graphics::SetGlobalTexture("_cShadowMap_" + std::to_string(shadowMapIndex), map);
    Engine::Graphics::SetGlobalMatrix("_cShadowMapVP_" + std::to_string(shadowMapIndex), matrix);
    // Each map drawn takes a slot, even when casts is false, so the counter can run ahead of the
    // number of casting lights.
    ++shadowMapIndex;
    return casts;
}

}  // namespace Kiv
