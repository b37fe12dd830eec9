#pragma once
// Sizes set by hand for the layout, over what the object's graphics and groups want: a value
// of -1 leaves that size to them. ignoreLayout takes the object out of its parent's group.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/ILayoutElement.h"

namespace Engine {

class LayoutElement : public Behaviour, public ILayoutElement {
public:
    std::string TypeName() const override { return "Engine.LayoutElement"; }

    bool ignoreLayout = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
};

}  // namespace Engine
