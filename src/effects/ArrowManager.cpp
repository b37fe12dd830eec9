/*
 * Turns a smoothed path from ParabolaCreate into a visible aim arc in one of two ways. Both
 * CreatePath overloads end in LayPath, which puts segments on all points but the last, the arrow
 * head on the last, and hides leftover segments. CreateMesh instead builds one strip: GetVertices
 * emits four corners per quad and UpdateTrangles fills the matching indices, so the two must keep
 * the same corner order. Segments, head and strip object are kept between calls and updated in
 * place.
 */
#include "effects/ArrowManager.h"

#include <array>

#include "effects/ParabolaCreate.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "util/Debugger.h"

namespace Kiv {

using Engine::Vector3;

void ArrowManager::RegisterTypes() {
    // The static's initialiser runs once, so repeated calls do not register the type again.
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ArrowManager, Engine::Behaviour>("Kiv.ArrowManager")
            .Field("arrowObj", &ArrowManager::arrowObj)
            .Field("entityObj", &ArrowManager::entityObj)
            .Field("entityMat", &ArrowManager::entityMat);
        return true;
    }();
    (void)done;
}

void ArrowManager::Awake() {
    // Without a head template arrowGameObject stays null, and LayPath then lays segments alone.
    if (!arrowObj) return;
    arrowGameObject = Engine::Instantiate(*arrowObj, transform(), false);
    arrowGameObject->SetActive(false);
}

void ArrowManager::OnDestroy() {
    for (auto& e : allEntity) {
        if (e) Engine::Destroy(e);
    }
    allEntity.clear();
    if (arrowGameObject) Engine::Destroy(arrowGameObject);
    arrowGameObject = nullptr;
}

void ArrowManager::CreatePath(const Vector3& start, const Vector3& end, float height, int count) {
    // A rejected count returns before anything moves, so the previous arc stays as it was.
    if (count < 1) {
        Debugger::LogError("ArrowManager.CreatePath count {0} below 1", count);
        return;
    }
    LayPath(ParabolaCreate::DrawPathHelper(start, end, height, count));
}

void ArrowManager::CreatePath(const std::vector<Vector3>& points, int count) {
    if (count < 1) {
        Debugger::LogError("ArrowManager.CreatePath count {0} below 1", count);
        return;
    }
    LayPath(ParabolaCreate::DrawPathHelper(points, count));
}

void ArrowManager::LayPath(const std::vector<Vector3>& path) {
    if (path.empty()) return;
    // The last point belongs to the head: 5 points use segments 0 to 3 and put the head on point
    // 4. A single point shows the head alone.
    const int last = static_cast<int>(path.size()) - 1;
    for (int i = 0; i < last; ++i) {
        Engine::GameObject* e = GetEntity(i);
        if (!e) continue;
        e->transform()->set_position(path[i]);
        const Vector3 f = ParabolaCreate::GetForward(path, i);
        // A zero vector gives no direction to face, so the segment keeps the rotation it had.
        if (f.magnitude() > 0) e->transform()->set_forward(f);
    }
    if (arrowGameObject) {
        arrowGameObject->SetActive(true);
        arrowGameObject->transform()->set_position(path[last]);
        const Vector3 f = ParabolaCreate::GetForward(path, last);
        if (f.magnitude() > 0) arrowGameObject->transform()->set_forward(f);
    }
    // Hides segments left from a longer path: going from 10 points to 5 leaves 0 to 3 active and
    // hides 4 to 8.
    EnableEntity(last);
}

Engine::GameObject* ArrowManager::GetEntity(int index) {
    // The list grows by one at a time, so callers must ask for indices in ascending order, as
    // LayPath does. An index equal to the size creates a segment; a larger one gives null.
    if (index < 0 || index > static_cast<int>(allEntity.size())) return nullptr;
    if (index == static_cast<int>(allEntity.size())) {
        if (!entityObj) return nullptr;
        allEntity.push_back(Engine::Instantiate(*entityObj, transform(), false));
    }
    Engine::GameObject* e = allEntity[static_cast<size_t>(index)].get();
    if (e) e->SetActive(true);
    return e;
}

void ArrowManager::EnableEntity(int sIndex) {
    for (size_t i = sIndex < 0 ? 0 : static_cast<size_t>(sIndex); i < allEntity.size(); ++i) {
        if (allEntity[i]) allEntity[i]->SetActive(false);
    }
}

