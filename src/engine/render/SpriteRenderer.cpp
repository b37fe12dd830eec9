/*
 * Registers the sprite renderer at static initialisation, adding its sprite to the fields
 * registered for Renderer.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<SpriteRenderer, Renderer>("Engine.SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite);
    return true;
}();
}  // namespace
}  // namespace Engine
