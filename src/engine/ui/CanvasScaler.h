#pragma once
// Scales a root canvas: a constant factor, or with the screen size against a reference
// resolution, blending between matching the width (0) and the height (1) on a log scale, so a
// screen twice as wide and half as high keeps the scale at 1 for a match of 0.5.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace Engine {

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    std::string TypeName() const override { return "Engine.CanvasScaler"; }

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;
    float referencePixelsPerUnit = 100;

    // The scale for a screen of the given size (a zero reference or screen gives 1).
    float ComputeScale(float screenWidth, float screenHeight) const;
    // Writes the computed scale to the canvas on this object.
    void Apply();

protected:
    void OnEnable() override { Apply(); }
};

}  // namespace Engine
