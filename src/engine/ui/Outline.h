#pragma once
// An outline round the graphic of its object: a shadow drawn in four directions.
#include <string>

#include "engine/ui/Shadow.h"

namespace Engine {

class Outline : public Shadow {
public:
    std::string TypeName() const override { return "Engine.Outline"; }
};

}  // namespace Engine
