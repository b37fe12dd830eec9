#pragma once
// A box-shaped trigger volume that reports which characters stand in it on every beat: its
// first life frame lets the volume collect, so a beating box first reports after one full beat
// and then every beat, and a box without beats reports once, in its second life frame. Its
// visual is a new instance, not pooled.
#include "effects/CharacterIdsInVolume.h"
#include "effects/Effect.h"
#include "effects/EndEffectInfoBase.h"

namespace Kiv::B3::Base {

class EndBoxEffect : public Effect {
public:
    void Init(int32_t id) override;
    void Reset() override;
    void Destroy() override;
    void Update() override;
    // Callback 1 with the int array o (none when o is not one).
    void OnHitAction(const Engine::Value& o) override;
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }

    std::vector<int32_t> GetCharacterIdsInBox() const { return _ids.Ids(); }

protected:
    Engine::WeakRef<EndEffectInfoBase> _endEffectInfo;
    float _escapeTime = 0;
    int32_t onlyOneHit = 0;
    float _effectBeat = 0;
    CharacterIdsInVolume _ids;
};

}  // namespace Kiv::B3::Base
