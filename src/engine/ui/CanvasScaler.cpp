/*
 * Works out how many screen pixels one canvas unit covers; Apply has the canvas lay itself out
 * again, and that layout asks ComputeScale for the factor.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"

namespace Engine {

float CanvasScaler::ComputeScale(float sw, float sh) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    float rw = referenceResolution.x, rh = referenceResolution.y;
    if (!(rw > 0) || !(rh > 0) || !(sw > 0) || !(sh > 0)) return 1;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            // 1920x1440 against 1280x720 gives ratios 1.5 and 2: Expand takes 1.5 for a 1280x960
            // canvas, Shrink takes 2 for 960x720.
            return std::min(sw / rw, sh / rh);
        case ScreenMatchMode::Shrink:
            return std::max(sw / rw, sh / rh);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            float lw = std::log2(sw / rw), lh = std::log2(sh / rh);
            // 2560x720 against 1280x720 at a match of 0.5 has logs 1 and 0, so the scale is 2 to
            // the power 0.5, about 1.41.
            return std::exp2(lw + (lh - lw) * m);
        }
    }
}

void CanvasScaler::Apply() {
    if (auto c = GetComponent<Canvas>()) {
        c->set_referencePixelsPerUnit(referencePixelsPerUnit);
        c->UpdateRootRect();
    }
}

}  // namespace Engine
