#pragma once
// Screen capture on the kept object "Screenshots" (ioo.screenshots): pictures of the screen or of
// cameras, taken at the end of the frame and handed to a callback as a new opaque texture of the
// rectangle's size. The headless engine draws no pixels, so its pictures are black.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"
#include "util/Util.h"

namespace Engine {
class Camera;
class Texture2D;
}  // namespace Engine

namespace Kiv {

class Screenshots : public Engine::Behaviour {
public:
    using TextureCallback = std::function<void(std::shared_ptr<Engine::Texture2D>)>;

    std::string TypeName() const override { return "Kiv.Screenshots"; }
    static void RegisterType();

    // rect: x, y, width and height in pixels (width and height at least 1).
    void CaptureScreen(const Engine::Rect& rect, Util::VoidDelegateXArgs callback);
    void CaptureScreen(const Engine::Rect& rect, TextureCallback callback);
    // The cameras render in order into one temporary target, whose rect is read.
    void CaptureCamera(const std::vector<Engine::Camera*>& cameras, const Engine::Rect& rect,
                       Util::VoidDelegateXArgs callback);
    void CaptureCamera(const std::vector<Engine::Camera*>& cameras, const Engine::Rect& rect,
                       TextureCallback callback);

protected:
    void Awake() override;

private:
    Engine::Routine Capture(Engine::Rect rect, TextureCallback callback);
    void Start(std::vector<Engine::Camera*> cameras, const Engine::Rect& rect,
               TextureCallback callback);
};

}  // namespace Kiv
