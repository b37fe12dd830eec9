/*
 * Places one carousel item and passes its clicks on to the scroll view. Awake and Start run the
 * OnAwake and OnStart hooks, while UpdateScrollViewItems applies the position, depth and scale it
 * is handed; SetItemDepth does nothing here and is left to overrides.
 */
#include "ui/SwivelItem.h"

#include <mutex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "ui/SwivelScrollView.h"

namespace UIWidget {

namespace {
const bool g_registered = (SwivelItem::RegisterType(), true);
}

void SwivelItem::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<SwivelItem, Engine::Behaviour>("UIWidget.SwivelItem");
    });
}

void SwivelItem::Awake() {
    (void)g_registered;
    // Cached before OnAwake, so the hook can use mTrs.
    mTrs = transform();
    OnAwake();
}

void SwivelItem::Start() {
    OnStart();
    // Set after OnStart, so isStart is still false inside the hook on the first run.
    isStart = true;
}

void SwivelItem::OnClickSwivelItem() {
    if (SwivelScrollView* view = scrollView.get()) view->SetHorizontalTargetItemIndex(this);
}

void SwivelItem::SetItemDepth(float depthCurveValue, int depthFactor, int itemCount) {
    (void)depthCurveValue;
    (void)depthFactor;
    (void)itemCount;
}

void SwivelItem::UpdateScrollViewItems(float xValue, float depthCurveValue, int depthFactor,
                                       int itemCount, float yValue, float scaleValue) {
    // mTrs is null until Awake has run, so an earlier call looks the transform up.
    Engine::Transform* t = mTrs ? mTrs : transform();
    if (!t) return;
    t->set_localPosition(Engine::Vector3(xValue, yValue, 1));
    SetItemDepth(depthCurveValue, depthFactor, itemCount);
    t->set_localScale(Engine::Vector3(scaleValue, scaleValue, 1));
}

}  // namespace UIWidget
