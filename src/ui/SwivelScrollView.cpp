/*
 * Places a ring of items by a single value, curHorizontalValue: each update adds an item's fixed
 * offset to it and reads the curves at the sum. InitByUi must run first, since it hands out the
 * offsets and the starting value. Drags change the value and lay the items out at once, while a
 * drag's end, the buttons and a chosen item only record a start and a target for Update to play
 * out. canChangeItem is cleared for such a move and set again by OnTweenOver, which also tells the
 * items which one is central.
 */
#include "ui/SwivelScrollView.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEventData.h"
#include "ui/SwivelItem.h"
#include "ui/UDragSwivelView.h"
#include "util/Debugger.h"

namespace UIWidget {

namespace {
const bool g_registered = (SwivelScrollView::RegisterType(), true);

float LocalX(const SwivelItem* item) {
    Engine::Transform* t = item ? item->transform() : nullptr;
    return t ? t->localPosition().x : 0;
}
}  // namespace

void SwivelScrollView::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<SwivelScrollView, Engine::Behaviour>("UIWidget.SwivelScrollView")
            .Field("listSwivelItems", &SwivelScrollView::listSwivelItems)
            .Field("startCenterIndex", &SwivelScrollView::startCenterIndex)
            .Field("cellWidth", &SwivelScrollView::cellWidth)
            .Field("totalHorizontalWidth", &SwivelScrollView::totalHorizontalWidth)
            .Field("xFixedPositionValue", &SwivelScrollView::xFixedPositionValue)
            .Field("yFixedPositionValue", &SwivelScrollView::yFixedPositionValue)
            .Field("lerpDuration", &SwivelScrollView::lerpDuration)
            .Field("factor", &SwivelScrollView::factor)
            .Field("depthFactor", &SwivelScrollView::depthFactor)
            .Field("isSpeedLimit", &SwivelScrollView::isSpeedLimit)
            .Field("limitSpeed", &SwivelScrollView::limitSpeed);
    });
}

SwivelItem* SwivelScrollView::ItemAt(size_t position) const {
    return position < listSwivelItems.size() ? listSwivelItems[position].get() : nullptr;
}

std::vector<SwivelItem*> SwivelScrollView::GetItemList() const {
    std::vector<SwivelItem*> out;
    for (const auto& item : listSwivelItems) out.push_back(item.get());
    return out;
}

bool SwivelScrollView::SetUpItems() {
    (void)g_registered;
    // Stays false when a check below fails, which keeps UpdateSwivelScrollView from changing data
    // indices.
    isInit = false;
    canChangeItem = true;
    const int n = static_cast<int>(listSwivelItems.size());
    for (const auto& item : listSwivelItems) {
        if (!item) {
            Kiv::Debugger::LogError("SwivelScrollView {0}: an item is missing",
                                    gameObject() ? gameObject()->name() : std::string());
            return false;
        }
    }
    if (n == 0) {
        // 1 / 0 would place every item at NaN.
        Kiv::Debugger::LogError("SwivelScrollView {0}: no items to set up",
                                gameObject() ? gameObject()->name() : std::string());
        return false;
    }
    dFactor = 1.0f / static_cast<float>(n);
    // The middle position, or the lower of the two middle ones for an even count: 5 items give 2,
    // 4 items give 1.
    mCenterIndex = n % 2 == 1 ? n / 2 : n / 2 - 1;
    indexStart = 0;
    indexEnd = n - 1;
    return true;
}

void SwivelScrollView::InitByUi() {
    if (!SetUpItems()) return;
    const int n = static_cast<int>(listSwivelItems.size());
    for (int p = n - 1; p >= 0; --p) {
        SwivelItem* item = ItemAt(static_cast<size_t>(p));
        int k = n - 1 - p;
        item->scrollView = Engine::WeakRef<SwivelScrollView>(this);
        item->index = p;
        item->curveOffSetIndex = p;
        // k counts from the far end, so offsets rise with the position: 5 items get -0.4, -0.2, 0,
        // 0.2 and 0.4 from first to last.
        item->dCurveCenterOffset = dFactor * static_cast<float>(mCenterIndex - k);
        item->SetSelectState(false);
        if (Engine::GameObject* go = item->gameObject())
            if (auto drag = go->GetComponent<UDragSwivelView>())
                drag->swivelScrollView = Engine::WeakRef<SwivelScrollView>(this);
    }
    if (startCenterIndex < 0 || startCenterIndex >= n) {
        Kiv::Debugger::LogError(
            "## startCenterIndex < 0 || startCenterIndex >= listSwivelItems.Count  out of index "
            "##");
        startCenterIndex = mCenterIndex;
    }
    listSortedItems = listSwivelItems;
    curCenterItem = listSwivelItems[static_cast<size_t>(startCenterIndex)];
    // Puts the start item at time 0.5: with 5 items and start 0, the offset -0.4 gives the value
    // 0.9.
    curHorizontalValue = 0.5f - curCenterItem->dCurveCenterOffset;
    // Runs while isInit is still false, so this first layout records lastFValue without taking the
    // jump to the start value for items wrapping round.
    LerpTweenToTarget(curHorizontalValue, curHorizontalValue, false);
    isInit = true;
}

