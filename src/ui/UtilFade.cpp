/*
 * Starts fades by finding or adding the fade component on the target object, filling in its
 * settings and then starting it. The component is reused, so a second call on the same object
 * overwrites the settings of the first, its finished callback included.
 */
#include "ui/UtilFade.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/UIFade.h"
#include "ui/UIInjuredFade.h"

namespace Kiv {

void UtilFade::AllAlphaTween(Engine::GameObject* go, float duration, float to, float from,
                             std::function<void()> finished) {
    if (!go) throw std::invalid_argument("Util.AllAlphaTween: null object");
    auto fade = go->GetComponent<UIFade>();
    if (!fade) fade = go->AddComponent<UIFade>();
    fade->from = from;
    fade->duration = duration;
    fade->finished = std::move(finished);
    fade->to = to;
    // Started last, once the range, duration and callback of this call are all in place.
    fade->StartFade(true);
}

void UtilFade::StartInjuredFade(Engine::Image* image, const Engine::Color& fromColor,
                                const Engine::Color& toColor, float duration,
                                std::function<void()> finished) {
    if (!image) throw std::invalid_argument("Util.StartInjuredFade: null image");
    Engine::GameObject* go = image->gameObject();
    auto fade = go->GetComponent<UIInjuredFade>();
    if (!fade) fade = go->AddComponent<UIInjuredFade>();
    // Held weakly, so the fade doesn't keep the image alive.
    fade->targetImage = Engine::WeakRef<Engine::Image>(image);
    fade->fromColor = fromColor;
    fade->toColor = toColor;
    fade->finished = std::move(finished);
    fade->duation = duration;
    fade->StartPlayEffect();
}

}  // namespace Kiv
