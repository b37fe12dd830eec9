#pragma once
// A value between minValue and maxValue chosen by pressing or dragging along the slider's
// rect (left to right, or bottom to top). wholeNumbers rounds the value.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    std::string TypeName() const override { return "Engine.Slider"; }

    UIEvent<float> onValueChanged;
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;

    float minValue() const { return _min; }
    void set_minValue(float v);
    float maxValue() const { return _max; }
    void set_maxValue(float v);
    float value() const { return _value; }
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void set_normalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

protected:
    void OnDestroy() override { onValueChanged.RemoveAllListeners(); }

private:
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    float _min = 0, _max = 1, _value = 0;
};

}  // namespace Engine
