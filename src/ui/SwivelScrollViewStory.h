#pragma once
// A pager on the carousel: a drag moves at most one page from where it began (none toward
// larger values with lockLeft), and its end snaps to the nearest page counting across the ends
// of the ring, never more than one page away.
#include <string>

#include "engine/ui/EventHandlers.h"
#include "ui/SwivelScrollView.h"

namespace UIWidget {

class SwivelScrollViewStory : public SwivelScrollView, public Engine::IBeginDragHandler {
public:
    std::string TypeName() const override { return "UIWidget.SwivelScrollViewStory"; }

    float _curValue = 0;  // value at the drag start
    float _delta = 0;     // one page
    int count = 0;
    bool lockLeft = false;

    void InitByUi() override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    virtual void OnDragSwivelViewBegin() { _curValue = curHorizontalValue; }
    void OnDragSwivelViewMove(const Engine::Vector2& delta) override;
    void OnDragSwivelViewEnd() override;

    static void RegisterType();
};

}  // namespace UIWidget
