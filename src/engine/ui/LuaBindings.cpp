// The Lua face of the canvas UI: rect transforms, canvases, graphics, controls and their events,
// the event system and the pointer data that UI callbacks receive.
#include <lua.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RawImage.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SkeletalGraphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using namespace Engine;

// A control's event as Lua holds it: the control (weakly) and which of its events. Copying the
// handle never copies the listeners.
template <class Owner, class... Args>
struct UIEventRef {
    // A script that stores button.onClick doesn't keep the button alive through it.
    WeakRef<Owner> owner;
    // Picks the event inside Owner at run time and is no part of the handle's type. Two events of
    // one control with the same argument types therefore share a Lua class and differ in this
    // value alone.
    UIEvent<Args...> Owner::*member = nullptr;

    // Looks the control up on each call instead of caching the event's address, which would dangle
    // once the control is gone. The returned reference points into the control, so use it at once
    // and don't store it.
    UIEvent<Args...>& event() const {
        Owner* o = owner.get();
        // get() gives null once the control is destroyed. Reaching the member through null would
        // be undefined behaviour, so a stale handle raises an error instead.
        if (!o) throw std::runtime_error("the control of this event was destroyed");
        return o->*member;
    }
};

// Lua listeners log their errors (with the traceback) and the other listeners still run, so a
// failing script never breaks the click that called it.
template <class... Args>
std::function<void(Args...)> Guarded(LuaFunction fn) {
    // fn is captured by value, so the listener holds its own LuaFunction after AddListener has
    // returned. The arguments are taken by value too, so a call works on its own copies, such as
    // the string of an input field event.
    return [fn](Args... args) {
        try {
            fn.Call<void>(args...);
        } catch (const LuaError& e) {
            // Handlers are tried from top to bottom, so a Lua error is matched here before the
            // general handler, which has no traceback to log. An exception that is neither a
            // LuaError nor a std::exception still passes through to the event.
            Debug::LogException(e.message(), e.traceback());
        } catch (const std::exception& e) {
            Debug::LogException(e.what());
        }
    };
}

// Binds the Lua class for one kind of event handle. Args sets both sides of the call: with
// BindEvent<Toggle, bool>, listeners receive a bool and Invoke takes one. A control whose events
// carry different arguments needs one call for each argument list, since each list makes a
// different UIEventRef type.
template <class Owner, class... Args>
void BindEvent(LuaState& lua, const std::string& name) {
    using Ref = UIEventRef<Owner, Args...>;
    // The methods and listenerCount reach the listeners through r.event(), so on a handle whose
    // control was destroyed they throw. Invoke and RemoveAllListeners work on the control's own
    // event, not on a separate list of Lua listeners.
    LuaClass<Ref>(lua, name)
        .Method("AddListener",
                [](Ref& r, LuaFunction fn) {
                    // Turns an invalid function down while the script that passed it is still
                    // running, where the mistake is easy to trace, rather than when the event
                    // fires.
                    if (!fn.IsValid()) throw std::invalid_argument("AddListener needs a function");
                    // The script must keep the returned value for RemoveListener. A std::function
                    // can't be compared with another, so passing the same Lua function again could
                    // not find the listener.
                    return r.event().AddListener(Guarded<Args...>(std::move(fn)));
                })
        .Method("RemoveListener", [](Ref& r, int id) { r.event().RemoveListener(id); })
        .Method("RemoveAllListeners", [](Ref& r) { r.event().RemoveAllListeners(); })
        .Method("Invoke", [](Ref& r, Args... args) { r.event().Invoke(args...); })
        .Property("listenerCount",
                  [](const Ref& r) { return static_cast<int>(r.event().listenerCount()); });
}