std::vector<Vector3> ArrowManager::GetVertices(const std::vector<Vector3>& path, int min, int max,
                                               int height) {
    const size_t n = path.size();
    if (n == 0) return {};
    const float hh = static_cast<float>(height / 2);
    // Corners of each point's rectangle, in turn around it.
    std::vector<std::array<Vector3, 4>> rect(n);
    for (size_t i = 0; i < n; ++i) {
        // The band starts at zero width and then widens from min towards max without reaching it.
        // With 4 points, min 2 and max 10, the full widths are 0, 4, 6 and 8.
        const float hw =
            i == 0 ? 0
                   : (static_cast<float>(min) + static_cast<float>(i) / static_cast<float>(n) *
                                                    static_cast<float>(max - min)) /
                         2;
        const Vector3& p = path[i];
        rect[i] = {Vector3(p.x - hw, p.y - hh, p.z), Vector3(p.x + hw, p.y - hh, p.z),
                   Vector3(p.x + hw, p.y + hh, p.z), Vector3(p.x - hw, p.y + hh, p.z)};
    }
    std::vector<Vector3> v;
    // One cap at either end plus four sides per gap makes 4n - 2 quads of four vertices. For n = 3
    // that is 10 quads and 40 vertices.
    v.reserve(n * 16 - 8);
    // A quad k is drawn v[4k], v[4k+2], v[4k+3], v[4k+1]: two edges, side by side.
    auto quad = [&](const Vector3& a0, const Vector3& a1, const Vector3& b0, const Vector3& b1) {
        v.insert(v.end(), {a0, a1, b0, b1});
    };
    quad(rect[0][0], rect[0][1], rect[0][3], rect[0][2]);
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = 0; j < 4; ++j) {
            // Wraps the fourth side from corner 3 back to corner 0, closing the tube.
            const size_t k = (j + 1) % 4;
            quad(rect[i][j], rect[i][k], rect[i + 1][j], rect[i + 1][k]);
        }
    }
    // Corners 1 and 0 are swapped compared with the start cap, which reverses the winding so that
    // the two caps face opposite ways.
    quad(rect[n - 1][1], rect[n - 1][0], rect[n - 1][2], rect[n - 1][3]);
    return v;
}

void ArrowManager::UpdateTrangles(int index, std::vector<int>& triangles, int) {
    const size_t at = static_cast<size_t>(index) * 6;
    if (index < 0 || at + 6 > triangles.size()) return;
    // Quad 1, for example, writes 4, 6, 7, 4, 7, 5 into slots 6 to 11.
    const int b = index * 4;
    const int t[6] = {b, b + 2, b + 3, b, b + 3, b + 1};
    for (size_t i = 0; i < 6; ++i) triangles[at + i] = t[i];
}

void ArrowManager::CreateMesh(const std::vector<Vector3>& points, int count, int min, int max,
                              int height) {
    // Also protects the index count below, which would wrap to a huge unsigned size for a count of
    // 0.
    if (count < 1) {
        Debugger::LogError("ArrowManager.CreateMesh count {0} below 1", count);
        return;
    }
    const std::vector<Vector3> path = ParabolaCreate::DrawPathHelper(points, count);
    if (path.empty()) return;
    std::vector<Vector3> vertices = GetVertices(path, min, max, height);
    // Six indices for each of the 4 * count - 2 quads, which matches GetVertices when the path
    // holds exactly count points. A count of 3 gives 60 indices.
    std::vector<int> triangles(static_cast<size_t>(count) * 24 - 12);
    const int quads = static_cast<int>(triangles.size() / 6);
    for (int k = 0; k < quads; ++k) UpdateTrangles(k, triangles, quads);
    if (!_entityObj) {
        _entityObj = Engine::GameObject::Create("arrow");
        _entityObj->transform()->SetParent(transform(), false);
        _entityFiler = _entityObj->AddComponent<Engine::MeshFilter>();
        auto renderer = _entityObj->AddComponent<Engine::MeshRenderer>();
        if (entityMat) {
            renderer->set_sharedMaterial(entityMat);
            renderer->material();  // the strip's own copy
        }
        _entityRenderer = renderer;
    }
    Engine::MeshFilter* filter = _entityFiler.get();
    if (!filter) return;
    if (!filter->sharedMesh) filter->sharedMesh = std::make_shared<Engine::Mesh>();
    // Clearing first drops the old triangles, so they never index into a shorter vertex list.
    filter->sharedMesh->Clear();
    filter->sharedMesh->vertices = std::move(vertices);
    filter->sharedMesh->SetTriangles(std::move(triangles));
}

}  // namespace Kiv
