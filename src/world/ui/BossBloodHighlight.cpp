/*
 * Animates one lost piece of a boss HP bar in two phases that share a single timer. Start finds
 * the alpha components and begins the flash; Update advances whichever phase is on. When the flash
 * ends, the manager decides whether the fade begins at once or waits, and while it waits the timer
 * stands still. SetManager and the duration must be in place before Start.
 */
#include "world/ui/BossBloodHighlight.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "util/Debugger.h"
#include "world/FightTime.h"
#include "world/ui/BossBloodHighlightManager.h"

namespace Kiv {

namespace {
const bool g_registered = (BossBloodHighlight::RegisterType(), true);

template <class T>
Engine::WeakRef<T> On(const Engine::WeakRef<Engine::Image>& image) {
    Engine::Image* i = image.get();
    return i ? Engine::WeakRef<T>(i->gameObject()->GetComponent<T>()) : Engine::WeakRef<T>();
}
}  // namespace

void BossBloodHighlight::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<BossBloodHighlight, Engine::Behaviour>("Kiv.BossBloodHighlight")
            .Field("img", &BossBloodHighlight::img)
            .Field("imgFade", &BossBloodHighlight::imgFade)
            .Field("duration", &BossBloodHighlight::duration);
    });
}

void BossBloodHighlight::SetManager(const std::shared_ptr<BossBloodHighlightManager>& manager) {
    (void)g_registered;
    mgr = manager;
    isSet = true;
}

void BossBloodHighlight::Start() {
    if (!img) return;
    uiAlpha = On<UIAlpha>(img);
    uiFadeAlpha = On<UIAlpha>(imgFade);
    // Returning here leaves isHighlight false, so Update does nothing for this object.
    if (!isSet || !uiAlpha || !uiFadeAlpha) {
        Debugger::LogWarning("BossBloodHighlight 没有 UIAlpha组件 或者 没有设置时间");
        return;
    }
    isHighlight = true;
    timer = 0;
    // Makes the flash fall off with the square of time: for a duration of 0.5 the factor is 4, so
    // at 0.25 seconds the alpha is still 0.75.
    alphaDelta = duration > 0 ? 1 / (duration * duration) : 0;
}

void BossBloodHighlight::Update() {
    const float dt = FightTime::deltaTime();
    if (isHighlight) {
        timer += dt;
        // A zero duration has no flash: it ends at once.
        float a = duration > 0 ? std::max(1 - timer * timer * alphaDelta, 0.0f) : 0.0f;
        if (UIAlpha* ua = uiAlpha.get()) ua->UpdateAlpha(a);
        if (timer >= duration) EndHighlight();
    }
    // Not an else: when the manager starts the fade from EndHighlight, its first step runs in this
    // same frame.
    if (isFade) {
        timer += dt;
        float a = duration > 0 ? std::max(kFadeAlpha - timer * alphaDelta, 0.0f) : 0.0f;
        if (UIAlpha* ua = uiFadeAlpha.get()) ua->UpdateAlpha(a);
        float left = duration > 0 ? std::max(1 - timer / duration, 0.0f) : 0.0f;
        if (Engine::Image* fade = imgFade.get()) {
            if (auto* rect = fade->rectTransform())
                rect->set_sizeDelta({left * fadeWidth, rect->sizeDelta().y});
        }
        if (timer >= duration) EndFade();
    }
}

void BossBloodHighlight::EndHighlight() {
    isHighlight = false;
    timer = 0;
    Engine::RectTransform* rect = imgFade ? imgFade->rectTransform() : nullptr;
    fadeWidth = rect ? rect->rect().width : 0;
    if (rect) {
        // Shrinks towards its left end from now on.
        rect->set_pivot({0, rect->pivot().y});
        Engine::Vector3 p = rect->localPosition();
        // Goes with the pivot change: a right-end pivot at x = 200 on a 40 wide image becomes a
        // left-end pivot at 160, covering the same span.
        rect->set_localPosition({p.x - fadeWidth, p.y, p.z});
    }
    // Small losses fade faster: a width of 10 gives 0.1 seconds, 20 gives 0.4, and from about 22.4
    // the cap of 0.5 holds. Without a rect the width is 0 and the fade ends in its first step.
    duration = std::min(fadeWidth * fadeWidth / 1000, 0.5f);
    alphaDelta = duration > 0 ? kFadeAlpha / duration : 0;
    // Comes last because the manager may start the fade right here, and the fade needs the new
    // duration, width and alpha step.
    if (auto m = mgr.lock()) m->FinishHighlight(*this);
}

void BossBloodHighlight::EndFade() {
    isFade = false;
    timer = 0;
    if (auto m = mgr.lock()) m->FinishFade();
    if (gameObject()) Engine::Destroy(gameObject());
}

}  // namespace Kiv
