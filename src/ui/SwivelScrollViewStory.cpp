/*
 * Runs the carousel as a pager by holding each move within one page of _curValue, the value
 * recorded when a drag begins. InitByUi sets the page size from the item count, so it has to
 * succeed before moves are made. The end of a drag tweens to the nearest page and leaves
 * canChangeItem false until that tween is over.
 */
#include "ui/SwivelScrollViewStory.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "ui/SwivelItem.h"

namespace UIWidget {

namespace {
const bool g_registered = (SwivelScrollViewStory::RegisterType(), true);
}

void SwivelScrollViewStory::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        SwivelScrollView::RegisterType();
        Engine::TypeRegistry::Get()
            .Register<SwivelScrollViewStory, SwivelScrollView>("UIWidget.SwivelScrollViewStory")
            .Field("lockLeft", &SwivelScrollViewStory::lockLeft);
    });
}

void SwivelScrollViewStory::InitByUi() {
    (void)g_registered;
    SwivelScrollView::InitByUi();
    // Without items the base leaves isInit false, and the division below would give an infinite
    // page size.
    if (!isInit) return;
    count = static_cast<int>(listSwivelItems.size());
    _curValue = curHorizontalValue;
    _delta = 1.0f / static_cast<float>(count);
}

void SwivelScrollViewStory::OnBeginDrag(Engine::PointerEventData&) {
    if (isDragEnabled) OnDragSwivelViewBegin();
}

void SwivelScrollViewStory::OnDragSwivelViewMove(const Engine::Vector2& delta) {
    if (delta.x != 0) {
        float step = isSpeedLimit
                         ? std::copysign(std::min(std::fabs(delta.x), limitSpeed), delta.x) * factor
                         : delta.x * factor;
        float high = lockLeft ? _curValue : _curValue + _delta;
        // With 5 pages, a drag from 0.5 may reach 0.3 to 0.7, or 0.3 to 0.5 with lockLeft.
        curHorizontalValue = std::clamp(curHorizontalValue + step, _curValue - _delta, high);
        LerpTweenToTarget(curHorizontalValue, curHorizontalValue, false);
    }
    canChangeItem = false;
}

void SwivelScrollViewStory::OnDragSwivelViewEnd() {
    float v = curHorizontalValue, target = v;
    SwivelItem* item = Nearest(v, true, target);
    if (!item) return;
    const float n = static_cast<float>(listSwivelItems.size());
    // Nearest may give a value one turn off: with 4 pages and v 1.05 it gives 2, and taking off 1
    // leaves the page 0.05 away.
    if (std::fabs(v - target) > 1 / n) target += target > v ? -1.0f : 1.0f;
    originHorizontalValue = v;
    preCenterItem = curCenterItem;
    curCenterItem = Engine::WeakRef<SwivelItem>(item);
    LerpTweenToTarget(v, target, true);
    canChangeItem = false;
}

}  // namespace UIWidget
