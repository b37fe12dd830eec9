#pragma once
// Holds one effect object for a while on the battle clock, then hands it back to the pool once.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kiv {

class ExplodeEffectHolder : public Engine::Behaviour {
public:
    static void RegisterTypes();

    Engine::WeakRef<Engine::GameObject> _effect;
    float _lifeTime = 0;

    void AddEffect(const std::shared_ptr<Engine::GameObject>& effect) { _effect = effect; }
    // A new countdown: the effect held then goes back when it ends.
    void SetLifeTime(float seconds) {
        _lifeTime = seconds;
        _returned = false;
    }

protected:
    void Update() override;

private:
    bool _returned = false;
};

}  // namespace Kiv
