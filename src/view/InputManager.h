#pragma once
// Touches on the world for Lua. It carries the screen ray caster and the drag recognizer the
// gestures use, and arbitrates UI clicks against world taps: once a click was handled in a
// frame, no tap reaches Lua until the flag is cleared late in that frame.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class InputManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.InputManager"; }

    // The live manager, or null.
    static InputManager* Instance();

    // The finger that started the current one-finger drag; -1 between drags.
    int dragFingerIndex = -1;

    void MarkDealClickEvent() { _hasDealClickEvent = true; }
    bool HasDealClickEvent() const { return _hasDealClickEvent; }

protected:
    void Awake() override;
    void LateUpdate() override { _hasDealClickEvent = false; }
    void OnDestroy() override;

private:
    bool _hasDealClickEvent = false;
};

}  // namespace Kiv
