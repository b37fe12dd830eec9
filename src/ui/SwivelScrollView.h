#pragma once
// A carousel: a fixed set of items placed along curves by one value. Each item sits at its
// own offset on a shared time line (time = value + offset, the centre at 0.5); the x, y, scale
// and depth curves turn that time into its placement, and what the curves do outside 0..1
// (a repeating curve for endless lists) decides where far items go. The value moves by a
// short linear tween, by drags, by the buttons or by choosing an item; a drag's end snaps
// the nearest item to the centre. When an item's time crosses a whole number it wraps to the
// other end and takes the next data index there.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace UIWidget {

class SwivelItem;

class SwivelScrollView : public Engine::Behaviour,
                         public Engine::IDragHandler,
                         public Engine::IEndDragHandler {
public:
    std::string TypeName() const override { return "UIWidget.SwivelScrollView"; }

    std::vector<Engine::WeakRef<SwivelItem>> listSortedItems;
    std::vector<Engine::WeakRef<SwivelItem>> listSwivelItems;
    Engine::AnimationCurve scaleCurve{{{0, 0, 1, 1}, {0.5f, 0.5f, 1, 1}, {1, 1, 1, 1}}};
    Engine::AnimationCurve xPositionCurve{{{0, 0, 1, 1}, {1, 1, 1, 1}}};
    Engine::AnimationCurve yPositionCurve;
    Engine::AnimationCurve depthCurve{{{0, 0, 2, 2}, {0.5f, 1, 2, -2}, {1, 0, -2, -2}}};
    int startCenterIndex = 0;
    float cellWidth = 100;
    float totalHorizontalWidth = 500;
    float xFixedPositionValue = 0;
    float yFixedPositionValue = 0;
    float lastFValue = 0;
    float lerpDuration = 0.2f;
    float mCurrentDuration = 0;
    int mCenterIndex = 0;
    bool enableLerpTween = true;
    Engine::WeakRef<SwivelItem> curCenterItem;
    Engine::WeakRef<SwivelItem> preCenterItem;
    bool canChangeItem = true;
    float dFactor = 0.2f;
    float factor = 0.001f;
    float originHorizontalValue = 0.1f;
    float curHorizontalValue = 0.5f;
    int depthFactor = 5;
    int indexStart = 0;
    int indexEnd = 0;
    bool isInit = false;
    bool isDragEnabled = true;
    bool isSpeedLimit = false;
    float limitSpeed = 50;

    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    virtual void InitByUi();
    virtual void UpdateSwivelScrollView(float fValue);
    virtual void OnDragSwivelViewMove(const Engine::Vector2& delta);
    virtual void OnDragSwivelViewEnd();

    void SetHorizontalTargetItemIndex(SwivelItem* selectItem);
    void OnBtnRightClick();
    void OnBtnLeftClick();
    void EnableDrag(bool isEnabled) { isDragEnabled = isEnabled; }
    void DisableLerpTween() { enableLerpTween = false; }
    std::vector<SwivelItem*> GetItemList() const;
    // Orders by local x-position: negative, 0 or positive like a comparer.
    static int SortPosition(const SwivelItem* a, const SwivelItem* b);
    float GetScaleValue(float sliderValue, float added) const;
    float GetXPosValue(float sliderValue, float added) const;
    float GetYPosValue(float sliderValue, float added) const;
    int GetMoveCurveFactorCount(SwivelItem* preCenter, SwivelItem* newCenter);
    void LerpTweenToTarget(float originValue, float targetValue, bool needTween);
    void SortSwivelItem();
    void TweenViewToTarget();
    void OnTweenOver();

    static void RegisterType();

protected:
    void Start() override { InitByUi(); }
    void Update() override;
    // The set-up shared by the carousels; false (logged) when it cannot run.
    bool SetUpItems();
    // Which item a snap at value v brings to the centre; its target value.
    SwivelItem* Nearest(float v, bool acrossEnds, float& target) const;
    SwivelItem* ItemAt(size_t position) const;
};

}  // namespace UIWidget
