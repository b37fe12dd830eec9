#pragma once
// A ground area that stays for its life and hits on a rhythm: once when its life starts, then
// once per beat (at most one beat a frame); without a beat it hits once. After the life it
// waits its end-hit time and sends the end and the finish.
#include "effects/Effect.h"
#include "effects/EndEffectInfoBase.h"

namespace Kiv::B3::Base {

class EndEffect : public Effect {
public:
    void Init(int32_t id) override;
    void Reset() override;
    void Update() override;
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }

    float escapeTime() const { return _escapeTime; }

protected:
    // Copies the record's times.
    void TakeEndRecord(EndEffectInfoBase& info);
    // One beat's hit: the base hit without parameters.
    virtual void Hit() { OnHitAction({}); }
    // The end and the finish, once the end-hit time ran out; false when Lua destroyed or reused
    // this effect meanwhile.
    bool EndPhase();

    Engine::WeakRef<EndEffectInfoBase> _endEffectInfo;
    float _escapeTime = 0;
    bool onlyOneHit = false;
    float _effectBeat = 0;
};

}  // namespace Kiv::B3::Base
