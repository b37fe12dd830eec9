#pragma once
// The walkable ground, seen from above (x and z): a set of rectangles, or everywhere while
// none is given, less what carving obstacles cut out. Paths are straight lines; a line that
// leaves the ground, or a target off it, gives a partial path that ends at the last walkable
// point. One per process, main thread only.
#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/physics/NavMeshPath.h"

namespace Engine {

class NavMesh {
public:
    static constexpr int32_t AllAreas = -1;

    // False (path invalid) when the source is off the ground or the area mask is 0.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int32_t areaMask,
                              NavMeshPath& path);
    static bool IsWalkable(const Vector3& position);

    // A walkable rectangle in x (Rect x, width) and z (Rect y, height).
    static void AddArea(const Rect& xz);
    // Back to "everywhere walkable".
    static void RemoveAllNavMeshData();
    static const std::vector<Rect>& areas();
};

}  // namespace Engine
