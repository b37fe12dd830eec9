#pragma once
// Passes the draw-result clip event of an animation to Lua.
#include <string>

#include "engine/core/Behaviour.h"
#include "util/Util.h"

namespace Kiv {

class LotteryAnimor : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.LotteryAnimor"; }

    Util::VoidDelegateXArgs resultEvent;

    // The clip event: resultEvent({v}), or a warning when none is set.
    void OnDrawResultEvent(int v);

    static void RegisterType();

protected:
    void OnDestroy() override { resultEvent = nullptr; }
};

}  // namespace Kiv
