#pragma once
// Flies its object to a position once (ease-in-out) and reports the arrival.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "util/Util.h"

namespace Kiv {

class UIFlyEffect : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIFlyEffect"; }

    float duration = 1;
    Engine::Vector3 targetPos;
    Util::VoidDelegateXArgs _finishCallback;
    std::function<void()> finishAct;

    void set_finishCallback(Util::VoidDelegateXArgs cb) { _finishCallback = std::move(cb); }
    // A new position tween on its object; its end calls the finish callback (no arguments).
    void Play();

    static void RegisterType();

protected:
    void OnDestroy() override;
};

}  // namespace Kiv
