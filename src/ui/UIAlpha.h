#pragma once
// Gives every graphic under its object (inactive ones included) one alpha. A new `alpha` is
// applied at the next fixed step, unless locked.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class Graphic;
}

namespace Kiv {

class UIAlpha : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIAlpha"; }

    float alpha = 1;

    // Collects the graphics again (also done at creation).
    void InitAlpha();
    void LockAlpha(bool isLock) { _locked = isLock; }
    bool isLocked() const { return _locked; }
    // Applies the alpha to every collected graphic at once.
    void UpdateAlpha(float value);

    static void RegisterType();

protected:
    void Awake() override { InitAlpha(); }
    void FixedUpdate() override;

private:
    bool _locked = false;
    float _lastAlpha = 1;
    std::vector<Engine::WeakRef<Engine::Graphic>> _targets;
};

}  // namespace Kiv
