/*
 * Keeps a curved tube's geometry in step with its public sizes. SetTarget stores the length and
 * turns the object; LateUpdate then compares the sizes with the last built ones. A new PolygonNum
 * runs AllocMesh, which lays out the indices, and then CalcMesh, which fills the rings and hands
 * them to the mesh. CalcMesh relies on the array sizes AllocMesh made, so that order matters.
 */
#include "effects/ParabolaMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshFilter.h"

namespace Kiv {

using Engine::Vector3;

void ParabolaMesh::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ParabolaMesh, Engine::Behaviour>("Kiv.ParabolaMesh")
            .Field("PolygonNum", &ParabolaMesh::PolygonNum)
            .Field("Width", &ParabolaMesh::Width)
            .Field("Height", &ParabolaMesh::Height)
            .Field("Thickness", &ParabolaMesh::Thickness);
        return true;
    }();
    (void)done;
}

void ParabolaMesh::Start() {
    mesh = std::make_shared<Engine::Mesh>();
    mesh->set_name("ParabolaMesh");
    if (auto filter = GetComponent<Engine::MeshFilter>()) filter->sharedMesh = mesh;
}

void ParabolaMesh::LateUpdate() {
    // Fresh arrays hold zeros, so a new count goes on to CalcMesh even when no size changed.
    if (PolygonNum != _last_PolygonNum) {
        AllocMesh();
        _last_PolygonNum = PolygonNum;
    } else if (Width == _last_width && Height == _last_height && Thickness == _last_thickness &&
               _length == _last_length) {
        return;
    }
    CalcMesh();
    _last_width = Width;
    _last_height = Height;
    _last_thickness = Thickness;
    _last_length = _length;
}

void ParabolaMesh::SetTarget(const Vector3& target) {
    const Vector3 d = target - transform()->position();
    _length = d.magnitude();
    // A target on the object itself has no direction to face.
    if (_length > 0) transform()->set_forward(d / _length);
}

void ParabolaMesh::AllocMesh() {
    const int p = PolygonNum < 1 ? 0 : PolygonNum;
    vertices.assign(static_cast<size_t>(p) * 5 + 5, Vector3::zero());
    uvs.assign(vertices.size(), Engine::Vector2());
    indices.clear();
    if (p == 0) {
        if (mesh) mesh->Clear();
        return;
    }
    // Two end caps of 4 indices and 16 per segment: 30 segments give 488.
    indices.reserve(static_cast<size_t>(p) * 16 + 8);
    indices.insert(indices.end(), {0, 1, 2, 3});
    // Four side quads join the ring at i to the next; for i = 0 the first is 0, 5, 6, 1.
    for (int i = 0; i < 5 * p; i += 5) {
        indices.insert(indices.end(), {i, i + 5, i + 6, i + 1, i + 1, i + 6, i + 7, i + 2, i + 2,
                                       i + 7, i + 8, i + 3, i + 3, i + 8, i + 9, i + 4});
    }
    const int e = 5 * p;
    indices.insert(indices.end(), {e + 3, e + 2, e + 1, e});
    // Old triangles refer to the previous vertex array, so they go before CalcMesh assigns one of
    // another size.
    if (mesh) mesh->subMeshes.clear();
}

void ParabolaMesh::CalcMesh() {
    const int p = PolygonNum;
    // PolygonNum may have changed since AllocMesh; the ring loop would then write outside the
    // arrays.
    if (p < 1 || vertices.size() != static_cast<size_t>(p) * 5 + 5) return;
    const float a = 1.0f / static_cast<float>(p);
    const float w = Width / 2;
    const float th = Thickness / 2;
    auto y = [&](float t) { return 4 * Height * t * (1 - t); };
    for (int r = 0; r <= p; ++r) {
        const float t = static_cast<float>(r) * a;
        // Central difference over one segment on either side; at the end rings it samples y
        // outside 0..1, where the formula still holds. The cross product gives (0, tz, -ty), so a
        // level stretch gets n = (0, 1, 0) and the thickness stays square to the curve.
        const Vector3 tangent(0, y(t + a) - y(t - a), 2 * a * _length);
        const Vector3 n = Vector3::Cross(tangent.normalized(), Vector3::right());
        const float cy = y(t);
        const float cz = t * _length;
        const size_t at = static_cast<size_t>(r) * 5;
        vertices[at] = Vector3(-w, cy + th * n.y, cz + th * n.z);
        vertices[at + 1] = Vector3(w, cy + th * n.y, cz + th * n.z);
        vertices[at + 2] = Vector3(w, cy - th * n.y, cz - th * n.z);
        vertices[at + 3] = Vector3(-w, cy - th * n.y, cz - th * n.z);
        // Same place as the first corner but with v = 0 instead of 1, so the texture runs once
        // around without a jump back.
        vertices[at + 4] = vertices[at];
        const float v[5] = {1, 0.75f, 0.5f, 0.25f, 0};
        for (size_t k = 0; k < 5; ++k) uvs[at + k] = Engine::Vector2(t, v[k]);
    }
    if (!mesh) return;
    mesh->vertices = vertices;
    mesh->uv = uvs;
    // The mesh keeps triangles: each quad a, b, c, d becomes (a, b, c) and (a, c, d).
    std::vector<int> tris;
    tris.reserve(indices.size() / 4 * 6);
    for (size_t q = 0; q + 3 < indices.size(); q += 4) {
        tris.insert(tris.end(), {indices[q], indices[q + 1], indices[q + 2], indices[q],
                                 indices[q + 2], indices[q + 3]});
    }
    mesh->SetTriangles(std::move(tris));
}

}  // namespace Kiv
