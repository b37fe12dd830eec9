#pragma once
// A component on a camera's object that post-processes the camera's image: it reads source and
// writes destination (null: the screen), usually through Graphics::Blit.
#include <memory>

namespace Engine {

class RenderTexture;

class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) = 0;
};

}  // namespace Engine
