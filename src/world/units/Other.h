#pragma once
// A soldier whose death changes nothing on screen: model, head bar and shadow stay.
#include "world/units/Soldier.h"

namespace Kiv::B3::Base {

class Other : public Soldier {
public:
    static void RegisterTypes();

    void OnDead() override {}
};

}  // namespace Kiv::B3::Base