void SwivelScrollView::UpdateSwivelScrollView(float fValue) {
    const int n = static_cast<int>(listSwivelItems.size());
    for (size_t p = 0; p < listSwivelItems.size(); ++p) {
        SwivelItem* item = ItemAt(p);
        if (!item) continue;
        const float c = item->dCurveCenterOffset;
        if (isInit) {
            // A changed whole part means the item passed an end. With 5 items, going from 0.5 to
            // 0.7 takes the last item from 0.9 to 1.1, so indexStart drops from 0 to -1 and the
            // item takes -1. One call shifts the range by one per item at most, however far the
            // value jumps.
            float a = std::floor(lastFValue + c), b = std::floor(c + fValue);
            if (a < b) {
                --indexStart;
                --indexEnd;
                item->SetIndex(indexStart);
            } else if (a > b) {
                ++indexStart;
                ++indexEnd;
                item->SetIndex(indexEnd);
            }
        }
        const float t = fValue + c;
        item->UpdateScrollViewItems(
            xPositionCurve.Evaluate(t) * totalHorizontalWidth + xFixedPositionValue,
            depthCurve.Evaluate(t), depthFactor, n,
            yPositionCurve.Evaluate(t) + yFixedPositionValue, scaleCurve.Evaluate(t));
    }
    lastFValue = fValue;
}

void SwivelScrollView::Update() {
    if (enableLerpTween) TweenViewToTarget();
}

// Interpolates from the origin to the target by elapsed frame time. That time is capped at
// lerpDuration, so the last step uses the full fraction 1 before OnTweenOver runs; a duration of 0
// finishes in one frame.
void SwivelScrollView::TweenViewToTarget() {
    mCurrentDuration = std::min(mCurrentDuration + Engine::Time::deltaTime(), lerpDuration);
    float t = lerpDuration > 0 ? mCurrentDuration / lerpDuration : 1;
    UpdateSwivelScrollView(originHorizontalValue +
                           (curHorizontalValue - originHorizontalValue) * t);
    if (mCurrentDuration >= lerpDuration) OnTweenOver();
}

void SwivelScrollView::OnTweenOver() {
    canChangeItem = true;
    enableLerpTween = false;
    // Every live item is cleared before the centre one is set, so two are never left selected
    // together.
    for (const auto& item : listSwivelItems)
        if (SwivelItem* i = item.get()) i->SetSelectState(false);
    if (SwivelItem* center = curCenterItem.get()) center->SetSelectState(true);
}

// With needTween only the end points are stored. Without it the items are placed now and a running
// tween is cancelled; curHorizontalValue is not written on that path, so the callers set it
// beforehand.
void SwivelScrollView::LerpTweenToTarget(float originValue, float targetValue, bool needTween) {
    if (needTween) {
        originHorizontalValue = originValue;
        curHorizontalValue = targetValue;
        mCurrentDuration = 0;
    } else {
        SortSwivelItem();
        originHorizontalValue = targetValue;
        UpdateSwivelScrollView(targetValue);
    }
    enableLerpTween = needTween;
}

int SwivelScrollView::SortPosition(const SwivelItem* a, const SwivelItem* b) {
    float xa = LocalX(a), xb = LocalX(b);
    return xa < xb ? -1 : xa > xb ? 1 : 0;
}

void SwivelScrollView::SortSwivelItem() {
    std::stable_sort(
        listSortedItems.begin(), listSortedItems.end(),
        [](const auto& a, const auto& b) { return SortPosition(a.get(), b.get()) < 0; });
    for (size_t r = 0; r < listSortedItems.size(); ++r)
        if (SwivelItem* item = listSortedItems[r].get()) item->curRealIndex = static_cast<int>(r);
}

// Sorts first because a tween moves items without refreshing their ranks, then returns how many
// places apart the two stand. A missing item counts as rank 0.
int SwivelScrollView::GetMoveCurveFactorCount(SwivelItem* preCenter, SwivelItem* newCenter) {
    SortSwivelItem();
    int pre = preCenter ? std::abs(preCenter->curRealIndex) : 0;
    int now = newCenter ? std::abs(newCenter->curRealIndex) : 0;
    return std::abs(now - pre);
}

