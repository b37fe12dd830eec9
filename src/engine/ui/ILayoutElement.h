#pragma once
// What a component tells the layout about the size it wants: minimum, preferred and flexible
// (a share of what is left; negative means "no opinion"), per axis. Of several elements on one
// object, the highest layoutPriority with an opinion wins, ties the larger value.
namespace Engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Lets the element measure its content before the sizes are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

}  // namespace Engine
