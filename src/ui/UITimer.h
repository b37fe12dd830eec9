#pragma once
// Calls `onTimer` (no arguments) in every frame once `time` seconds of frame time have gone by
// since the last reset.
#include <string>

#include "engine/core/Behaviour.h"
#include "util/Util.h"

namespace Kiv {

class UITimer : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UITimer"; }

    float time = 0;
    Util::VoidDelegateXArgs onTimer;

    void ResetTimer() { gone = 0; }

    static void RegisterType();

protected:
    void Update() override;
    void OnDestroy() override { onTimer = nullptr; }

private:
    float gone = 0;
};

}  // namespace Kiv
