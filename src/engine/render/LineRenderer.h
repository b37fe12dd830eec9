#pragma once
// Draws a line through its positions, as wide as its width curve times the multiplier.
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace Engine {

enum class LineAlignment { View = 0, TransformZ = 1 };

class LineRenderer : public Renderer {
public:
    std::string TypeName() const override { return "Engine.LineRenderer"; }

    AnimationCurve widthCurve;
    float widthMultiplier = 1;
    LineAlignment alignment = LineAlignment::View;
    bool useWorldSpace = true;
    float endWidth = 1;

    int positionCount() const { return static_cast<int>(_positions.size()); }
    void set_positionCount(int n) { _positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    void SetPositions(const std::vector<Vector3>& positions) {
        for (size_t i = 0; i < positions.size() && i < _positions.size(); ++i)
            _positions[i] = positions[i];
    }
    const std::vector<Vector3>& positions() const { return _positions; }
    // The width at the start: the curve's first value times the multiplier.
    float startWidth() const { return widthCurve.Evaluate(0) * widthMultiplier; }

private:
    std::vector<Vector3> _positions;
};

}  // namespace Engine
