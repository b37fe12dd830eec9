#pragma once
// Bézier curves: the cubic one through two end points and two inner controls, and the linear
// and quadratic forms.
#include "engine/math/Vector3.h"

namespace Kiv {

class Bezier {
public:
    Engine::Vector3 startPos, endPos, p0, p1;

    // In curve order: start, first control, second control, end.
    void SetBezier(const Engine::Vector3& start, const Engine::Vector3& c0,
                   const Engine::Vector3& c1, const Engine::Vector3& end);
    Engine::Vector3 GetPointAtTime(float t) const;

    static Engine::Vector3 BezierCurve(const Engine::Vector3& a, const Engine::Vector3& b, float t);
    static Engine::Vector3 BezierCurve(const Engine::Vector3& a, const Engine::Vector3& b,
                                       const Engine::Vector3& c, float t);
};

}  // namespace Kiv
