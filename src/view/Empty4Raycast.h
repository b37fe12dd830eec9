#pragma once
// An invisible UI graphic that only catches ray casts, so that an area without a picture takes
// touches away from the world. It draws nothing (the canvas here builds no geometry for a bare
// graphic).
#include <string>

#include "engine/ui/Graphic.h"

namespace Kiv {

class Empty4Raycast : public Engine::Graphic {
public:
    std::string TypeName() const override { return "Kiv.Empty4Raycast"; }
};

}  // namespace Kiv