// Makes the getter behind properties such as onClick. Owner and Args are deduced from the member
// pointer, so the handle type follows the event's declaration and needs a BindEvent call with the
// same types: Slider::onValueChanged goes with BindEvent<Slider, float>.
template <class Owner, class... Args>
auto EventGetter(UIEvent<Args...> Owner::*member) {
    // Captures the member pointer alone; the control comes in when the property is read. Two reads
    // give two handles to the same event, so a listener added through one can be removed through
    // the other.
    return [member](Owner& o) { return UIEventRef<Owner, Args...>{WeakRef<Owner>(&o), member}; };
}

}  // namespace

// Bases stand ahead of the classes built on them (Graphic before Image, Selectable before Button,
// LayoutGroup before the row and column groups), and event handles ahead of the controls that give
// them out; keep new entries in that order. Transform and Behaviour are named as bases but not
// bound in this block. The quoted names are the ones scripts use, so renaming a C++ member leaves
// scripts working as long as its string stays.
KIV_LUA_BINDINGS(engine_ui) {
    using namespace Engine;

    // Contains is bound twice so that a script can pass a Vector2 or a Vector3. The second form
    // drops z: a point (5, 5, 100) is tested as (5, 5).
    LuaClass<Rect>(lua, "Engine.Rect")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .StaticMethod("MinMaxRect", &Rect::MinMaxRect)
        .Property("x", &Rect::x)
        .Property("y", &Rect::y)
        .Property("width", &Rect::width)
        .Property("height", &Rect::height)
        .Property("xMin", &Rect::xMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMin", &Rect::yMin)
        .Property("yMax", &Rect::yMax)
        .Property("position", &Rect::position)
        .Property("size", &Rect::size)
        .Property("center", &Rect::center)
        .Property("min", &Rect::min)
        .Property("max", &Rect::max)
        .Method("Contains", [](const Rect& r, const Vector2& p) { return r.Contains(p); })
        .Method("Contains",
                [](const Rect& r, const Vector3& p) { return r.Contains(Vector2(p.x, p.y)); })
        .Method("Overlaps", &Rect::Overlaps);

    // rect is bound without a setter. A script changes the rectangle through the anchors,
    // sizeDelta, the offsets or SetSizeWithCurrentAnchors, and then reads the outcome from rect.
    LuaClass<RectTransform>(lua, "Engine.RectTransform")
        .Base<Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::set_anchoredPosition)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
        .Property("rect", &RectTransform::rect)
        .Method("GetLocalCorners",
                [](const RectTransform& rt) {
                    // The corners are copied into a vector, so the script gets a snapshot: editing
                    // the list doesn't move the rect, and moving the rect doesn't update the list.
                    auto c = rt.GetLocalCorners();
                    return std::vector<Vector3>(c.begin(), c.end());
                })
        .Method("GetWorldCorners",
                [](const RectTransform& rt) {
                    // A snapshot as well, so it must be asked for again after the object or one of
                    // its parents moves.
                    auto c = rt.GetWorldCorners();
                    return std::vector<Vector3>(c.begin(), c.end());
                })
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors)
        .StaticMethod("CreateGameObject", [](const std::string& name, Transform* parent) {
            // Lua gets the bare pointer. The handle that the C++ call returns is dropped at the
            // end of this statement, so the script gains no ownership through it.
            return RectTransform::CreateGameObject(name, parent).get();
        });

    // The out-parameter forms answer two values: whether it worked, and the point.
    LuaClass<RectTransformUtility>(lua, "Engine.RectTransformUtility")
        .StaticMethod("ScreenPointToLocalPointInRectangle",
                      [](const RectTransform& rt, const Vector2& p, Camera* cam) {
                          // Handed back whether or not the call succeeds, so a script must test
                          // the first value before it uses the point.
                          Vector2 local;
                          bool ok = RectTransformUtility::ScreenPointToLocalPointInRectangle(
                              rt, p, cam, local);
                          return std::tuple<bool, Vector2>(ok, local);
                      })
        .StaticMethod("ScreenPointToWorldPointInRectangle",
                      [](const RectTransform& rt, const Vector2& p, Camera* cam) {
                          // Follows the same rule as the local form: the point means something
                          // only when the first value is true.
                          Vector3 world;
                          bool ok = RectTransformUtility::ScreenPointToWorldPointInRectangle(
                              rt, p, cam, world);
                          return std::tuple<bool, Vector3>(ok, world);
                      })
        .StaticMethod("RectangleContainsScreenPoint",
                      [](const RectTransform& rt, const Vector2& p, Camera* cam) {
                          // The rect comes by reference, so there must be one, while the camera is
                          // a pointer passed on just as it arrives.
                          return RectTransformUtility::RectangleContainsScreenPoint(rt, p, cam);
                      })
        .StaticMethod("WorldToScreenPoint",
                      [](Camera* cam, const Vector3& p) {
                          return RectTransformUtility::WorldToScreenPoint(cam, p);
                      })
        .StaticMethod("ScreenPointToRay", [](Camera* cam, const Vector2& p) {
            return RectTransformUtility::ScreenPointToRay(cam, p);
        });

    // Bound at the top level under its full name, unlike the enums further down that are added to
    // their class with Enum.
    LuaEnum<RenderMode>(lua, "Engine.RenderMode",
                        {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                         {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                         {"WorldSpace", RenderMode::WorldSpace}});
    // The settings with a set_ function are written through it, so a script's change runs the
    // canvas's own code. eventCamera, isRootCanvas and rootCanvas are bound with no such function.
    LuaClass<Canvas>(lua, "Engine.Canvas")
        .Base<Behaviour>()
        .Property("renderMode", &Canvas::renderMode, &Canvas::set_renderMode)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder)
        .Property("overrideSorting", &Canvas::overrideSorting, &Canvas::set_overrideSorting)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
        .Property("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit,
                  &Canvas::set_referencePixelsPerUnit)
        .Property("planeDistance", &Canvas::planeDistance, &Canvas::set_planeDistance)
        .Property("worldCamera", &Canvas::worldCamera, &Canvas::set_worldCamera)
        .Property("eventCamera", &Canvas::eventCamera)
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("rootCanvas", &Canvas::rootCanvas)
        .StaticMethod("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);

    // These settings are bound without set_ functions and Apply is a method of its own, so a
    // script can change several of them and then call Apply once.
    LuaClass<CanvasScaler>(lua, "Engine.CanvasScaler")
        .Base<Behaviour>()
        .Enum<CanvasScaler::ScaleMode>(
            "ScaleMode", {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                          {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}})
        .Enum<CanvasScaler::ScreenMatchMode>(
            "ScreenMatchMode",
            {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
             {"Expand", CanvasScaler::ScreenMatchMode::Expand},
             {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}})
        .Property("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Property("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Property("referenceResolution", &CanvasScaler::referenceResolution)
        .Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Property("scaleFactor", &CanvasScaler::scaleFactor)
        .Method("Apply", &CanvasScaler::Apply);

    // alpha is the one property here written through a setter; the three flags are bound by a
    // single member.
    LuaClass<CanvasGroup>(lua, "Engine.CanvasGroup")
        .Base<Behaviour>()
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha)
        .Property("interactable", &CanvasGroup::interactable)
        .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    // SkeletalGraphic, Image, RawImage and Text name this class as their base, so their own
    // entries list just what they add. A property meant for all graphics belongs here.
    LuaClass<Graphic>(lua, "Engine.Graphic")
        .Base<Behaviour>()
        .Property("color", &Graphic::color, &Graphic::set_color)
        .Property("raycastTarget", &Graphic::raycastTarget)
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("canvas", &Graphic::canvas)
        .Property("preferredWidth", &Graphic::preferredWidth)
        .Property("preferredHeight", &Graphic::preferredHeight);

    // The skeletal 2D graphic: its playback settings, and the track entries and events its
    // state reports.
    LuaClass<SkeletalTrackEntry>(lua, "Engine.SkeletalTrackEntry")
        .Property("trackIndex", &SkeletalTrackEntry::trackIndex)
        .Property("animationName", &SkeletalTrackEntry::animationName)
        .Property("loop", &SkeletalTrackEntry::loop)
        .Property("trackTime", &SkeletalTrackEntry::trackTime);
    // Can be built in Lua from a name alone; time is not a constructor argument and has to be
    // reached through its property. The track entry above has no constructor bound.
    LuaClass<SkeletalEvent>(lua, "Engine.SkeletalEvent")
        .Constructor<std::string>()
        .Property("name", &SkeletalEvent::name)
        .Property("time", &SkeletalEvent::time);
    // IsValid is a property in spite of its capital letter, so a script reads it without
    // parentheses, whereas Initialize is a call.
    LuaClass<SkeletalGraphic>(lua, "Engine.SkeletalGraphic")
        .Base<Graphic>()
        .Property("timeScale", &SkeletalGraphic::timeScale)
        .Property("freeze", &SkeletalGraphic::freeze)
        .Property("startingAnimation", &SkeletalGraphic::startingAnimation)
        .Property("startingLoop", &SkeletalGraphic::startingLoop)
        .Property("material", &SkeletalGraphic::material)
        .Property("IsValid", &SkeletalGraphic::IsValid)
        .Method("Initialize", &SkeletalGraphic::Initialize);

    LuaClass<Mask>(lua, "Engine.Mask")
        .Base<Behaviour>()
        .Property("showMaskGraphic", &Mask::showMaskGraphic);
    // Adds no members of its own. The entry gives scripts the type's name and what it inherits
    // from Behaviour.
    LuaClass<RectMask2D>(lua, "Engine.RectMask2D").Base<Behaviour>();

    // Of the fill settings, fillAmount alone is written through a setter; the method, origin and
    // direction are bound by a single member.
    LuaClass<Image>(lua, "Engine.Image")
        .Base<Graphic>()
        .Enum<Image::Type>("Type", {{"Simple", Image::Type::Simple},
                                    {"Sliced", Image::Type::Sliced},
                                    {"Tiled", Image::Type::Tiled},
                                    {"Filled", Image::Type::Filled}})
        .Enum<Image::FillMethod>("FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                {"Vertical", Image::FillMethod::Vertical},
                                                {"Radial90", Image::FillMethod::Radial90},
                                                {"Radial180", Image::FillMethod::Radial180},
                                                {"Radial360", Image::FillMethod::Radial360}})
        .Property("sprite", &Image::sprite)
        .Property("type", &Image::type)
        .Property("fillMethod", &Image::fillMethod)
        .Property("fillOrigin", &Image::fillOrigin)
        .Property("fillClockwise", &Image::fillClockwise)
        .Property("preserveAspect", &Image::preserveAspect)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount);

    LuaClass<RawImage>(lua, "Engine.RawImage")
        .Base<Graphic>()
        .Property("texture", &RawImage::texture)
        .Property("uvRect", &RawImage::uvRect);

    // Stands outside Text because layout groups use the same type for childAlignment. LayoutGroup
    // splits the C++ value into a row and a column, so the order that matters is the one in the
    // enum's declaration, not the order of the names listed here.
    LuaEnum<TextAnchor>(lua, "Engine.TextAnchor",
                        {{"UpperLeft", TextAnchor::UpperLeft},
                         {"UpperCenter", TextAnchor::UpperCenter},
                         {"UpperRight", TextAnchor::UpperRight},
                         {"MiddleLeft", TextAnchor::MiddleLeft},
                         {"MiddleCenter", TextAnchor::MiddleCenter},
                         {"MiddleRight", TextAnchor::MiddleRight},
                         {"LowerLeft", TextAnchor::LowerLeft},
                         {"LowerCenter", TextAnchor::LowerCenter},
                         {"LowerRight", TextAnchor::LowerRight}});
    // The lambda gives the text property a setter of plain (object, string) shape and discards
    // anything set_text might return. fontSize goes through its setter directly.
    LuaClass<Text>(lua, "Engine.Text")
        .Base<Graphic>()
        .Property("text", &Text::text, [](Text& t, const std::string& s) { t.set_text(s); })
        .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .Property("alignment", &Text::alignment)
        .Property("lineSpacing", &Text::lineSpacing)
        .Property("font", &Text::font);

    // targetGraphic is held weakly: setting it doesn't keep the graphic alive, and reading it
    // after the graphic is destroyed gives null. The getter and setter convert between the weak
    // reference and the plain pointer that the binding works with. interactable is the control's
    // own setting to read and write, while IsInteractable is a separate method to call.
    LuaClass<Selectable>(lua, "Engine.Selectable")
        .Base<Behaviour>()
        .Enum<Selectable::Transition>("Transition",
                                      {{"None", Selectable::Transition::None},
                                       {"ColorTint", Selectable::Transition::ColorTint},
                                       {"SpriteSwap", Selectable::Transition::SpriteSwap},
                                       {"Animation", Selectable::Transition::Animation}})
        .Property("interactable", &Selectable::interactable, &Selectable::set_interactable)
        .Property("transition", &Selectable::transition)
        .Property(
            "targetGraphic", [](const Selectable& s) { return s.targetGraphic.get(); },
            [](Selectable& s, Graphic* g) { s.targetGraphic = WeakRef<Graphic>(g); })
        .Method("IsInteractable", &Selectable::IsInteractable);

    // With no Args, listeners are called without arguments and Invoke takes none.
    BindEvent<Button>(lua, "Engine.Button.ButtonClickedEvent");
    // onClick has a getter alone, so a script can add and remove listeners but can't replace the
    // event. Press is bound next to it as a method of the button, apart from the event's own
    // Invoke.
    LuaClass<Button>(lua, "Engine.Button")
        .Base<Selectable>()
        .Property("onClick", EventGetter(&Button::onClick))
        .Method("Press", &Button::Press);

    // Invoke on this handle passes its bool to the event and does nothing else here: the binding
    // itself doesn't write isOn.
    BindEvent<Toggle, bool>(lua, "Engine.Toggle.ToggleEvent");
    // graphic is a weak reference like targetGraphic, and the two are set separately. isOn and
    // group are written through setters, so assigning them runs the toggle's code.
    LuaClass<Toggle>(lua, "Engine.Toggle")
        .Base<Selectable>()
        .Property("isOn", &Toggle::isOn, &Toggle::set_isOn)
        .Property("group", &Toggle::group, &Toggle::set_group)
        .Property(
            "graphic", [](const Toggle& t) { return t.graphic.get(); },
            [](Toggle& t, Graphic* g) { t.graphic = WeakRef<Graphic>(g); })
        .Property("onValueChanged", EventGetter(&Toggle::onValueChanged))
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);

    LuaClass<ToggleGroup>(lua, "Engine.ToggleGroup")
        .Base<Behaviour>()
        .Property("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        .Method("SetAllTogglesOff",
                [](ToggleGroup& g, std::optional<bool> notify) {
                    // A call without the argument counts as true, so SetAllTogglesOff() equals
                    // SetAllTogglesOff(true); a script must pass false outright to get the other
                    // behaviour.
                    g.SetAllTogglesOff(notify.value_or(true));
                })
        .Method("RegisterToggle", &ToggleGroup::RegisterToggle)
        .Method("UnregisterToggle", &ToggleGroup::UnregisterToggle);

    // Listeners receive a single float. Invoke hands on the number it is given as it stands,
    // without holding it to the slider's range.
    BindEvent<Slider, float>(lua, "Engine.Slider.SliderEvent");
    // value, minValue, maxValue and normalizedValue are written through setters, while
    // wholeNumbers and direction are bound by a single member.
    LuaClass<Slider>(lua, "Engine.Slider")
        .Base<Selectable>()
        .Enum<Slider::Direction>("Direction", {{"LeftToRight", Slider::Direction::LeftToRight},
                                               {"RightToLeft", Slider::Direction::RightToLeft},
                                               {"BottomToTop", Slider::Direction::BottomToTop},
                                               {"TopToBottom", Slider::Direction::TopToBottom}})
        .Property("value", &Slider::value, &Slider::set_value)
        .Property("minValue", &Slider::minValue, &Slider::set_minValue)
        .Property("maxValue", &Slider::maxValue, &Slider::set_maxValue)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::set_normalizedValue)
        .Property("wholeNumbers", &Slider::wholeNumbers)
        .Property("direction", &Slider::direction)
        .Property("onValueChanged", EventGetter(&Slider::onValueChanged))
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);

    // The one event class bound for InputField, while onValueChanged and onEndEdit both give out
    // handles. They can share it as long as both events carry a single string; an event with other
    // arguments would need its own BindEvent call.
    BindEvent<InputField, std::string>(lua, "Engine.InputField.OnChangeEvent");
    // textComponent has to be a Text, but placeholder accepts any Graphic, so an Image can serve.
    // Both are weak references and read as null once their object is destroyed.
    LuaClass<InputField>(lua, "Engine.InputField")
        .Base<Selectable>()
        .Enum<InputField::ContentType>("ContentType",
                                       {{"Standard", InputField::ContentType::Standard},
                                        {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                        {"DecimalNumber", InputField::ContentType::DecimalNumber},
                                        {"Password", InputField::ContentType::Password}})
        .Property("text", &InputField::text, &InputField::set_text)
        .Property("characterLimit", &InputField::characterLimit, &InputField::set_characterLimit)
        .Property("contentType", &InputField::contentType)
        .Property("readOnly", &InputField::readOnly)
        .Property("isFocused", &InputField::isFocused)
        .Property(
            "textComponent", [](const InputField& f) { return f.textComponent.get(); },
            [](InputField& f, Text* t) { f.textComponent = WeakRef<Text>(t); })
        .Property(
            "placeholder", [](const InputField& f) { return f.placeholder.get(); },
            [](InputField& f, Graphic* g) { f.placeholder = WeakRef<Graphic>(g); })
        .Property("onValueChanged", EventGetter(&InputField::onValueChanged))
        .Property("onEndEdit", EventGetter(&InputField::onEndEdit))
        .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);

    // Listeners receive one Vector2, so a single handler gets both axes.
    BindEvent<ScrollRect, Vector2>(lua, "Engine.ScrollRect.ScrollRectEvent");
    // Built on Behaviour and not on Selectable, so unlike the button, toggle, slider and input
    // field it has no interactable or transition. content and viewport are weak references: the
    // script or the scene must keep those objects alive.
    LuaClass<ScrollRect>(lua, "Engine.ScrollRect")
        .Base<Behaviour>()
        .Enum<ScrollRect::MovementType>("MovementType",
                                        {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                         {"Elastic", ScrollRect::MovementType::Elastic},
                                         {"Clamped", ScrollRect::MovementType::Clamped}})
        .Property(
            "content", [](const ScrollRect& s) { return s.content.get(); },
            [](ScrollRect& s, RectTransform* rt) { s.content = WeakRef<RectTransform>(rt); })
        .Property(
            "viewport", [](const ScrollRect& s) { return s.viewport.get(); },
            [](ScrollRect& s, RectTransform* rt) { s.viewport = WeakRef<RectTransform>(rt); })
        .Property("horizontal", &ScrollRect::horizontal)
        .Property("vertical", &ScrollRect::vertical)
        .Property("movementType", &ScrollRect::movementType)
        .Property("elasticity", &ScrollRect::elasticity)
        .Property("inertia", &ScrollRect::inertia)
        .Property("decelerationRate", &ScrollRect::decelerationRate)
        .Property("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Property("velocity", &ScrollRect::velocity, &ScrollRect::set_velocity)
        .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                  &ScrollRect::set_normalizedPosition)
        .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::set_horizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::set_verticalNormalizedPosition)
        .Property("onValueChanged", EventGetter(&ScrollRect::onValueChanged))
        .Method("StopMovement", &ScrollRect::StopMovement);

    // The names lead to the stored fields, not to the read-only getters called minWidth and so on,
    // which is why scripts can write them. Setting -1 gives the size back to the other elements. A
    // write changes the field and nothing more; it shows when the layout next runs, late in the
    // frame or through LayoutRebuilder.
    LuaClass<LayoutElement>(lua, "Engine.LayoutElement")
        .Base<Behaviour>()
        .Property("ignoreLayout", &LayoutElement::ignoreLayout)
        .Property("minWidth", &LayoutElement::minWidthValue)
        .Property("minHeight", &LayoutElement::minHeightValue)
        .Property("preferredWidth", &LayoutElement::preferredWidthValue)
        .Property("preferredHeight", &LayoutElement::preferredHeightValue)
        .Property("flexibleWidth", &LayoutElement::flexibleWidthValue)
        .Property("flexibleHeight", &LayoutElement::flexibleHeightValue)
        .Property("layoutPriority", &LayoutElement::priority);
    // horizontal and vertical are sums worked out on each read, so they can't be assigned: left 4
    // and right 6 give horizontal 10.
    LuaClass<RectOffset>(lua, "Engine.RectOffset")
        .Constructor<>()
        .Property("left", &RectOffset::left)
        .Property("right", &RectOffset::right)
        .Property("top", &RectOffset::top)
        .Property("bottom", &RectOffset::bottom)
        .Property("horizontal", &RectOffset::horizontal)
        .Property("vertical", &RectOffset::vertical);
    // The six sizes are the totals stored by the last measuring, and reading them measures
    // nothing. After changing children or padding, a script must rebuild first or ask
    // LayoutUtility, which measures before it answers.
    LuaClass<LayoutGroup>(lua, "Engine.LayoutGroup")
        .Base<Behaviour>()
        .Property("padding", &LayoutGroup::padding)
        .Property("childAlignment", &LayoutGroup::childAlignment)
        .Property("minWidth", &LayoutGroup::minWidth)
        .Property("preferredWidth", &LayoutGroup::preferredWidth)
        .Property("flexibleWidth", &LayoutGroup::flexibleWidth)
        .Property("minHeight", &LayoutGroup::minHeight)
        .Property("preferredHeight", &LayoutGroup::preferredHeight)
        .Property("flexibleHeight", &LayoutGroup::flexibleHeight);
    // Bound so that rows and columns inherit these settings from one entry. They are plain fields,
    // so a change takes effect at the next layout run and not at the assignment.
    LuaClass<HorizontalOrVerticalLayoutGroup>(lua, "Engine.HorizontalOrVerticalLayoutGroup")
        .Base<LayoutGroup>()
        .Property("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Property("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Property("childForceExpandHeight",
                  &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Property("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Property("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    // The direction is fixed by the constructor and has no property, so a script chooses it by
    // choosing the class; an existing row can't be turned into a column.
    LuaClass<HorizontalLayoutGroup>(lua, "Engine.HorizontalLayoutGroup")
        .Base<HorizontalOrVerticalLayoutGroup>();
    LuaClass<VerticalLayoutGroup>(lua, "Engine.VerticalLayoutGroup")
        .Base<HorizontalOrVerticalLayoutGroup>();
    // The two axes have separate modes. A list that grows downwards can leave horizontalFit at
    // Unconstrained, which keeps its width, and set verticalFit to PreferredSize.
    LuaClass<ContentSizeFitter>(lua, "Engine.ContentSizeFitter")
        .Base<Behaviour>()
        .Enum<ContentSizeFitter::FitMode>(
            "FitMode", {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                        {"MinSize", ContentSizeFitter::FitMode::MinSize},
                        {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}})
        .Property("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Property("verticalFit", &ContentSizeFitter::verticalFit);
    // Runs the whole rebuild before it returns, so a script that has just added children can read
    // their final sizes on its next line instead of waiting for the late update.
    LuaClass<LayoutRebuilder>(lua, "Engine.LayoutRebuilder")
        .StaticMethod("ForceRebuildLayoutImmediate",
                      [](RectTransform& rt) { LayoutRebuilder::ForceRebuildLayoutImmediate(rt); });
    // The forms that take an axis number are left out, so scripts pick the axis by the function's
    // name. Calls measure first, and on a large nested group that repeats work for the whole
    // subtree, so keep a result that is needed more than once.
    LuaClass<LayoutUtility>(lua, "Engine.LayoutUtility")
        .StaticMethod("GetMinWidth", &LayoutUtility::GetMinWidth)
        .StaticMethod("GetPreferredWidth", &LayoutUtility::GetPreferredWidth)
        .StaticMethod("GetFlexibleWidth", &LayoutUtility::GetFlexibleWidth)
        .StaticMethod("GetMinHeight", &LayoutUtility::GetMinHeight)
        .StaticMethod("GetPreferredHeight", &LayoutUtility::GetPreferredHeight)
        .StaticMethod("GetFlexibleHeight", &LayoutUtility::GetFlexibleHeight);

    // The dotted name files the enum under PointerEventData although it is a separate C++ type, so
    // scripts find it beside the class whose button property they compare with it.
    LuaEnum<PointerButton>(lua, "Engine.PointerEventData.InputButton",
                           {{"Left", PointerButton::Left},
                            {"Right", PointerButton::Right},
                            {"Middle", PointerButton::Middle}});
    // A copy taken when the event is delivered: a script may keep it past the event.
    LuaClass<PointerEventData>(lua, "Engine.PointerEventData")
        .Property("pointerId", &PointerEventData::pointerId)
        .Property("position", &PointerEventData::position)
        .Property("delta", &PointerEventData::delta)
        .Property("pressPosition", &PointerEventData::pressPosition)
        .Property("scrollDelta", &PointerEventData::scrollDelta)
        .Property("button", &PointerEventData::button)
        .Property("clickCount", &PointerEventData::clickCount)
        .Property("clickTime", &PointerEventData::clickTime)
        .Property("dragging", &PointerEventData::dragging)
        .Property("eligibleForClick", &PointerEventData::eligibleForClick)
        .Property("used", &PointerEventData::used)
        .Property("pointerEnter", [](const PointerEventData& e) { return e.pointerEnter.get(); })
        .Property("pointerPress", [](const PointerEventData& e) { return e.pointerPress.get(); })
        .Property("rawPointerPress",
                  [](const PointerEventData& e) { return e.rawPointerPress.get(); })
        .Property("pointerDrag", [](const PointerEventData& e) { return e.pointerDrag.get(); })
        .Property("pointerCurrentRaycast",
                  [](const PointerEventData& e) { return e.pointerCurrentRaycast.get(); })
        .Method("IsPointerMoving", &PointerEventData::IsPointerMoving)
        .Method("Use", &PointerEventData::Use);

    // current is looked up when the lambda is called and not stored while the bindings are made,
    // so a script sees the event system of that moment, even one created later.
    LuaClass<EventSystem>(lua, "Engine.EventSystem")
        .Base<Behaviour>()
        .StaticProperty("current", [] { return EventSystem::current(); })
        .Property("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Method("IsPointerOverGameObject", [](const EventSystem& es, std::optional<int> id) {
            // Leaving the id out is the same as passing -1.
            return es.IsPointerOverGameObject(id.value_or(-1));
        });
}
