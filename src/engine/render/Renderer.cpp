/*
 * Registers the renderer types and the mesh filter for loading by name, and implements what
 * renderers share. Enabling and disabling enter and leave the visibility pass, which uses
 * worldBounds to decide whether a camera sees the renderer. Materials start as shared assets and
 * are replaced in place by private copies when first asked for.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VisibilityPass.h"

namespace Engine {

namespace {
// Runs during static initialisation; the constant exists only to trigger the registrations.
const bool kRegistered = [] {
    auto& r = TypeRegistry::Get();
    r.Register<Renderer, Behaviour>("Engine.Renderer")
        .Field("sharedMaterials", &Renderer::sharedMaterials)
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Field("receiveShadows", &Renderer::receiveShadows);
    r.Register<MeshRenderer, Renderer>("Engine.MeshRenderer");
    r.Register<ParticleSystemRenderer, Renderer>("Engine.ParticleSystemRenderer");
    r.Register<SkinnedMeshRenderer, Renderer>("Engine.SkinnedMeshRenderer")
        .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    r.Register<TrailRenderer, Renderer>("Engine.TrailRenderer")
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth);
    r.Register<MeshFilter, Component>("Engine.MeshFilter")
        .Field("sharedMesh", &MeshFilter::sharedMesh);
    return true;
}();
}  // namespace

void Renderer::OnEnable() {
    VisibilityPass::Add(this);
}

void Renderer::OnDisable() {
    // Cleared without a message. If a camera sees the renderer after it is enabled again, the pass
    // finds a change and sends OnBecameVisible.
    _visible = false;
    VisibilityPass::Remove(this);
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials.front() = std::move(m);
}

std::shared_ptr<Material> Renderer::CopyOf(const Material& m) {
    auto copy = std::make_shared<Material>();
    copy->set_name(m.name() + " (Instance)");
    copy->shaderName = m.shaderName;
    copy->shader = m.shader;
    copy->shaderKeywords = m.shaderKeywords;
    copy->colors = m.colors;
    copy->floats = m.floats;
    copy->textures = m.textures;
    copy->vectors = m.vectors;
    copy->matrices = m.matrices;
    copy->textureScales = m.textureScales;
    copy->textureOffsets = m.textureOffsets;
    copy->renderQueue = m.renderQueue;
    return copy;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (auto& m : sharedMaterials) {
        // Null slots stay null, and copies made earlier are kept. A material assigned later is not
        // in _own, so the next call copies it too.
        if (!m || std::find(_own.begin(), _own.end(), m.get()) != _own.end()) continue;
        // The copy takes the asset's slot, so sharedMaterials shows it from then on. Two slots
        // holding the same asset get two separate copies.
        m = CopyOf(*m);
        _own.push_back(m.get());
    }
    return sharedMaterials;
}

// The world box of what a renderer draws: its mesh's vertices (else its own bounds) through
// the object's transform, so the box follows the object.
Bounds Renderer::worldBounds() const {
    const Mesh* mesh = nullptr;
    if (auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(this))
        mesh = skinned->sharedMesh.get();
    else if (auto filter = GetComponent<MeshFilter>())
        mesh = filter->sharedMesh.get();
    Bounds local = bounds;
    if (mesh && !mesh->vertices.empty()) {
        // Starts as a zero-size box on the first vertex; starting from an empty box at the origin
        // would pull the origin in.
        local = Bounds(mesh->vertices.front(), Vector3());
        for (const auto& v : mesh->vertices) local.Encapsulate(v);
    }
    Transform* t = transform();
    if (!t) return local;
    const Matrix4x4 m = t->localToWorldMatrix();
    const Vector3 mn = local.min(), mx = local.max();
    Bounds world(m.MultiplyPoint3x4(mn), Vector3());
    // The bits of i pick the corner: 5 is binary 101, so max x, min y, max z. Corner 0 already
    // seeded the box. All eight are needed because rotation can make any of them the extreme.
    for (int i = 1; i < 8; ++i)
        world.Encapsulate(m.MultiplyPoint3x4(
            Vector3(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z)));
    return world;
}

std::shared_ptr<Material> Renderer::material() {
    // Copies every material of the list, not just the first one returned.
    const auto& list = materials();
    return list.empty() ? nullptr : list.front();
}

}  // namespace Engine
