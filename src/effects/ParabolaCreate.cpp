/*
 * Samples a smooth Catmull-Rom curve through a few given points. DrawPathHelper pads the path with
 * one extra control point at each end and then asks Interp for evenly spaced values of t.
 * GetForward works separately, on any list of points, and gives the direction of travel at an
 * index.
 */
#include "effects/ParabolaCreate.h"

#include <algorithm>
#include <cmath>

namespace Kiv {

using Engine::Vector3;

std::vector<Vector3> ParabolaCreate::DrawPathHelper(const Vector3& start, const Vector3& end,
                                                    float height, int smoothAmount) {
    // height is the absolute y of the middle point, not a rise above the ends. From (0,0,0) to
    // (10,0,0) with height 5 and smoothAmount 4, the first sample is (2.5, 3.125, 0) and the
    // second is the peak (5,5,0).
    const Vector3 mid((start.x + end.x) / 2, height, (start.z + end.z) / 2);
    return DrawPathHelper(std::vector<Vector3>{start, mid, end}, smoothAmount);
}

std::vector<Vector3> ParabolaCreate::DrawPathHelper(const std::vector<Vector3>& path,
                                                    int smoothAmount) {
    std::vector<Vector3> out;
    if (path.size() < 2 || smoothAmount < 1) return out;
    const std::vector<Vector3> pts = PathControlPointGenerator(path);
    out.reserve(static_cast<size_t>(smoothAmount));
    // Starts at 1, so the start point is left out and the last sample, at t = 1, is the path's
    // end.
    for (int i = 1; i <= smoothAmount; ++i)
        out.push_back(Interp(pts, static_cast<float>(i) / static_cast<float>(smoothAmount)));
    return out;
}

std::vector<Vector3> ParabolaCreate::PathControlPointGenerator(const std::vector<Vector3>& path) {
    if (path.size() < 2) return path;
    std::vector<Vector3> pts;
    pts.reserve(path.size() + 2);
    // Mirrors the second point through the first, giving the first segment the neighbour that the
    // spline formula needs.
    pts.push_back(path[0] + (path[0] - path[1]));
    pts.insert(pts.end(), path.begin(), path.end());
    const size_t last = path.size() - 1;
    pts.push_back(path[last] + (path[last] - path[last - 1]));
    // A closed path wraps its padding so the spline runs smoothly through the join.
    if (pts[1] == pts[pts.size() - 2] && pts.size() >= 4) {
        // For the closed path A, B, C, A the padding becomes C in front and B behind.
        pts[0] = pts[pts.size() - 3];
        pts[pts.size() - 1] = pts[2];
    }
    return pts;
}

Vector3 ParabolaCreate::Interp(const std::vector<Vector3>& pts, float t) {
    const int length = static_cast<int>(pts.size());
    if (length < 4) return Vector3::zero();
    const int sections = length - 3;
    // At t = 1 the floor is one segment too far, so it is capped. Five points make two sections:
    // the index 2 becomes 1 and u becomes 1, which yields pts[3], the last real point.
    const int k = std::min(static_cast<int>(std::floor(t * sections)), length - 4);
    const int s = std::max(k, 0);
    const float u = t * sections - static_cast<float>(s);
    const Vector3& a = pts[s];
    const Vector3& b = pts[s + 1];
    const Vector3& c = pts[s + 2];
    const Vector3& d = pts[s + 3];
    // The curve runs from b at u = 0 to c at u = 1; a and d only shape the tangents.
    return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * (u * u * u) +
                   (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) + (-a + c) * u + 2.0f * b);
}

// The result is not normalized: its length depends on the point spacing. Inner points use both
// neighbours, so for x values 0, 1, 3 index 1 gives 3, while the ends use their single neighbour.
// A bad index or a path under two points gives zero.
Vector3 ParabolaCreate::GetForward(const std::vector<Vector3>& path, int index) {
    const int n = static_cast<int>(path.size());
    if (index < 0 || index >= n || n < 2) return Vector3::zero();
    if (index == 0) return path[1] - path[0];
    if (index == n - 1) return path[n - 1] - path[n - 2];
    return path[index + 1] - path[index - 1];
}

}  // namespace Kiv
