#pragma once
// The geometry both tutorial masks draw: four bands around a rectangular hole, as the canvas
// receives it (16 vertices at z 0 in the graphic's colour, 8 triangles).
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class HighLightMaskMesh {
public:
    struct Vertex {
        Engine::Vector3 position;
        Engine::Color color;
    };

    std::vector<Vertex> vertices;
    std::vector<int> indices;

    void Clear();
    // own: the mask's rect in local space; the hole is centre +- size / 2. Nothing is clamped,
    // so a hole past the mask's rect gives overlapping or inverted bands.
    void BuildFrame(const Engine::Rect& own, const Engine::Vector2& center,
                    const Engine::Vector2& size, const Engine::Color& color);
};

}  // namespace Kiv
