#pragma once
// Path smoothing for aim arcs: a uniform Catmull-Rom spline through control points, the ends
// padded by one mirrored point each (or wrapped, for a closed path).
#include <vector>

#include "engine/math/Vector3.h"

namespace Kiv {

class ParabolaCreate {
public:
    // Control points start, (mid x, height, mid z), end; then the path form.
    static std::vector<Engine::Vector3> DrawPathHelper(const Engine::Vector3& start,
                                                       const Engine::Vector3& end, float height,
                                                       int smoothAmount);
    // The spline at t = i / n for i = 1..n: n points, the start left out, the last the end.
    // Empty for fewer than two points or n < 1.
    static std::vector<Engine::Vector3> DrawPathHelper(const std::vector<Engine::Vector3>& path,
                                                       int smoothAmount);
    static std::vector<Engine::Vector3> PathControlPointGenerator(
        const std::vector<Engine::Vector3>& path);
    // Needs at least four points (zero otherwise).
    static Engine::Vector3 Interp(const std::vector<Engine::Vector3>& pts, float t);
    // Central difference, one-sided at the ends; zero outside the list or below two points.
    static Engine::Vector3 GetForward(const std::vector<Engine::Vector3>& path, int index);
};

}  // namespace Kiv
