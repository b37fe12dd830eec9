#pragma once
// The end animation of an effect's main object: a scale or alpha run, an animator controller or a
// list of calls, then one completion callback. Runs on the engine's frame time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/AnimateType.h"
#include "effects/CalculateType.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "util/Util.h"

namespace Kiv::B3::Base {

class EffectEndAnimate : public Engine::Behaviour {
public:
    static void RegisterTypes();

    AnimateType animateType = AnimateType::None;
    Engine::Vector3 startScale{1, 1, 1};
    Engine::Vector3 endScale{1, 1, 1};
    float startAlpha = 1;
    float endAlpha = 1;
    std::string colorKey = "_TintColor";
    CalculateType calculateType = CalculateType::Linear;
    std::string animatePath;
    float animateTime = 0;
    // The calls a Delegates animation makes (bound on the template by the content).
    std::vector<std::function<void()>> delegates;

    void StartAnimate(Util::VoidDelegateXArgs callBack);
    bool IsStarted() const { return _isStarted; }

protected:
    void Update() override;
    void OnDestroy() override { _endCallBack = nullptr; }

private:
    void Step();
    void Done();
    void GetNowData(float t);
    void SetTargetScale();
    void SetTargetAlpha();
    void StartAnimator();

    Util::VoidDelegateXArgs _endCallBack;
    float curDt = 0;
    bool _isStarted = false;
    Engine::Vector3 _nowScale{1, 1, 1};
    float _nowAlpha = 1;
    std::vector<std::shared_ptr<Engine::Material>> targetMats;
    bool isInitMesh = false;
    Engine::WeakRef<Engine::Animator> _animator;
    bool isPlayDelegate = false;
};

}  // namespace Kiv::B3::Base
