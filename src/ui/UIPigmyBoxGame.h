#pragma once
// Passes the end-of-animation clip event to Lua.
#include <string>

#include "engine/core/Behaviour.h"
#include "util/Util.h"

namespace Kiv {

class UIPigmyBoxGame : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIPigmyBoxGame"; }

    Util::VoidDelegateXArgs onFinished;

    void OnAnimatorFinished();

    static void RegisterType();

protected:
    void OnDestroy() override { onFinished = nullptr; }
};

}  // namespace Kiv
