/*
 * Lays out a flat vertex grid in the object's XZ plane and passes its dimensions to the material.
 * Start finds the mesh filter and renderer, which are held weakly, and then calls Build. Without a
 * renderer Build skips the material values, and without a filter it makes no mesh, so a call
 * before Start only settles the sizes. Repeated calls refill the same mesh.
 */
#include "view/Sea.h"

#include <memory>

#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"

namespace Kiv {

int Sea::WIDTH = 10;
int Sea::HEIGHT = 10;

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<Sea, Engine::Behaviour>("Kiv.Sea")
        .Field("width", &Sea::width)
        .Field("height", &Sea::height)
        .Field("unit", &Sea::unit);
    return true;
}();
}  // namespace

void Sea::Start() {
    if (auto f = GetComponent<Engine::MeshFilter>()) _meshFilter = Engine::WeakRef(f.get());
    if (auto r = GetComponent<Engine::MeshRenderer>()) _renderer = Engine::WeakRef(r.get());
    Build();
}

void Sea::Build() {
    if (width < 0) width = WIDTH;
    if (height < 0) height = HEIGHT;
    float sizeX = unit * static_cast<float>(width), sizeZ = unit * static_cast<float>(height);
    float offsetX = sizeX * 0.5f, offsetZ = sizeZ * 0.5f;
    if (Engine::MeshRenderer* r = _renderer.get()) {
        if (auto m = r->sharedMaterial()) {
            m->SetFloat("_1_width", 1 / sizeX);
            m->SetFloat("_1_height", 1 / sizeZ);
            m->SetFloat("_offsetX", offsetX);
            m->SetFloat("_offsetZ", offsetZ);
            // Absent or null textures are passed over. The mode is set on the texture object
            // itself, so whatever else uses that texture repeats it too.
            for (const char* name : {"_MainTex", "_NormalTex", "_LightMapTex", "_BackgroundTex"}) {
                auto it = m->textures.find(name);
                if (it != m->textures.end() && it->second)
                    it->second->wrapMode = Engine::TextureWrapMode::Repeat;
            }
        }
    }
    Engine::MeshFilter* filter = _meshFilter.get();
    if (!filter) return;
    if (!filter->sharedMesh) filter->sharedMesh = std::make_shared<Engine::Mesh>();
    Engine::Mesh& mesh = *filter->sharedMesh;
    mesh.Clear();
    // A row has one more vertex than it has cells, so neighbouring cells share their corner
    // vertices and adding columns to an index moves one row on.
    int columns = width + 1;
    for (int r = 0; r <= height; ++r) {
        for (int c = 0; c <= width; ++c) {
            // Subtracting half the size centres the grid: 60 cells of 40 units run from -1200 to
            // 1200.
            mesh.vertices.emplace_back(unit * static_cast<float>(c) - offsetX, 0.f,
                                       unit * static_cast<float>(r) - offsetZ);
            mesh.colors.emplace_back(Engine::Random::value(), Engine::Random::value(),
                                     Engine::Random::value(), Engine::Random::value());
        }
    }
    std::vector<int> triangles;
    triangles.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 6);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // With width 60, columns is 61 and the cell at c = 1, r = 2 has corners 123, 124, 184
            // and 185. Both triangles keep the same winding, so the whole sheet faces one way.
            int a = c + r * columns, b = a + 1, d = a + columns, e = d + 1;
            triangles.insert(triangles.end(), {a, b, d, b, e, d});
        }
    }
    mesh.SetTriangles(std::move(triangles));
}

}  // namespace Kiv
