#pragma once
// Scales its object from one scale to another once (ease-in-out) and reports the end.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "util/Util.h"

namespace Kiv {

class UIScaleEffect : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIScaleEffect"; }

    float duration = 1;
    Engine::Vector3 startScale{1, 1, 1};
    Engine::Vector3 targetScale{0, 0, 0};
    Util::VoidDelegateXArgs _finishCallback;
    std::function<void()> finishAct;

    void set_finishCallback(Util::VoidDelegateXArgs cb) { _finishCallback = std::move(cb); }
    // Sets startScale now, then a new scale tween to targetScale; its end calls the callback.
    void Play();

    static void RegisterType();

protected:
    void OnDestroy() override;
};

}  // namespace Kiv
