#pragma once
// The mesh a graphic builds for the canvas: vertices with position, colour and one UV set, and
// triangles as index triples. Nothing draws it here; tests read it back.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct UIVertex {
    Vector3 position;
    Color color{1, 1, 1, 1};
    Vector2 uv0;
};

class VertexHelper {
public:
    void Clear() {
        _verts.clear();
        _indices.clear();
    }
    int currentVertCount() const { return int(_verts.size()); }
    int currentIndexCount() const { return int(_indices.size()); }
    const std::vector<UIVertex>& vertices() const { return _verts; }
    const std::vector<int>& indices() const { return _indices; }

    void AddVert(const Vector3& position, const Color& color, const Vector2& uv0) {
        _verts.push_back({position, color, uv0});
    }
    void AddTriangle(int a, int b, int c) { _indices.insert(_indices.end(), {a, b, c}); }
    // Corners bottom-left, top-left, top-right, bottom-right; two triangles.
    void AddQuad(const Vector2& posMin, const Vector2& posMax, const Color& color,
                 const Vector2& uvMin, const Vector2& uvMax) {
        int start = currentVertCount();
        AddVert({posMin.x, posMin.y, 0}, color, {uvMin.x, uvMin.y});
        AddVert({posMin.x, posMax.y, 0}, color, {uvMin.x, uvMax.y});
        AddVert({posMax.x, posMax.y, 0}, color, {uvMax.x, uvMax.y});
        AddVert({posMax.x, posMin.y, 0}, color, {uvMax.x, uvMin.y});
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }

private:
    std::vector<UIVertex> _verts;
    std::vector<int> _indices;
};

}  // namespace Engine
