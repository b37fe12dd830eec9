#pragma once
// A beam-shaped trigger volume from the attacker, pointing the way Lua chose: it beats like the
// ground area and reports on each beat the characters standing in the beam.
#include "effects/CharacterIdsInVolume.h"
#include "effects/EndEffect.h"

namespace Kiv::B3::Base {

class EndBoxLaserEffect : public EndEffect {
public:
    void Init(int32_t id) override;
    void Reset() override;
    void Destroy() override;
    // Callback 1 with the int array o (none when o is not one).
    void OnHitAction(const Engine::Value& o) override;

    std::vector<int32_t> GetCharacterIdsInBox() const { return _ids.Ids(); }

protected:
    void Hit() override { OnHitAction(_ids.IdsValue()); }

    CharacterIdsInVolume _ids;
};

}  // namespace Kiv::B3::Base
