#pragma once
// A flat polygon in the object's local XY plane (points around offset). UI objects use it as a
// hit area of any shape: a world point is inside when its projection onto that plane is.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class PolygonCollider2D : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.PolygonCollider2D"; }

    Vector2 offset;
    // The outline in order (either winding); fewer than three points enclose nothing.
    std::vector<Vector2> points;

    bool OverlapPoint(const Vector3& worldPoint) const;
};

}  // namespace Engine
