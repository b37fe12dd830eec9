#pragma once
// The one-finger drag recognizer's settings: a drag starts once a finger moved moveTolerance
// pixels from where it went down.
#include <string>

#include "engine/core/Behaviour.h"

namespace Engine {

class DragRecognizer : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.DragRecognizer"; }

    float moveTolerance = 5;
    bool isExclusive = false;
};

}  // namespace Engine
