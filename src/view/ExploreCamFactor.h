#pragma once
// The tuning table of the exploration camera; Lua makes one and may change any field. Fields
// marked "Lua only" carry values for the scripts.
#include <string>

#include "engine/core/Object.h"

namespace Kiv {

class ExploreCamFactor : public Engine::Object {
public:
    std::string TypeName() const override { return "Kiv.ExploreCamFactor"; }

    float defaultRotX = 33;  // Lua only
    float defaultRotY = 0;   // Lua only
    float defaultRotZ = 0;   // Lua only
    float defaultX = 0;      // Lua only
    float distance = 44;     // Lua only
    float dragSensitivity = 1.5f;
    float moveFactor = 0.4f;
    float autoMoveFactor1 = 1;  // Lua only
    float autoMoveFactor2 = 0.85f;
    float smoothTime = 0.05f;  // the follow damps over twice this, seconds
    float minX = -34.1f;
    float maxX = 157.5f;
    float minZ = -49;
    float maxZ = 194;
    float fieldOfView = 45;
};

}  // namespace Kiv
