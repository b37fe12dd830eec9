#pragma once
// Something a canvas draws: a colour and whether it takes pointer hits. Enabled graphics are
// known to the raycaster; a hit needs the point inside the rect, inside every enabled mask
// above, and every raycast filter on the object to agree.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour, public ILayoutElement {
public:
    std::string TypeName() const override { return "Engine.Graphic"; }

    const Color& color() const { return _color; }
    void set_color(const Color& c) { _color = c; }
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Whether the screen point hits this graphic (the canvas is in screen space, so world
    // units are screen pixels).
    virtual bool Raycast(const Vector2& screenPoint) const;

    // Preferred size for layout; a plain graphic has none.
    float preferredWidth() const override { return 0; }
    float preferredHeight() const override { return 0; }

    static const std::vector<Graphic*>& activeGraphics();
    // Whether the screen point falls in the rect, seen through the camera of the rect's canvas.
    static bool ContainsScreenPoint(const RectTransform& rt, const Vector2& screenPoint);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color{1, 1, 1, 1};
};

// Masks clip the graphics below them; only their rectangle matters for pointer hits.
class Mask : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.Mask"; }
    bool showMaskGraphic = true;
    bool Contains(const Vector2& screenPoint) const;
};

class RectMask2D : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.RectMask2D"; }
    bool Contains(const Vector2& screenPoint) const;
};

}  // namespace Engine
