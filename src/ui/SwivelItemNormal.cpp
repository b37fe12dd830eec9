/*
 * Passes a carousel item's data index and centre state on to two callbacks, each with the item's
 * object as first argument. It also turns a depth curve value into the sibling index that sets the
 * draw order. The index is stored whether or not a callback is set, and destruction drops both
 * callbacks so that the item no longer holds what they captured.
 */
#include "ui/SwivelItemNormal.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"

namespace UIWidget {

namespace {
const bool g_registered = (SwivelItemNormal::RegisterType(), true);
}

void SwivelItemNormal::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        SwivelItem::RegisterType();
        Engine::TypeRegistry::Get().Register<SwivelItemNormal, SwivelItem>(
            "UIWidget.SwivelItemNormal");
    });
}

void SwivelItemNormal::OnDestroy() {
    (void)g_registered;
    OnIndexChange = nullptr;
    OnSelectState = nullptr;
}

void SwivelItemNormal::SetIndex(int value) {
    index = value;
    if (!OnIndexChange) return;
    Engine::GameObject* go = gameObject();
    // A copy: the callback may replace itself.
    auto fn = OnIndexChange;
    fn({Engine::Value(go ? go->shared() : nullptr), Engine::Value(value)});
}

void SwivelItemNormal::SetSelectState(bool isCenter) {
    if (!OnSelectState) return;
    Engine::GameObject* go = gameObject();
    auto fn = OnSelectState;
    fn({Engine::Value(go ? go->shared() : nullptr), Engine::Value(isCenter)});
}

void SwivelItemNormal::SetItemDepth(float depthCurveValue, int depthFactor, int itemCount) {
    (void)depthFactor;
    // With 5 items a curve value of 0.5 gives 2.5, cut to sibling index 2.
    if (Engine::Transform* t = mTrs ? mTrs : transform())
        t->SetSiblingIndex(static_cast<int>(depthCurveValue * static_cast<float>(itemCount)));
}

}  // namespace UIWidget
