#pragma once
// The two ends of one line, in the parent's local units.
#include "engine/math/Vector2.h"

namespace Kiv {

struct LinePosData {
    Engine::Vector2 _start;
    Engine::Vector2 _end;
};

}  // namespace Kiv
