#pragma once
// An aim arc drawn by a line renderer: a cubic Bézier between two transforms, raised and widened
// at its end with their distance; re-sampled late in every frame.
#include <vector>

#include "effects/Bezier.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"

namespace Kiv {

class CurveMesh : public Engine::Behaviour {
public:
    static void RegisterTypes();
    static constexpr const char* kShaderName = "Kiv/Effect/Order-Independent Transparent";

    Engine::WeakRef<Engine::Transform> startPos;
    Engine::WeakRef<Engine::Transform> endPos;
    float startControl = 0.2f;
    float endControl = 0.8f;
    float maxHeight = 10;
    float maxWidth = 1;
    Engine::Vector2 limitHeightByDistance{1, 10};
    Engine::Vector2 limitWidthByDistance{0, 1};
    int resolution = 50;

    void InitSettings();
    float LimitHeightByDistance(const Engine::Vector3& start, const Engine::Vector3& end) const;
    // Also hides the line (multiplier 0) while the ends are closer than 0.1.
    float LimitEndWidthByDistance(const Engine::Vector3& start, const Engine::Vector3& end);
    const std::vector<Engine::Vector3>& pointList() const { return _pointList; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Engine::WeakRef<Engine::LineRenderer> _lineRender;
    std::vector<Engine::Vector3> _pointList;
    Bezier _bezier;
};

}  // namespace Kiv
