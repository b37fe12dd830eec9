#pragma once
// Draws a trail behind its moving object: points live `time` seconds, the trail narrows from
// startWidth to endWidth along its length.
#include <string>

#include "engine/render/Renderer.h"

namespace Engine {

class TrailRenderer : public Renderer {
public:
    std::string TypeName() const override { return "Engine.TrailRenderer"; }

    float time = 5;
    float startWidth = 1;
    float endWidth = 1;
};

}  // namespace Engine
