#pragma once
// A developer switch placed in a scene: when `actionChangeMat` is set (in the editor's
// inspector), every registered character of the chosen kind takes the material `matPath`.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv::B3::Base {

class TestChangeMat : public Engine::Behaviour {
public:
    enum class ChangeTypes { None = 0, Soldier = 1, Building = 2, Hero = 3 };

    static void RegisterTypes();

    void ChangeType(int32_t t) { changeType = static_cast<ChangeTypes>(t); }

    ChangeTypes changeType = ChangeTypes::None;
    bool actionChangeMat = false;
    std::string matPath;

protected:
    void Update() override;
};

}  // namespace Kiv::B3::Base
