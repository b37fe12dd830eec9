#pragma once
// A tube of five-vertex rings along the parabola y = 4 Height t (1 - t) over z = t Length, drawn
// as quads, on the object's mesh filter. Rebuilt late in a frame only when a size changed.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace Kiv {

class ParabolaMesh : public Engine::Behaviour {
public:
    static void RegisterTypes();

    int PolygonNum = 30;
    float Width = 1;
    float Height = 1;
    float Thickness = 1;

    std::shared_ptr<Engine::Mesh> mesh;
    std::vector<Engine::Vector3> vertices;
    std::vector<int> indices;  // quads, four per face
    std::vector<Engine::Vector2> uvs;

    float Length() const { return _length; }
    void set_Length(float v) { _length = v; }
    const Engine::Vector3& targetPosition() const { return _target_position; }
    void set_targetPosition(const Engine::Vector3& v) {
        _target_position = v;
        SetTarget(v);
    }

    // Length = distance to target, forward axis towards it (kept when the target is here).
    void SetTarget(const Engine::Vector3& target);
    void AllocMesh();
    void CalcMesh();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    float _length = 0;
    int _last_PolygonNum = -1;
    float _last_width = 0;
    float _last_height = 0;
    float _last_thickness = 0;
    float _last_length = 0;
    Engine::Vector3 _target_position;
};

}  // namespace Kiv
