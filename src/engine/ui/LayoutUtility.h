#pragma once
// The layout sizes of a rect transform, read from the enabled layout elements on its object
// (graphics, layout groups, LayoutElement). Preferred sizes are never below the minimum.
namespace Engine {

class RectTransform;

class LayoutUtility {
public:
    static float GetMinWidth(const RectTransform& rect);
    static float GetPreferredWidth(const RectTransform& rect);
    static float GetFlexibleWidth(const RectTransform& rect);
    static float GetMinHeight(const RectTransform& rect);
    static float GetPreferredHeight(const RectTransform& rect);
    static float GetFlexibleHeight(const RectTransform& rect);
    // axis 0: width, 1: height.
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
};

}  // namespace Engine
