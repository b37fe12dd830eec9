/*
 * Tracks the enabled graphics, decides whether a screen point hits one of them, and registers the
 * graphic and control types by name. OnEnable and OnDisable maintain a shared list that
 * activeGraphics exposes. Raycast tests the graphic's own rectangle first, then climbs the
 * transform parents for masks, and finally asks the canvas groups. Rectangle tests go through
 * ContainsScreenPoint, so graphics and masks see the point through the same kind of camera lookup.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

namespace {
// Created on first use and never freed, so it is usable during static initialisation and still
// valid for graphics disabled at program exit. The pointers do not own the graphics.
std::vector<Graphic*>& Registry() {
    static auto* list = new std::vector<Graphic*>();
    return *list;
}
}  // namespace

const std::vector<Graphic*>& Graphic::activeGraphics() {
    // This is the live list: enabling or disabling a graphic while iterating over it invalidates
    // the iterators.
    return Registry();
}
void Graphic::OnEnable() {
    Registry().push_back(this);
}
void Graphic::OnDisable() {
    // Keeps the order of the rest, so the list stays in the order of enabling.
    std::erase(Registry(), this);
}

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}
Canvas* Graphic::canvas() const {
    return Canvas::Nearest(gameObject());
}

bool Graphic::ContainsScreenPoint(const RectTransform& rt, const Vector2& p) {
    Canvas* c = Canvas::Nearest(rt.gameObject());
    // Without a canvas above, the test runs with a null camera.
    return RectTransformUtility::RectangleContainsScreenPoint(rt, p,
                                                              c ? c->eventCamera() : nullptr);
}

bool Mask::Contains(const Vector2& p) const {
    auto* rt = RectTransform::Of(gameObject());
    // A mask without a RectTransform has no area to clip to, so it lets the point through.
    return !rt || Graphic::ContainsScreenPoint(*rt, p);
}

bool RectMask2D::Contains(const Vector2& p) const {
    auto* rt = RectTransform::Of(gameObject());
    return !rt || Graphic::ContainsScreenPoint(*rt, p);
}

// The cheap flags and the own rectangle come first, so most misses end before the walk up the
// hierarchy.
bool Graphic::Raycast(const Vector2& p) const {
    if (!isActiveAndEnabled() || !raycastTarget) return false;
    auto* rt = rectTransform();
    if (!rt || !ContainsScreenPoint(*rt, p)) return false;
    // The walk starts at the graphic's own object, so a mask beside it on that object clips it
    // too.
    for (Transform* t = rt; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        for (auto& c : go->components()) {
            // Destroyed components can still be in the list and must not influence the hit.
            if (c->IsDestroyed()) continue;
            // A disabled mask fails this condition and does not clip.
            if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->isActiveAndEnabled()) {
                if (!m->Contains(p)) return false;
            } else if (auto* r = dynamic_cast<RectMask2D*>(c.get()); r && r->isActiveAndEnabled()) {
                if (!r->Contains(p)) return false;
            } else if (t == rt) {
                // Filters count on the graphic's own object alone, unlike masks, which also count
                // on its ancestors. A filter that is not a Behaviour has no enabled state and is
                // therefore asked regardless.
                auto* f = dynamic_cast<ICanvasRaycastFilter*>(c.get());
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (f && (!b || b->isActiveAndEnabled()) && !f->IsRaycastLocationValid(p)) {
                    return false;
                }
            }
        }
    }
    return CanvasGroup::BlocksRaycastsOf(gameObject());
}

}  // namespace Engine

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Engine {
namespace {
// The graphic and control types by name; this file is linked whenever a graphic exists.
const bool kRegistered = [] {
    // Property entries go through the getter and setter, so a fillAmount set by name is clamped as
    // it is from code. Field entries name the member itself, with no such check.
    auto& r = TypeRegistry::Get();
    r.Register<Graphic, Behaviour>("Engine.Graphic")
        .Property("color", &Graphic::color, &Graphic::set_color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    r.Register<Image, Graphic>("Engine.Image")
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount);
    r.Register<RawImage, Graphic>("Engine.RawImage").Field("texture", &RawImage::texture);
    r.Register<Text, Graphic>("Engine.Text")
        .Property("text", &Text::text, &Text::set_text)
        .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("font", &Text::font);
    r.Register<Mask, Behaviour>("Engine.Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
    r.Register<RectMask2D, Behaviour>("Engine.RectMask2D");
    r.Register<EventSystem, Behaviour>("Engine.EventSystem")
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    r.Register<Selectable, Behaviour>("Engine.Selectable")
        .Property("interactable", &Selectable::interactable, &Selectable::set_interactable);
    r.Register<Button, Selectable>("Engine.Button");
    r.Register<Toggle, Selectable>("Engine.Toggle")
        .Property("isOn", &Toggle::isOn, &Toggle::set_isOn);
    r.Register<ToggleGroup, Behaviour>("Engine.ToggleGroup")
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    r.Register<Slider, Selectable>("Engine.Slider")
        .Property("value", &Slider::value, &Slider::set_value);
    return true;
}();
}  // namespace
}  // namespace Engine
