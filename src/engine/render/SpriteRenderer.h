#pragma once
// Draws one sprite in the world (2D art outside the canvas).
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/render/Renderer.h"

namespace Engine {

class SpriteRenderer : public Renderer {
public:
    std::string TypeName() const override { return "Engine.SpriteRenderer"; }

    std::shared_ptr<Sprite> sprite;
};

}  // namespace Engine
