#pragma once
// Sizes its own rect to the minimum or preferred size of its content (the layout elements on
// its object, such as a layout group or a text), per axis.
#include <string>

#include "engine/core/Behaviour.h"

namespace Engine {

class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    std::string TypeName() const override { return "Engine.ContentSizeFitter"; }

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() { Fit(0); }
    void SetLayoutVertical() { Fit(1); }

protected:
    void LateUpdate() override;

private:
    void Fit(int axis);
};

}  // namespace Engine
