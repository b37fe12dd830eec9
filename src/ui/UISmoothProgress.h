#pragma once
// A bar shown by sliding a child: full puts `_progress` at its parent's origin, empty a whole
// bar length (this object's width, or height when vertical) away. The fill is set directly or
// moved towards a target by `_moveSpeed` per frame.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Kiv {

class UISmoothProgress : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UISmoothProgress"; }

    Engine::WeakRef<Engine::Transform> _progress;
    float fillAmount = 0;
    float _moveSpeed = 0.02f;
    bool _isHorizontal = true;
    bool _isNegative = false;

    // Takes the bar's rectangle; disables itself without `_progress`.
    void InitSmoothProgressBar();
    void SetAnimationMove(float tofillAmount);

    bool isAnimation() const { return _isAnimation; }

    static void RegisterType();

protected:
    void OnEnable() override { InitSmoothProgressBar(); }
    void Start() override { InitSmoothProgressBar(); }
    void Update() override;

private:
    float _endFillAmount = 0;
    float _runSpeed = 0;
    bool _isAnimation = false;
    Engine::Rect _org;
    Engine::Vector3 _move;
};

}  // namespace Kiv
