/*
 * Produces capture textures at the end of a frame and hands them to a callback. The public
 * overloads all lead to Start, which checks the size and launches the Capture coroutine; script
 * callbacks are first wrapped by AsArray. Awake also installs a hook in Util, so captures
 * requested there find the scene object and take the same path.
 */
#include "platform/Screenshots.h"

#include <mutex>
#include <stdexcept>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {

Screenshots::TextureCallback AsArray(Util::VoidDelegateXArgs callback) {
    return [callback = std::move(callback)](std::shared_ptr<Engine::Texture2D> texture) {
        // Scripts get an argument list with one element, the texture as a plain Object. The empty
        // check belongs here because the wrapper itself is never empty, so Capture's own check
        // cannot catch it.
        if (callback) callback({Engine::Value(std::shared_ptr<Engine::Object>(texture))});
    };
}

// Util's camera capture goes through the scene object, as the scripts expect it to.
void CaptureThroughObject(Engine::Camera* camera, float x, float y, float w, float h,
                          Util::VoidDelegateXArgs callback) {
    auto go = Engine::GameObject::Find("Screenshots");
    auto shots = go ? go->GetComponent<Screenshots>() : nullptr;
    if (!shots) {
        Debugger::LogError("CaptureCameraByRect: there is no Screenshots object");
        return;
    }
    shots->CaptureCamera({camera}, Engine::Rect(x, y, w, h), std::move(callback));
}

}  // namespace

void Screenshots::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<Screenshots, Engine::Behaviour>("Kiv.Screenshots");
    });
}

void Screenshots::Awake() {
    RegisterType();
    // The hook is a free function that looks the object up on each call, so it holds no pointer to
    // this component.
    Util::host().captureCamera = &CaptureThroughObject;
}

void Screenshots::CaptureScreen(const Engine::Rect& rect, Util::VoidDelegateXArgs callback) {
    Start({}, rect, AsArray(std::move(callback)));
}

void Screenshots::CaptureScreen(const Engine::Rect& rect, TextureCallback callback) {
    Start({}, rect, std::move(callback));
}

void Screenshots::CaptureCamera(const std::vector<Engine::Camera*>& cameras,
                                const Engine::Rect& rect, Util::VoidDelegateXArgs callback) {
    Start(cameras, rect, AsArray(std::move(callback)));
}

void Screenshots::CaptureCamera(const std::vector<Engine::Camera*>& cameras,
                                const Engine::Rect& rect, TextureCallback callback) {
    Start(cameras, rect, std::move(callback));
}

void Screenshots::Start(std::vector<Engine::Camera*> cameras, const Engine::Rect& rect,
                        TextureCallback callback) {
    const int w = int(rect.width), h = int(rect.height);
    // Sizes are cut to whole pixels first, so a width of 0.9 becomes 0 and is refused. Testing for
    // less than 1 before the casts keeps negatives from turning into huge unsigned values, and the
    // 64-bit product keeps 65536 x 65536 from wrapping to 0.
    if (w < 1 || h < 1 || uint64_t(w) * uint64_t(h) > Engine::Texture2D::kMaxPixels)
        throw std::invalid_argument("Screenshots: bad capture size " + std::to_string(w) + "x" +
                                    std::to_string(h));
    // The cameras would render in turn into one target here; the headless engine draws nothing.
    (void)cameras;
    StartCoroutine(Capture(rect, std::move(callback)));
}

// Both parameters are taken by value because the coroutine resumes after its caller has returned.
Engine::Routine Screenshots::Capture(Engine::Rect rect, TextureCallback callback) {
    co_await Engine::EndOfFrame{};
    const int w = int(rect.width), h = int(rect.height);
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    // Sets each fourth byte, the alpha, to opaque: a 2x1 picture has 8 bytes, and those at 3 and 7
    // change.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0xff;
    auto texture = std::make_shared<Engine::Texture2D>(w, h, std::move(rgba));
    texture->mipmap = false;
    if (callback) callback(std::move(texture));
}

}  // namespace Kiv
