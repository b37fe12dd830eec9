#pragma once
// A second machine kind that only runs the base operations; nothing creates it.
#include "frame/fsm/Machine.h"

namespace Kiv {

class Machine_AssetUpdate : public Creator::FSM::Machine {
public:
    std::string TypeName() const override { return "Kiv.Machine_AssetUpdate"; }
    void Enter(Machine* controler) override { Machine::Enter(controler); }
    void Update(Machine* controler) override { Machine::Update(controler); }
    void Exit(Machine* controler) override { Machine::Exit(controler); }
};

}  // namespace Kiv
