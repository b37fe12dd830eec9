/*
 * Launch shrinks the children to zero and resets the position; Update then waits out the start
 * delay and grows one child at a time. Next reports the finished child, moves to the following one
 * and disables the component after the last, which stops the updates. An empty lastRect means that
 * no cell is growing, so the next update calls Next.
 */
#include "ui/UIRewardAnimCtrlor.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIRewardAnimCtrlor::RegisterType(), true);
}  // namespace

void UIRewardAnimCtrlor::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIRewardAnimCtrlor, Engine::Behaviour>("Kiv.UIRewardAnimCtrlor")
            .Field("fireDelay", &UIRewardAnimCtrlor::fireDelay)
            .Field("fireDelta", &UIRewardAnimCtrlor::fireDelta);
    });
}

void UIRewardAnimCtrlor::Launch(bool rearm, std::function<void(int index)> func) {
    (void)g_registered;
    animFinished = std::move(func);
    Engine::Transform* self = transform();
    if (!self || self->childCount() == 0) {
        set_enabled(false);
        return;
    }
    set_enabled(true);
    for (int i = self->childCount() - 1; i >= 0; --i) self->GetChild(i)->set_localScale({0, 0, 0});
    lastIndex = -1;
    lastRect = {};
    // Without rearm the time already waited still counts, so a second launch can begin at once.
    if (rearm) firegone = 0;
}

void UIRewardAnimCtrlor::Update() {
    if (firegone < fireDelay) {
        firegone += static_cast<float>(Engine::Time::deltaTime());
        return;
    }
    if (!lastRect.get()) {
        Next();
        return;
    }
    gone += fireDelta;
    // While paused the curve runs on past its end, but the cell never ends.
    if (!isPause && gone >= 1) {
        gone = 1;
        if (isend) {
            Next();
        } else {
            isend = true;
        }
    }
    if (auto* cell = lastRect.get()) {
        const float s = functionCurve.Evaluate(gone);
        cell->set_localScale({s, s, s});
    }
}

void UIRewardAnimCtrlor::Next() {
    if (lastRect.get() && animFinished) {
        // The copy keeps the function alive if it calls Launch and replaces animFinished. Such a
        // Launch sets lastIndex to -1, so the increment below leads to cell 0.
        auto report = animFinished;
        report(lastIndex);
    }
    ++lastIndex;
    Engine::Transform* self = transform();
    if (!self || lastIndex >= self->childCount()) {
        lastRect = {};
        set_enabled(false);
        return;
    }
    gone = 0;
    isend = false;
    lastScale = {0, 0, 0};
    lastRect = Engine::WeakRef<Engine::Transform>(self->GetChild(lastIndex));
}

}  // namespace Kiv
