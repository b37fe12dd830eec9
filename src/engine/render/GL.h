#pragma once
// Immediate drawing after a camera has rendered. There is no GPU: each finished quad is logged
// with the material pass and colour in force, for whoever reads it back.
#include <array>
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace Engine {

class GL {
public:
    static constexpr int QUADS = 7;

    struct Quad {
        std::shared_ptr<Material> material;
        Color color;
        std::array<Vector3, 4> vertices;
    };

    static void SetPass(std::shared_ptr<Material> material);
    static void PushMatrix();
    static void PopMatrix();
    // Only QUADS is drawn; vertices of other modes are dropped.
    static void Begin(int mode);
    static void End();
    static void Color(const Engine::Color& c);
    static void Vertex3(float x, float y, float z);
    static void Vertex(const Vector3& v) { Vertex3(v.x, v.y, v.z); }

    static const std::vector<Quad>& quads();
    static void ClearLog();
};

}  // namespace Engine
