/*
 * Builds a rectangle with a rectangular hole as four separate quads around it, replacing the
 * previous geometry each time.
 */
#include "ui/HighLightMaskMesh.h"

namespace Kiv {

void HighLightMaskMesh::Clear() {
    vertices.clear();
    indices.clear();
}

void HighLightMaskMesh::BuildFrame(const Engine::Rect& own, const Engine::Vector2& center,
                                   const Engine::Vector2& size, const Engine::Color& color) {
    Clear();
    const float rx0 = own.xMin(), ry0 = own.yMin(), rx1 = own.xMax(), ry1 = own.yMax();
    const float hx0 = center.x - size.x / 2, hy0 = center.y - size.y / 2;
    const float hx1 = center.x + size.x / 2, hy1 = center.y + size.y / 2;
    // The side bands take the full height, so the other two span only the hole's width. With a 0
    // to 100 square and a hole from 40 to 60, the band above covers x 40 to 60, y 60 to 100.
    const float corners[16][2] = {
        {rx0, ry0}, {rx0, ry1}, {hx0, ry1}, {hx0, ry0},  // left band, full height
        {hx0, hy1}, {hx0, ry1}, {hx1, ry1}, {hx1, hy1},  // above the hole
        {hx1, ry0}, {hx1, ry1}, {rx1, ry1}, {rx1, ry0},  // right band, full height
        {hx0, ry0}, {hx0, hy0}, {hx1, hy0}, {hx1, ry0},  // below the hole
    };
    for (const auto& c : corners) vertices.push_back({{c[0], c[1], 0}, color});
    for (int band = 0; band < 4; ++band) {
        const int b = band * 4;
        // Two triangles per band: the second band uses 4, 5, 6 and 6, 7, 4.
        for (int i : {b, b + 1, b + 2, b + 2, b + 3, b}) indices.push_back(i);
    }
}

}  // namespace Kiv