float SwivelScrollView::GetScaleValue(float sliderValue, float added) const {
    return scaleCurve.Evaluate(sliderValue + added);
}

float SwivelScrollView::GetXPosValue(float sliderValue, float added) const {
    return xPositionCurve.Evaluate(sliderValue + added) * totalHorizontalWidth;
}

float SwivelScrollView::GetYPosValue(float sliderValue, float added) const {
    return yPositionCurve.Evaluate(sliderValue + added);
}

void SwivelScrollView::SetHorizontalTargetItemIndex(SwivelItem* selectItem) {
    if (!canChangeItem || !selectItem || selectItem == curCenterItem.get()) return;
    canChangeItem = false;
    preCenterItem = curCenterItem;
    curCenterItem = Engine::WeakRef<SwivelItem>(selectItem);
    float centreX = xPositionCurve.Evaluate(0.5f) * totalHorizontalWidth;
    float steps = static_cast<float>(GetMoveCurveFactorCount(preCenterItem.get(), selectItem));
    // Lowering the value moves items toward smaller times, so an item right of the centre needs a
    // smaller target: two places right among 5 items means the value less 0.4.
    float target = LocalX(selectItem) > centreX ? curHorizontalValue - dFactor * steps
                                                : curHorizontalValue + dFactor * steps;
    LerpTweenToTarget(curHorizontalValue, target, true);
}

void SwivelScrollView::OnBtnRightClick() {
    SwivelItem* center = curCenterItem.get();
    if (!canChangeItem || !center || listSwivelItems.empty()) return;
    size_t next = static_cast<size_t>(center->curveOffSetIndex + 1);
    if (next >= listSwivelItems.size()) next = 0;
    SetHorizontalTargetItemIndex(ItemAt(next));
}

void SwivelScrollView::OnBtnLeftClick() {
    SwivelItem* center = curCenterItem.get();
    if (!canChangeItem || !center || listSwivelItems.empty()) return;
    int prev = center->curveOffSetIndex - 1;
    if (prev < 0) prev = static_cast<int>(listSwivelItems.size()) - 1;
    SetHorizontalTargetItemIndex(ItemAt(static_cast<size_t>(prev)));
}

void SwivelScrollView::OnDrag(Engine::PointerEventData& eventData) {
    if (isDragEnabled) OnDragSwivelViewMove(eventData.delta);
}

void SwivelScrollView::OnEndDrag(Engine::PointerEventData&) {
    if (isDragEnabled) OnDragSwivelViewEnd();
}

void SwivelScrollView::OnDragSwivelViewMove(const Engine::Vector2& delta) {
    if (delta.x == 0) return;
    // The limit caps the size of the delta before scaling and keeps its sign: -80 with a limit of
    // 50 and a factor of 0.001 moves the value by -0.05.
    float step = isSpeedLimit
                     ? std::copysign(std::min(std::fabs(delta.x), limitSpeed), delta.x) * factor
                     : delta.x * factor;
    curHorizontalValue += step;
    LerpTweenToTarget(curHorizontalValue, curHorizontalValue, false);
}

// An item is centred at h minus its offset, plus whole turns, so only the fraction of v is
// compared and the whole part is added back. With 5 items and v 1.27, the offset 0.2 gives 0.3,
// which is 0.03 away, and the target becomes 1.3. On a tie the earlier item wins; with no live
// item the result is null and target is left alone.
SwivelItem* SwivelScrollView::Nearest(float v, bool acrossEnds, float& target) const {
    // Below zero the fraction is negative too, so the centring values are mirrored: v -0.27 snaps
    // to -0.3.
    const float h = v < 0 ? -0.5f : 0.5f;
    const float frac = v - std::trunc(v);
    SwivelItem* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : listSwivelItems) {
        SwivelItem* item = ref.get();
        if (!item) continue;
        float d = std::fabs(std::fabs(frac) - std::fabs(h - item->dCurveCenterOffset));
        // On a ring of length 1, a distance of 0.95 one way is 0.05 the other way.
        if (acrossEnds) d = std::min(d, 1 - d);
        if (!best || d < bestDistance) {
            best = item;
            bestDistance = d;
        }
    }
    if (best) target = std::trunc(v) + (h - best->dCurveCenterOffset);
    return best;
}

void SwivelScrollView::OnDragSwivelViewEnd() {
    float v = curHorizontalValue, target = v;
    SwivelItem* item = Nearest(v, false, target);
    if (!item) return;
    originHorizontalValue = v;
    preCenterItem = curCenterItem;
    curCenterItem = Engine::WeakRef<SwivelItem>(item);
    LerpTweenToTarget(v, target, true);
    canChangeItem = false;
}

}  // namespace UIWidget
