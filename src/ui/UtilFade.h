#pragma once
// The fades of Util that run on the UI layer's own components (Lua reaches them under Util):
// every graphic of an object through its UIFade, and one image's colour flash through its
// UIInjuredFade. A null object or image is a caller error (std::invalid_argument).
#include <functional>

#include "engine/math/Color.h"

namespace Engine {
class GameObject;
class Image;
}  // namespace Engine

namespace Kiv {

class UtilFade {
public:
    // Note the order: the target alpha before the start alpha. The object's UIFade (added when
    // missing) sets every graphic to `from` at once, moves linearly to `to` over `duration`
    // seconds, sets `to` at the end and calls `finished` (may be empty).
    static void AllAlphaTween(Engine::GameObject* go, float duration, float to, float from,
                              std::function<void()> finished);
    // The image's UIInjuredFade (added when missing) sets `fromColor` at once, blends to
    // `toColor` over `duration` seconds (advancing once as it starts) and calls `finished`.
    static void StartInjuredFade(Engine::Image* image, const Engine::Color& fromColor,
                                 const Engine::Color& toColor, float duration,
                                 std::function<void()> finished);
};

}  // namespace Kiv
