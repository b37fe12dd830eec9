// The Lua face of the ui folder: the rich-text component's settings and layout sizes, the
// buttons, fades, shakes and sprite swaps, the guide markers, the UI event listeners, the
// recycling scroll list, the carousels and the global UI input state.
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "engine/lua/LuaAny.h"
#include "engine/lua/LuaClass.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/CircleProgress.h"
#include "ui/GoHighLightMask.h"
#include "ui/GuideInfo.h"
#include "ui/ImageEx.h"
#include "ui/UILoopTellMe.h"
#include "ui/diceAnimation.h"
#include "ui/LotteryAnimor.h"
#include "ui/PostBackEffect.h"
#include "ui/UIFlyEffect.h"
#include "ui/UIPigmyBoxGame.h"
#include "ui/UIScaleEffect.h"
#include "ui/ScrollPositionPercentUpdateCell.h"
#include "ui/ScrollRectAnimation.h"
#include "ui/TimerOutCtr.h"
#include "ui/UITimer.h"
#include "ui/UISpriteColorChange.h"
#include "ui/UISpriteScale.h"
#include "ui/UITabsControl.h"
#include "ui/UIActiveInLayer.h"
#include "ui/UIAnimCtrl.h"
#include "ui/UIPanelAnimateCtrl.h"
#include "ui/UIPanelPopup.h"
#include "ui/UITextColorChange.h"
#include "ui/UILineUtil.h"
#include "ui/UIProgress.h"
#include "ui/UIProgressAnimation.h"
#include "ui/UIProgressAnimationExtra.h"
#include "ui/UISmoothProgress.h"
#include "ui/UIMarquee.h"
#include "ui/UINumber.h"
#include "ui/UISpriteFlash.h"
#include "ui/AnimatorEntity.h"
#include "ui/KivRichText.h"
#include "ui/SkeletonAnim.h"
#include "ui/UIDelayActive.h"
#include "ui/UIPlayAnimCtrl.h"
#include "ui/UIPlayFrame.h"
#include "ui/UIRigControler.h"
#include "ui/UIAlpha.h"
#include "ui/UIButton.h"
#include "engine/lua/LuaValue.h"
#include "engine/render/Camera.h"
#include "ui/UIEnterLayoutAnim.h"
#include "ui/UIEventListener.h"
#include "ui/UIHighLightMask.h"
#include "ui/UIRewardAnimCtrlor.h"
#include "ui/UIScaleFadeManager.h"
#include "ui/UiHelper.h"
#include "ui/UIEventListenerManager.h"
#include "ui/UIFade.h"
#include "ui/UIInjuredFade.h"
#include "ui/SwivelItemNormal.h"
#include "ui/SwivelItemStory.h"
#include "ui/SwivelScrollView.h"
#include "ui/SwivelScrollViewStory.h"
#include "ui/UDragSwivelView.h"
#include "ui/UIReelScrollRect.h"
#include "ui/UIShake.h"
#include "ui/UISpriteChange.h"
#include "ui/UtilFade.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace {

// A Lua function as a callback of object arrays, their values spread as arguments (nothing
// for none).
Kiv::Util::VoidDelegateXArgs XArgsOf(const std::optional<Engine::LuaFunction>& fn) {
    // A nil from Lua arrives as an empty optional. It and a function that fails IsValid both give
    // an empty delegate, so a setter can assign the result directly: nil clears the field, and the
    // property getter then reads false.
    return fn && fn->IsValid() ? Engine::LuaSpreadArgs(*fn) : Kiv::Util::VoidDelegateXArgs();
}

// A cell callback from Lua: an error is logged and answers like a refusal (false or 0).
template <class R, class... A>
std::function<R(A...)> CellCallback(std::optional<Engine::LuaFunction> fn, const char* name) {
    // A nil gives an empty std::function, not a wrapper that answers false or 0, so the property
    // getters read false. The cellWillRecycled setter relies on this too: it tests the result
    // before wrapping it again.
    if (!fn) return {};
    // The closure owns a copy of the Lua function, since the list calls it after the setter has
    // returned. name is kept as a bare pointer, so it must outlive the callback; the string
    // literals passed here do.
    return [f = *fn, name](A... args) -> R {
        try {
            return f.Call<R>(args...);
        } catch (const std::exception& e) {
            // A script error stops here instead of unwinding through the native list code that
            // asked about a cell. This covers std::exception and types derived from it. R{} then
            // gives false for the bool callbacks and 0.0 for the float one.
            Kiv::Debugger::LogError("UIReelScrollRect {0}: {1}", name, e.what());
            return R{};
        }
    };
}

// Binds the recycling list. Its cell callbacks have one name in Lua and another in C++
// (cellMeasure fills onCellMeasure, and so on). They go through CellCallback because the list
// needs an answer back, which the void delegates used elsewhere in these bindings cannot give.
// Calls the list has no work for, such as LayoutComplete or SetLayoutHorizontal, are bound to
// empty functions so that a script may still make them.
void RegisterLists(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using UIWidget::UIReelScrollRect;
    using L = UIReelScrollRect;
    L::RegisterType();
    // Some Lua names lead to a native call of another name: IsActive answers isActiveAndEnabled,
    // and Rebuild recomputes the bounds through UpdateBounds, while RebuildChild is a separate
    // call. The layout getters return the constant -1, so they do not change with the content or
    // the cells.
    LuaClass<L>(lua, "UIWidget.UIReelScrollRect")
        .Base<Engine::ScrollRect>()
        .Property("content", &L::get_content, &L::set_content)
        .Property("verticalLayout", &L::verticalLayout)
        .Property("fixedCellMeasure", &L::fixedCellMeasure)
        .Property("reverseDirection", &L::reverseDirection)
        .Property("constraintCount", &L::constraintCount)
        .Property("cellHeadIndicator", &L::cellHeadIndicator)
        .Property("cellTailIndicator", &L::cellTailIndicator)
        .Property(
            "cellMeasure", [](const L& l) { return bool(l.onCellMeasure); },
            [](L& l, std::optional<Engine::LuaFunction> fn) {
                // The template list puts the return type first: the script function gets an int
                // and must return a float. If it fails, the list receives 0.0, which looks the
                // same to it as an answer of zero.
                l.onCellMeasure = CellCallback<float, int>(std::move(fn), "cellMeasure");
            })
        .Property(
            "cellWillUpdate", [](const L& l) { return bool(l.onCellWillUpdate); },
            [](L& l, std::optional<Engine::LuaFunction> fn) {
                // The script function gets an int and a bool and returns a bool. The template
                // arguments have to follow the order of the native callback's parameters: int and
                // bool convert into each other, so a swapped pair would still compile and hand the
                // script the wrong values.
                l.onCellWillUpdate = CellCallback<bool, int, bool>(std::move(fn), "cellWillUpdate");
            })
        .Property(
            "cellWillRecycled", [](const L& l) { return bool(l.onCellWillRecycled); },
            [](L& l, std::optional<Engine::LuaFunction> fn) {
                // Lua gets the index only; the cell is its own to find.
                auto f = CellCallback<bool, int>(std::move(fn), "cellWillRecycled");
                // f is tested before it is wrapped. A lambda around an empty f would make a
                // callback that looks set: the getter would read true, and the first recycled cell
                // would throw std::bad_function_call outside the try block of CellCallback. The
                // empty HandleIGRB keeps nil meaning no callback.
                l.onCellWillRecycled =
                    f ? L::HandleIGRB([f](int index, Engine::GameObject*) { return f(index); })
                      : L::HandleIGRB();
            })
        .Method("RebuildChild", &L::RebuildChild)
        .Method("ClearCallBack", &L::ClearCallBack)
        .Method("IsActive", [](const L& l) { return l.isActiveAndEnabled(); })
        .Method("Rebuild", [](L& l) { l.UpdateBounds(); })
        .Method("LayoutComplete", [](L&) {})
        .Method("GraphicUpdateComplete", [](L&) {})
        .Method("OnInitializePotentialDrag",
                [](L& l, Engine::PointerEventData& e) { l.OnInitializePotentialDrag(e); })
        .Method("OnBeginDrag", [](L& l, Engine::PointerEventData& e) { l.OnBeginDrag(e); })
        .Method("OnDrag", [](L& l, Engine::PointerEventData& e) { l.OnDrag(e); })
        .Method("OnEndDrag", [](L& l, Engine::PointerEventData& e) { l.OnEndDrag(e); })
        .Method("OnScroll", [](L& l, Engine::PointerEventData& e) { l.OnScroll(e); })
        // It takes no part in its parent's layout.
        .Method("CalculateLayoutInputHorizontal", [](L&) {})
        .Method("CalculateLayoutInputVertical", [](L&) {})
        .Method("SetLayoutHorizontal", [](L&) {})
        .Method("SetLayoutVertical", [](L&) {})
        .Property("minWidth", [](const L&) { return -1.0f; })
        .Property("preferredWidth", [](const L&) { return -1.0f; })
        .Property("flexibleWidth", [](const L&) { return -1.0f; })
        .Property("minHeight", [](const L&) { return -1.0f; })
        .Property("preferredHeight", [](const L&) { return -1.0f; })
        .Property("flexibleHeight", [](const L&) { return -1.0f; })
        .Property("layoutPriority", [](const L&) { return -1; });
}

// Binds the carousel items and views from base to derived: SwivelItem comes before its two item
// kinds and SwivelScrollView before SwivelScrollViewStory, so a class named in .Base<> is declared
// by the time a derived one refers to it. Keep that order when adding a kind. The two bases get a
// Lua class here but no RegisterType call.
void RegisterCarousels(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace UIWidget;
    SwivelItemNormal::RegisterType();
    SwivelItemStory::RegisterType();
    SwivelScrollViewStory::RegisterType();
    UDragSwivelView::RegisterType();
    LuaClass<SwivelItem>(lua, "UIWidget.SwivelItem")
        .Base<Engine::Behaviour>()
        .Method("OnClickSwivelItem", &SwivelItem::OnClickSwivelItem)
        .Method("SetIndex", &SwivelItem::SetIndex)
        .Method("SetSelectState", &SwivelItem::SetSelectState)
        .Method("UpdateScrollViewItems", &SwivelItem::UpdateScrollViewItems)
        .Property("Index", &SwivelItem::Index)
        .Property("CurveOffSetIndex", &SwivelItem::CurveOffSetIndex)
        .Property("RealIndex", &SwivelItem::RealIndex)
        .Property("CenterOffSet", &SwivelItem::CenterOffSet)
        .Property("isStart", &SwivelItem::isStart);
    // Each report is {the item's object, the index or the centre flag}, spread as arguments.
    LuaClass<SwivelItemNormal>(lua, "UIWidget.SwivelItemNormal")
        .Base<SwivelItem>()
        .Property(
            "OnIndexChange", [](const SwivelItemNormal& i) { return bool(i.OnIndexChange); },
            [](SwivelItemNormal& i, std::optional<Engine::LuaFunction> fn) {
                i.OnIndexChange = XArgsOf(fn);
            })
        .Property(
            "OnSelectState", [](const SwivelItemNormal& i) { return bool(i.OnSelectState); },
            [](SwivelItemNormal& i, std::optional<Engine::LuaFunction> fn) {
                i.OnSelectState = XArgsOf(fn);
            });
    LuaClass<SwivelItemStory>(lua, "UIWidget.SwivelItemStory").Base<SwivelItem>();
    using S = SwivelScrollView;
    // SortPosition is bound as a static method, so scripts call it on the class table and not on a
    // view. OnDrag and OnEndDrag take the event data by reference, where the UIEventListener
    // handlers take a copy. OnDragSwivelViewMove and OnDragSwivelViewEnd are separate entry points
    // next to them.
    LuaClass<S>(lua, "UIWidget.SwivelScrollView")
        .Base<Engine::Behaviour>()
        .Method("DisableLerpTween", &S::DisableLerpTween)
        .Method("EnableDrag", &S::EnableDrag)
        .Method("GetItemList", &S::GetItemList)
        .Method("OnBtnLeftClick", &S::OnBtnLeftClick)
        .Method("OnBtnRightClick", &S::OnBtnRightClick)
        .Method("OnDrag", [](S& s, Engine::PointerEventData& e) { s.OnDrag(e); })
        .Method("OnEndDrag", [](S& s, Engine::PointerEventData& e) { s.OnEndDrag(e); })
        .Method("OnDragSwivelViewMove", &S::OnDragSwivelViewMove)
        .Method("OnDragSwivelViewEnd", &S::OnDragSwivelViewEnd)
        .Method("SetHorizontalTargetItemIndex", &S::SetHorizontalTargetItemIndex)
        .Method("UpdateSwivelScrollView", &S::UpdateSwivelScrollView)
        .StaticMethod("SortPosition", &S::SortPosition)
        .Property(
            "listSwivelItems", [](const S& s) { return s.GetItemList(); },
            [](S& s, const std::vector<SwivelItem*>& items) {
                // Assignment replaces the whole list: the old entries go first, then the new ones
                // are added in array order, so an empty array leaves no items. A null pointer is
                // not filtered out and becomes an entry too. The setter itself neither sorts the
                // items nor calls UpdateSwivelScrollView.
                s.listSwivelItems.clear();
                for (SwivelItem* i : items) s.listSwivelItems.emplace_back(i);
            })
        .Property("cellWidth", &S::cellWidth)
        .Property("curHorizontalValue", &S::curHorizontalValue)
        .Property("enableLerpTween", &S::enableLerpTween)
        .Property("factor", &S::factor)
        .Property("isDragEnabled", &S::isDragEnabled)
        .Property("isSpeedLimit", &S::isSpeedLimit)
        .Property("lerpDuration", &S::lerpDuration)
        .Property("limitSpeed", &S::limitSpeed)
        .Property("startCenterIndex", &S::startCenterIndex)
        .Property("totalHorizontalWidth", &S::totalHorizontalWidth)
        .Property("xFixedPositionValue", &S::xFixedPositionValue)
        .Property("yFixedPositionValue", &S::yFixedPositionValue);
    using St = SwivelScrollViewStory;
    // SwivelScrollViewStory adds the start of a drag, which the plain view does not bind:
    // OnBeginDrag with event data, and OnDragSwivelViewBegin. The move and end steps are bound on
    // the base class, so a full drag driven from Lua uses members of both.
    LuaClass<St>(lua, "UIWidget.SwivelScrollViewStory")
        .Base<S>()
        .Method("OnBeginDrag", [](St& s, Engine::PointerEventData& e) { s.OnBeginDrag(e); })
        .Method("OnDragSwivelViewBegin", &St::OnDragSwivelViewBegin)
        .Property("lockLeft", &St::lockLeft)
        .Property("count", &St::count);
    LuaClass<UDragSwivelView>(lua, "UIWidget.UDragSwivelView")
        .Base<Engine::Behaviour>()
        .Method("SetScrollView", &UDragSwivelView::SetScrollView);
}

// The comma expression discards the result of the call and leaves a bool to initialise, which lets
// the registration run as part of static initialisation. The ui binding block mentions the
// constant in a void cast, so it counts as used.
const bool g_registered = (Kiv::KivRichText::RegisterType(), true);

// Lua functions as the UI delegates: the object as a handle, the pointer data as a copy (nil
// for none).
Kiv::Util::VoidDelegate VoidDelegateOf(const std::optional<Engine::LuaFunction>& fn) {
    // A nil and a function that fails IsValid both give a null delegate. The setters store it as
    // it is, so assigning nil from Lua clears the field without a separate branch.
    if (!fn || !fn->IsValid()) return nullptr;
    // The delegate holds its own copy of the function, because it stays in a component after the
    // optional passed in by the binding is gone.
    return [f = *fn](Engine::GameObject* go, Engine::PointerEventData* data) {
        // A null object is passed on as a null handle, since shared() must not be called through
        // it. The script gets the object first and the event second. Because the event is a copy,
        // a script may keep it after the native event has ended, and changes made to it do not
        // reach native code.
        f.Call<void>(go ? go->shared() : nullptr,
                     data ? Engine::LuaAny::From(*data) : Engine::LuaAny());
    };
}

// Drag callbacks have no object argument. A script function set on onDrag gets the event as its
// first argument, while one set on onClick gets it as its second, so a function cannot be moved
// from one to the other unchanged.
Kiv::Util::DragDelegate DragDelegateOf(const std::optional<Engine::LuaFunction>& fn) {
    if (!fn || !fn->IsValid()) return nullptr;
    return [f = *fn](Engine::PointerEventData* data) {
        f.Call<void>(data ? Engine::LuaAny::From(*data) : Engine::LuaAny());
    };
}

// The tutorial masks and the guide lists.
std::function<void()> ActionOf(const std::optional<Engine::LuaFunction>& fn) {
    // The plain form, for callbacks that carry no values. With nil the result is an empty
    // std::function, which SetTargetRectTransform and SetTargetTransform receive as it is.
    if (!fn || !fn->IsValid()) return nullptr;
    return [f = *fn] { f.Call<void>(); };
}

// Binds the two highlight masks and the guide lists of UiHelper. Targets and cameras are stored as
// WeakRef and read back with get(), so a mask refers to scene objects without owning them. Scripts
// can set a target in two ways: through the Set method, which also takes a function, or through
// the property, which changes the reference alone.
void RegisterHighLightMasks(Engine::LuaState& lua) {
    using Engine::Camera;
    using Engine::LuaClass;
    using Engine::Vector2;
    using Engine::WeakRef;
    using Kiv::GoHighLightMask;
    using Kiv::UIHighLightMask;
    using M = UIHighLightMask;
    M::RegisterType();
    LuaClass<M> c(lua, "Kiv.UIHighLightMask");
    c.Base<Engine::Graphic>()
        .Method("SetTargetRectTransform",
                [](M& m, Engine::RectTransform* rt, std::optional<Engine::LuaFunction> fn) {
                    m.SetTargetRectTransform(rt, ActionOf(fn));
                })
        .Method("ClearTargetRectTransform", &M::ClearTargetRectTransform)
        .Method("SetActiveHide", &M::SetActiveHide)
        .Method("GetTargetRect", [](const M& m) { return m.GetTargetRect(); })
        .Method("IsTargetRectContainsScreenPoint", &M::IsTargetRectContainsScreenPoint)
        .Method("IsRaycastLocationValid",
                [](const M& m, const Vector2& sp, std::optional<Camera*>) {
                    // The camera is accepted so that scripts can use the two-argument call, but
                    // the parameter is unnamed and dropped: the mask is asked about the screen
                    // point alone.
                    return m.IsRaycastLocationValid(sp);
                })
        .Method("OnPointerClick", [](M& m, Engine::PointerEventData e) { m.OnPointerClick(e); })
        .Method("OnPointerDown", [](M& m, Engine::PointerEventData e) { m.OnPointerDown(e); })
        .Method("OnPointerUp", [](M& m, Engine::PointerEventData e) { m.OnPointerUp(e); })
        .Property(
            "targetRectTransform", [](const M& m) { return m.targetRectTransform.get(); },
            [](M& m, Engine::RectTransform* rt) {
                m.targetRectTransform = WeakRef<Engine::RectTransform>(rt);
            })
        .Property(
            "uiCamera", [](const M& m) { return m.uiCamera.get(); },
            [](M& m, Camera* cam) { m.uiCamera = WeakRef<Camera>(cam); })
        .Property(
            "onReset", [](const M& m) { return bool(m.onReset); },
            [](M& m, std::optional<Engine::LuaFunction> fn) {
                // Cleared before the test, so nil or a function that fails IsValid leaves no
                // handler behind, and a new function replaces the old one.
                m.onReset = nullptr;
                // onReset carries a bool, which neither ActionOf nor VoidDelegateOf can pass on,
                // so it has a wrapper of its own. The script receives the flag unchanged.
                if (fn && fn->IsValid()) m.onReset = [f = *fn](bool v) { f.Call<void>(v); };
            });
    using Void = Kiv::Util::VoidDelegate M::*;
    // These handlers share one delegate type, so one loop can bind them through pointers to
    // members, and a further VoidDelegate of the mask needs just a row here. The string is the Lua
    // name and the pointer the C++ field; nothing checks that the two agree, so a wrong pair still
    // compiles.
    const std::pair<const char*, Void> voids[] = {{"onClick", &M::onClick},
                                                  {"onPointerDown", &M::onPointerDown},
                                                  {"onPointerUp", &M::onPointerUp}};
    for (const auto& [name, field] : voids) {
        // field is captured by value because the lambdas stay in the Lua class after this
        // function, and with it the table of pairs, is gone; a reference would dangle. The other
        // callback loops follow the same rule.
        c.Property(
            name, [field](const M& m) { return bool(m.*field); },
            [field](M& m, std::optional<Engine::LuaFunction> fn) {
                m.*field = VoidDelegateOf(fn);
            });
    }

    using G = GoHighLightMask;
    G::RegisterType();
    // The target of this mask is a plain Transform, so the caller supplies a size with it, and
    // there are two cameras, mainCamera and uiCamera, where the mask above has uiCamera alone.
    // targetSize is also a property, so the size can be changed without setting the target again.
    // The camera argument of IsRaycastLocationValid is dropped here too.
    LuaClass<G>(lua, "Kiv.GoHighLightMask")
        .Base<Engine::Graphic>()
        .Method("SetTargetTransform",
                [](G& g, Engine::Transform* t, const Vector2& size,
                   std::optional<Engine::LuaFunction> fn) {
                    g.SetTargetTransform(t, size, ActionOf(fn));
                })
        .Method("ClearTargetTransform", &G::ClearTargetTransform)
        .Method("GetTargetRect", [](const G& g) { return g.GetTargetRect(); })
        .Method("IsTargetRectContainsScreenPoint", &G::IsTargetRectContainsScreenPoint)
        .Method("IsRaycastLocationValid",
                [](const G& g, const Vector2& sp, std::optional<Camera*>) {
                    return g.IsRaycastLocationValid(sp);
                })
        .Property("targetSize", &G::targetSize)
        .Property(
            "targetTransform", [](const G& g) { return g.targetTransform.get(); },
            [](G& g, Engine::Transform* t) { g.targetTransform = WeakRef<Engine::Transform>(t); })
        .Property(
            "mainCamera", [](const G& g) { return g.mainCamera.get(); },
            [](G& g, Camera* cam) { g.mainCamera = WeakRef<Camera>(cam); })
        .Property(
            "uiCamera", [](const G& g) { return g.uiCamera.get(); },
            [](G& g, Camera* cam) { g.uiCamera = WeakRef<Camera>(cam); });

    Kiv::UiHelper::RegisterType();
    LuaClass<Kiv::UiHelper>(lua, "Kiv.UiHelper")
        .Base<Engine::Behaviour>()
        .Property("_guideGoList", &Kiv::UiHelper::_guideGoList)
        .Property("_guideGoKeyList", &Kiv::UiHelper::_guideGoKeyList);
}

// The sequenced entrances: layout slide-in, children popping in, reward cells growing.
void RegisterSequencedEffects(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace Kiv;
    UIEnterLayoutAnim::RegisterType();
    // The quoted names are what scripts write. They repeat the spelling of the C++ members letter
    // for letter, including isHoriziontal, so renaming a member in C++ must leave its string
    // alone, or scripts that use the old name stop working.
    LuaClass<UIEnterLayoutAnim>(lua, "Kiv.UIEnterLayoutAnim")
        .Base<Engine::Behaviour>()
        .Method("StartAnim", &UIEnterLayoutAnim::StartAnim)
        .Property("isHoriziontal", &UIEnterLayoutAnim::isHoriziontal)
        .Property("playEveryTime", &UIEnterLayoutAnim::playEveryTime)
        .Property("speed", &UIEnterLayoutAnim::speed);

    using S = UIScaleFadeManager;
    S::RegisterType();
    LuaClass<S> s(lua, "Kiv.UIScaleFadeManager");
    s.Base<Engine::Behaviour>()
        .Method("StartAnimate", &S::StartAnimate)
        .Method("StopAnimate", &S::StopAnimate)
        .Property("animateName", &S::animateName)
        .Property("animateTag", &S::animateTag)
        .Property("autoOptimizeAnimCullMode", &S::autoOptimizeAnimCullMode)
        .Property("childDeepCount", &S::childDeepCount)
        .Property("childName", &S::childName)
        .Property("endAnimateName", &S::endAnimateName)
        .Property("endAnimateTag", &S::endAnimateTag)
        .Property("filterChildName", &S::filterChildName)
        .Property("from", &S::from)
        .Property("isAwakeStart", &S::isAwakeStart)
        .Property("isCloneAnimate", &S::isCloneAnimate)
        .Property("isForcedActive", &S::isForcedActive)
        .Property("isReStart", &S::isReStart)
        .Property("isStartImmediate", &S::isStartImmediate)
        .Property("nextDution", &S::nextDution)
        .Property("onceDution", &S::onceDution)
        .Property("skipHideChildren", &S::skipHideChildren)
        .Property("to", &S::to);
    // Each report is spread as arguments: the child's index, or nothing at the end.
    using XArgs = Util::VoidDelegateXArgs S::*;
    const std::pair<const char*, XArgs> reports[] = {{"finished", &S::finished},
                                                     {"onceFinished", &S::onceFinished}};
    for (const auto& [name, field] : reports) {
        s.Property(
            name, [field](const S& m) { return bool(m.*field); },
            [field](S& m, std::optional<Engine::LuaFunction> fn) { m.*field = XArgsOf(fn); });
    }

    using R = UIRewardAnimCtrlor;
    R::RegisterType();
    LuaClass<R>(lua, "Kiv.UIRewardAnimCtrlor")
        .Base<Engine::Behaviour>()
        .Method("Launch",
                [](R& r, bool fireDelay, std::optional<Engine::LuaFunction> fn) {
                    // The report belongs to a single launch: it is an argument and not a property,
                    // so a script cannot set it beforehand, read it or clear it here. It stays
                    // empty when no valid function was given, and Launch receives it either way.
                    std::function<void(int)> report;
                    if (fn && fn->IsValid()) report = [f = *fn](int i) { f.Call<void>(i); };
                    r.Launch(fireDelay, std::move(report));
                })
        .Method("SetPause", &R::SetPause)
        .Method("StopPause", &R::StopPause);
}

// Binds the component through which scripts receive input. Callbacks take different routes: the
// object-and-event delegates and the drag delegates are properties filled from the two tables
// below, while the value-change, end-edit and scroll callbacks are added through methods. The
// handlers such as OnPointerClick are bound as well, so a script can call one with an event of its
// own.
void RegisterListeners(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using Engine::PointerEventData;
    using L = Kiv::UIEventListener;
    L::RegisterType();
    LuaClass<L> c(lua, "Kiv.UIEventListener");
    c.Base<Engine::Behaviour>().StaticMethod("Get",
                                             [](Engine::GameObject* go) { return L::Get(go); });
    // Callback fields read as whether one is set; nil clears them.
    using Void = Kiv::Util::VoidDelegate L::*;
    // A row belongs here when the callback passes an object and an event. The long-press and
    // submit callbacks are of this kind too, so their script functions should expect nil in place
    // of the event when the listener passes none.
    const std::pair<const char*, Void> voids[] = {
        {"onClick", &L::onClick},
        {"onPointerDown", &L::onPointerDown},
        {"onPointerUp", &L::onPointerUp},
        {"onPointerEnter", &L::onPointerEnter},
        {"onPointerExit", &L::onPointerExit},
        {"onDragPointerEnter", &L::onDragPointerEnter},
        {"onDragPointerExit", &L::onDragPointerExit},
        {"onLongPress", &L::onLongPress},
        {"onLongPressMoreThanOnce", &L::onLongPressMoreThanOnce},
        {"onSubmit", &L::onSubmit}};
    for (const auto& [name, field] : voids) {
        c.Property(
            name, [field](const L& l) { return bool(l.*field); },
            [field](L& l, std::optional<Engine::LuaFunction> fn) {
                l.*field = VoidDelegateOf(fn);
            });
    }
    using Drag = Kiv::Util::DragDelegate L::*;
    // A pointer to member is typed by the field it points to, so the drag delegates cannot share
    // the table above and need their own alias, table and conversion.
    const std::pair<const char*, Drag> drags[] = {
        {"onBeginDrag", &L::onBeginDrag}, {"onDrag", &L::onDrag}, {"onEndDrag", &L::onEndDrag}};
    for (const auto& [name, field] : drags) {
        c.Property(
            name, [field](const L& l) { return bool(l.*field); },
            [field](L& l, std::optional<Engine::LuaFunction> fn) {
                l.*field = DragDelegateOf(fn);
            });
    }
    // The four LongPress settings and HasClickResponse are getter and setter pairs, so a Lua
    // assignment runs the setter; the other properties name a single member. The handlers copy the
    // event, so the script's own object stays as it was. OnSubmit has three forms: pointer data is
    // passed by the address of the local copy, valid just for that call, while another argument or
    // none passes null.
    c.Property("clickVoice", &L::clickVoice)
        .Property("doubleClickInterval", &L::doubleClickInterval)
        .Property("isDisableClearTouch", &L::isDisableClearTouch)
        .Property("isDrag", &L::isDrag)
        .Property("isPointerDown", &L::isPointerDown)
        .Property("longPressTimer", &L::longPressTimer)
        .Property("lastClickTime", &L::lastClickTime)
        .Property("LongPressDuration", &L::LongPressDuration, &L::set_LongPressDuration)
        .Property("LongPressInterval", &L::LongPressInterval, &L::set_LongPressInterval)
        .Property("LongPressAcceleration", &L::LongPressAcceleration, &L::set_LongPressAcceleration)
        .Property("LongPressMinInterval", &L::LongPressMinInterval, &L::set_LongPressMinInterval)
        .Property("HasClickResponse", &L::HasClickResponse, &L::set_HasClickResponse)
        .Method("OnPointerClick", [](L& l, PointerEventData e) { l.OnPointerClick(e); })
        .Method("OnBeginDrag", [](L& l, PointerEventData e) { l.OnBeginDrag(e); })
        .Method("OnEndDrag", [](L& l, PointerEventData e) { l.OnEndDrag(e); })
        .Method("OnDrag", [](L& l, PointerEventData e) { l.OnDrag(e); })
        .Method("OnPointerEnter", [](L& l, PointerEventData e) { l.OnPointerEnter(e); })
        .Method("OnPointerExit", [](L& l, PointerEventData e) { l.OnPointerExit(e); })
        .Method("OnPointerDown", [](L& l, PointerEventData e) { l.OnPointerDown(e); })
        .Method("OnPointerUp", [](L& l, PointerEventData e) { l.OnPointerUp(e); })
        .Method("OnSubmit", [](L& l, PointerEventData e) { l.OnSubmit(&e); })
        .Method("OnSubmit", [](L& l, Engine::LuaAny) { l.OnSubmit(nullptr); })
        .Method("OnSubmit", [](L& l) { l.OnSubmit(nullptr); })
        .Method("UpdatePointDown", &L::UpdatePointDown)
        .Method("OnLongPress", &L::OnLongPress)
        .Method("OnLongPressMoreThanOnce", &L::OnLongPressMoreThanOnce)
        .Method("EndLongPress", &L::EndLongPress)
        .Method("EndLongPressMoreThanOnce", &L::EndLongPressMoreThanOnce)
        .Method("AddValueChangeEventListener",
                [](L& l, std::optional<Engine::LuaFunction> fn) {
                    // A nil is passed on as a null delegate and not skipped here. Unlike the
                    // property callbacks, a listener added this way cannot be read back as set or
                    // not set.
                    l.AddValueChangeEventListener(VoidDelegateOf(fn));
                })
        .Method("AddEndEditEventListener",
                [](L& l, std::optional<Engine::LuaFunction> fn) {
                    l.AddEndEditEventListener(VoidDelegateOf(fn));
                })
        .Method("RemoveAllListenerForInputField", &L::RemoveAllListenerForInputField)
        .Method(
            "AddScrollValueEvent",
            [](L& l, std::optional<Engine::LuaFunction> fn) { l.AddScrollValueEvent(XArgsOf(fn)); })
        .Method("RemoveScrollValueEvent", &L::RemoveScrollValueEvent);
}

void RegisterWidgets(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace Kiv;
    UIButton::RegisterType();
    LuaClass<UIButton>(lua, "Kiv.UIButton")
        .Base<Engine::Button>()
        .Method("Press", &UIButton::Press);

    using M = UIEventListenerManager;
    M::RegisterType();
    // Scripts can reach the manager through the Instance method or the _instance property. The
    // property asks InstanceIfAny instead of Instance and has no setter, so a script can read it
    // but not replace the manager. clickTime and longTime are pairs, so assignments pass through
    // set_clickTime and set_longTime.
    LuaClass<M>(lua, "Kiv.UIEventListenerManager")
        .Base<Engine::Behaviour>()
        .StaticMethod("Instance", [] { return M::Instance(); })
        .StaticProperty("_instance", [] { return M::InstanceIfAny(); })
        .Method("ClickResponse", &M::ClickResponse)
        .Method("LongResponse", &M::LongResponse)
        .Method("ClearCommonClickCallback", &M::ClearCommonClickCallback)
        .Method("AddLongPressObject", &M::AddLongPressObject)
        .Method("RemoveLongPressObject", &M::RemoveLongPressObject)
        .Property(
            "commonClickCallBack", [](const M& m) { return bool(m.commonClickCallBack); },
            [](M& m, std::optional<Engine::LuaFunction> fn) {
                m.commonClickCallBack = VoidDelegateOf(fn);
            })
        .Property("clickTime", &M::clickTime, &M::set_clickTime)
        .Property("longTime", &M::longTime, &M::set_longTime);

    UIAlpha::RegisterType();
    LuaClass<UIAlpha>(lua, "Kiv.UIAlpha")
        .Base<Engine::Behaviour>()
        .Method("InitAlpha", &UIAlpha::InitAlpha)
        .Method("LockAlpha", &UIAlpha::LockAlpha)
        .Method("UpdateAlpha", &UIAlpha::UpdateAlpha)
        .Property("alpha", &UIAlpha::alpha);

    UIFade::RegisterType();
    // started and finished are bound as they are, without VoidDelegateOf or XArgsOf, so converting
    // a Lua function is left to LuaClass and the type of the field. The finished member of
    // UIInjuredFade is bound the same way.
    LuaClass<UIFade>(lua, "Kiv.UIFade")
        .Base<Engine::Behaviour>()
        .Method("StartFade", &UIFade::StartFade)
        .Method("FinishFade", &UIFade::FinishFade)
        .Method("SetAlpha", &UIFade::SetAlpha)
        .Method("StopFade", &UIFade::StopFade)
        .Property("duration", &UIFade::duration)
        .Property("finished", &UIFade::finished)
        .Property("from", &UIFade::from)
        .Property("isAwakeStart", &UIFade::isAwakeStart)
        .Property("started", &UIFade::started)
        .Property("to", &UIFade::to);

    UIInjuredFade::RegisterType();
    LuaClass<UIInjuredFade>(lua, "Kiv.UIInjuredFade")
        .Base<Engine::Behaviour>()
        .Method("StartPlayEffect", &UIInjuredFade::StartPlayEffect)
        .Method("End", &UIInjuredFade::End)
        .Method("IsPlayEffect", &UIInjuredFade::IsPlayEffect)
        .Method("GetSpeed", &UIInjuredFade::GetSpeed)
        .Property("targetImage", &UIInjuredFade::targetImage)
        .Property("fromColor", &UIInjuredFade::fromColor)
        .Property("toColor", &UIInjuredFade::toColor)
        .Property("duation", &UIInjuredFade::duation)
        .Property("finished", &UIInjuredFade::finished);

    UIShake::RegisterType();
    // The Lua name OnDisable is tied to RestoreRotation: a script that calls it runs that method,
    // and the binding does not disable the component.
    LuaClass<UIShake>(lua, "Kiv.UIShake")
        .Base<Engine::Behaviour>()
        .Method("Play", &UIShake::Play)
        .Method("PlayTolal", &UIShake::PlayTolal)
        .Method("OnDisable", &UIShake::RestoreRotation)
        .Property("m_shakeObj", &UIShake::m_shakeObj)
        .Property("m_speed", &UIShake::m_speed)
        .Property("m_angle", &UIShake::m_angle)
        .Property("m_standardAngle", &UIShake::m_standardAngle)
        .Property("m_times", &UIShake::m_times)
        .Property("m_delayTimes", &UIShake::m_delayTimes)
        .Property("m_totalTimes", &UIShake::m_totalTimes)
        .Property("m_foreverDelayTime", &UIShake::m_foreverDelayTime)
        .Property("m_isFirstDelay", &UIShake::m_isFirstDelay)
        .Property("m_isForever", &UIShake::m_isForever)
        .Property("m_isPlay", &UIShake::m_isPlay);

    GuideInfo::RegisterType();
    LuaClass<GuideInfo>(lua, "Kiv.GuideInfo")
        .Base<Engine::Behaviour>()
        .Method("GetGuideName", &GuideInfo::GetGuideName)
        .StaticMethod("GetGuideGameObject", &GuideInfo::GetGuideGameObject)
        .Property("GuideName", &GuideInfo::GuideName);

    UISpriteChange::RegisterType();
    LuaClass<UISpriteChange>(lua, "Kiv.UISpriteChange")
        .Base<Engine::Behaviour>()
        .Method("SetSprite", &UISpriteChange::SetSprite)
        .Property("NormalSprite", &UISpriteChange::NormalSprite)
        .Property("HighLightedSprite", &UISpriteChange::HighLightedSprite)
        .Property("PressSprite", &UISpriteChange::PressSprite)
        .Property("DisableSprite", &UISpriteChange::DisableSprite);
    // Scripts name the states through this table and so need not know their numbers. The list is
    // written by hand: an enumerator added in C++ stays unknown to Lua until it gets a row here.
    Engine::LuaEnum<UISpriteState>(lua, "Kiv.UISpriteState",
                                   {{"Normal", UISpriteState::Normal},
                                    {"HighLighted", UISpriteState::HighLighted},
                                    {"Press", UISpriteState::Press},
                                    {"Disable", UISpriteState::Disable}});
}

// The value animators: flash, counting number, marquee and countdown text.
void RegisterValueAnimators(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace Kiv;
    UISpriteFlash::RegisterType();
    LuaClass<UISpriteFlash>(lua, "Kiv.UISpriteFlash")
        .Base<Engine::Behaviour>()
        .Method("Play", &UISpriteFlash::Play)
        .Property("m_flashObj", &UISpriteFlash::m_flashObj)
        .Property("m_speed", &UISpriteFlash::m_speed)
        .Property("m_times", &UISpriteFlash::m_times)
        .Property("m_isPlay", &UISpriteFlash::m_isPlay)
        .Property("m_maxOpacity", &UISpriteFlash::m_maxOpacity)
        .Property("m_minOpacity", &UISpriteFlash::m_minOpacity);

    UINumber::RegisterType();
    // The lambdas fix the argument list that Lua sees, whatever overloads or default arguments the
    // native methods have: SetBaseNumber needs the number and the update flag, and
    // SetNumberAndRuntime the end number and the running time. The numbers are ints here, while
    // UIProgressAnimation takes a float base number.
    LuaClass<UINumber>(lua, "Kiv.UINumber")
        .Base<Engine::Behaviour>()
        .Method("DisplayNumber", [](UINumber& n) { n.DisplayNumber(); })
        .Method("SetBaseNumber",
                [](UINumber& n, int start, bool update) { n.SetBaseNumber(start, update); })
        .Method("SetFormatString",
                [](UINumber& n, const std::string& format) { n.SetFormatString(format); })
        .Method("SetNumberAndRuntime",
                [](UINumber& n, int end, float runTime) { n.SetNumberAndRuntime(end, runTime); })
        .Method("Stop", [](UINumber& n) { n.Stop(); });

    UIMarquee::RegisterType();
    LuaClass<UIMarquee>(lua, "Kiv.UIMarquee")
        .Base<Engine::Behaviour>()
        .Method("StartMarquee", &UIMarquee::StartMarquee)
        .Property("IsStartMarquee", &UIMarquee::IsStartMarquee)
        .Property(
            "onMarqueeEnd", [](const UIMarquee& m) { return bool(m.onMarqueeEnd); },
            [](UIMarquee& m, std::optional<Engine::LuaFunction> fn) {
                m.onMarqueeEnd = XArgsOf(fn);
            });

    using T = TimerOutCtr;
    T::RegisterType();
    // The properties given as pairs (TotalTime, ProgDirection, text, image and preText) run a
    // setter on assignment, while timePreText names a single member. A script that needs its
    // callback function later has to keep its own reference, since CallBack gives back just a
    // flag.
    LuaClass<T>(lua, "Kiv.TimerOutCtr")
        .Base<Engine::Behaviour>()
        .Method("InitProgress", &T::InitProgress)
        .Method("SetTimeStrLimit", &T::SetTimeStrLimit)
        .Property("TotalTime", &T::TotalTime, &T::set_TotalTime)
        .Property("ProgDirection", &T::ProgDirection, &T::set_ProgDirection)
        .Property("text", &T::text, &T::set_text)
        .Property("image", &T::image, &T::set_image)
        .Property("preText", &T::preText, &T::set_preText)
        .Property("timePreText", &T::timePreText)
        // Write-only for scripts: reads as whether one is set.
        .Property(
            "CallBack", [](const T& t) { return t.hasCallBack(); },
            [](T& t, std::optional<Engine::LuaFunction> fn) {
                t.set_CallBack(VoidDelegateOf(fn));
            });
}

// Binds five progress displays and the direction enum. The first two take callbacks in different
// forms. UIProgress has one CallBack property, whose function gets an object and an event.
// UIProgressAnimation has three setter methods, whose functions get the reported values as
// separate arguments. A script function written for one form does not fit the other without
// changing its parameters.
void RegisterProgressBars(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace Kiv;
    UIProgress::RegisterType();
    LuaClass<UIProgress>(lua, "Kiv.UIProgress")
        .Base<Engine::Behaviour>()
        .Method("InitUIProgress", &UIProgress::InitUIProgress)
        .Property("TotalTime", &UIProgress::TotalTime, &UIProgress::set_TotalTime)
        .Property("IsFinish", &UIProgress::IsFinish)
        .Property(
            "CallBack", [](const UIProgress& p) { return p.hasCallBack(); },
            [](UIProgress& p, std::optional<Engine::LuaFunction> fn) {
                // Stored as an object-and-event delegate, although a progress bar is not a pointer
                // event: the function is called with two arguments, and the second is nil when the
                // bar passes no event.
                p.set_CallBack(VoidDelegateOf(fn));
            });

    using A = UIProgressAnimation;
    A::RegisterType();
    // The update, end and filled callbacks are set through methods, so no property tells whether
    // one is set. Passing nil hands over an empty delegate from XArgsOf. _textLevel is the one
    // property bound here; the rest of the state is reached through methods.
    LuaClass<A>(lua, "Kiv.UIProgressAnimation")
        .Base<Engine::Behaviour>()
        .Method("SetBaseNumber",
                [](A& a, float start, bool update) { a.SetBaseNumber(start, update); })
        .Method("SetProgressBar", &A::SetProgressBar)
        .Method("AddProgressBarTimes", &A::AddProgressBarTimes)
        .Method("SetProgressBarTimes", &A::SetProgressBarTimes)
        .Method("SetSpeed", &A::SetSpeed)
        .Method("Stop", &A::Stop)
        .Method("SetTextTrans", &A::SetTextTrans)
        .Method(
            "SetUpdateCallback",
            [](A& a, std::optional<Engine::LuaFunction> fn) { a.SetUpdateCallback(XArgsOf(fn)); })
        .Method("SetEndCallback",
                [](A& a, std::optional<Engine::LuaFunction> fn) { a.SetEndCallback(XArgsOf(fn)); })
        .Method(
            "SetFilledCallback",
            [](A& a, std::optional<Engine::LuaFunction> fn) { a.SetFilledCallback(XArgsOf(fn)); })
        .Property("_textLevel", &A::_textLevel);

    using X = UIProgressAnimationExtra;
    X::RegisterType();
    LuaClass<X>(lua, "Kiv.UIProgressAnimationExtra")
        .Base<Engine::Behaviour>()
        .Method("SetBaseValue", &X::SetBaseValue)
        .Method("SetNewValue", &X::SetNewValue)
        .Method("Pause", &X::Pause)
        .Method("Stop", &X::Stop);

    using S = UISmoothProgress;
    S::RegisterType();
    LuaClass<S>(lua, "Kiv.UISmoothProgress")
        .Base<Engine::Behaviour>()
        .Method("InitSmoothProgressBar", &S::InitSmoothProgressBar)
        .Method("SetAnimationMove", &S::SetAnimationMove)
        .Property("_progress", &S::_progress)
        .Property("fillAmount", &S::fillAmount)
        .Property("_moveSpeed", &S::_moveSpeed)
        .Property("_isHorizontal", &S::_isHorizontal)
        .Property("_isNegative", &S::_isNegative);

    using C = CircleProgress;
    C::RegisterType();
    LuaClass<C>(lua, "Kiv.CircleProgress")
        .Base<Engine::Behaviour>()
        .Method("InitMask", &C::InitMask)
        .Method("UpdateTexture", &C::UpdateTexture)
        .Method("SetMaskStart", &C::SetMaskStart)
        .Method("SetColor", &C::SetColor)
        .Method("GetWidth", &C::GetWidth)
        .Method("GetHeight", &C::GetHeight)
        .Property("direction", &C::direction)
        .Property("showWidth", &C::showWidth)
        .Property("showHeight", &C::showHeight);
    Engine::LuaEnum<ProgressDirection>(
        lua, "Kiv.ProgressDirection",
        {{"Horizontal", ProgressDirection::Horizontal}, {"Vertical", ProgressDirection::Vertical}});
}

// The common controls: colour and text-state swaps, the scale pulse, the timer, tabs and lines.
void RegisterCommonControls(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace Kiv;
    using SC = UISpriteColorChange;
    SC::RegisterType();
    LuaClass<SC>(lua, "Kiv.UISpriteColorChange")
        .Base<Engine::Behaviour>()
        .Method("SetStatus", &SC::SetStatus)
        .Property("NormalColor", &SC::NormalColor)
        .Property("HighLightedColor", &SC::HighLightedColor)
        .Property("PressColor", &SC::PressColor)
        .Property("DisableColor", &SC::DisableColor);

    using TC = UITextColorChange;
    TC::RegisterType();
    // The property names combine a part (text, shadow, outLine, textFontSize) with a state
    // (Normal, HighLighted, Press, Disable). The font size has no Disable entry, so a script that
    // builds names from the two lists must leave that combination out.
    LuaClass<TC>(lua, "Kiv.UITextColorChange")
        .Base<Engine::Behaviour>()
        .Method("SetStatus", &TC::SetStatus)
        .Property("textNormal", &TC::textNormal)
        .Property("textHighLighted", &TC::textHighLighted)
        .Property("textPress", &TC::textPress)
        .Property("textDisable", &TC::textDisable)
        .Property("shadowNormal", &TC::shadowNormal)
        .Property("shadowHighLighted", &TC::shadowHighLighted)
        .Property("shadowPress", &TC::shadowPress)
        .Property("shadowDisable", &TC::shadowDisable)
        .Property("outLineNormal", &TC::outLineNormal)
        .Property("outLineHighLighted", &TC::outLineHighLighted)
        .Property("outLinePress", &TC::outLinePress)
        .Property("outLineDisable", &TC::outLineDisable)
        .Property("textFontSizeNormal", &TC::textFontSizeNormal)
        .Property("textFontSizeHighLighted", &TC::textFontSizeHighLighted)
        .Property("textFontSizePress", &TC::textFontSizePress);

    using SS = UISpriteScale;
    SS::RegisterType();
    // Play is bound twice, and the arguments decide which form runs: none, or a count followed by
    // a time. m_count, m_time and m_isForever remain properties of their own, so a script can also
    // change them one by one.
    LuaClass<SS>(lua, "Kiv.UISpriteScale")
        .Base<Engine::Behaviour>()
        .Method("Play", [](SS& s) { s.Play(); })
        .Method("Play", [](SS& s, int count, float time) { s.Play(count, time); })
        .Method("PlayAfterInterval", &SS::PlayAfterInterval)
        .Method("Stop", &SS::Stop)
        .Property("m_Obj", &SS::m_Obj)
        .Property("m_startScale", &SS::m_startScale)
        .Property("m_endScale", &SS::m_endScale)
        .Property("m_time", &SS::m_time)
        .Property("m_count", &SS::m_count)
        .Property("m_isForever", &SS::m_isForever)
        .Property("m_interval", &SS::m_interval)
        .Property("m_isPlay", &SS::m_isPlay);

    UITimer::RegisterType();
    LuaClass<UITimer>(lua, "Kiv.UITimer")
        .Base<Engine::Behaviour>()
        .Method("ResetTimer", &UITimer::ResetTimer)
        .Property("time", &UITimer::time)
        .Property(
            "onTimer", [](const UITimer& t) { return bool(t.onTimer); },
            [](UITimer& t, std::optional<Engine::LuaFunction> fn) { t.onTimer = XArgsOf(fn); });

    using E = UITabControlEntry;
    // Built in Lua from a tab and a panel, in this order. Both are game objects, so swapped
    // arguments raise no error and give an entry with the two roles exchanged.
    LuaClass<E>(lua, "Kiv.UITabControlEntry")
        .Constructor(
            [](Engine::GameObject* tab, Engine::GameObject* panel) { return E(tab, panel); })
        .Property("Tab", &E::Tab)
        .Property("Panel", &E::Panel);
    using Tabs = UITabsControl;
    Tabs::RegisterType();
    LuaClass<Tabs>(lua, "Kiv.UITabsControl")
        .Base<Engine::Behaviour>()
        .Method("Init", &Tabs::Init)
        .Method("AddEntry", &Tabs::AddEntry)
        .Method("AddEntryAndBind", &Tabs::AddEntryAndBind)
        .Method("ActivePanel", &Tabs::ActivePanel)
        .Method("GetCurSelectedIndex", &Tabs::GetCurSelectedIndex)
        .Property("Entries", &Tabs::Entries)
        .Property("tabType", &Tabs::tabType)
        .Property("toggleGroup", &Tabs::toggleGroup);
    Engine::LuaEnum<TabType>(lua, "Kiv.TabType",
                             {{"Button", TabType::Button},
                              {"Toggle", TabType::Toggle},
                              {"UIButton", TabType::UIButton}});

    // The constructor takes no points: a script creates the record and then sets both ends. It
    // should set the two before handing the record on, because nothing here marks a half-filled
    // one.
    LuaClass<LinePosData>(lua, "Kiv.LinePosData")
        .Constructor<>()
        .Property("_start", &LinePosData::_start)
        .Property("_end", &LinePosData::_end);
    using Lines = UILineUtil;
    Lines::RegisterType();
    LuaClass<Lines>(lua, "Kiv.UILineUtil")
        .Base<Engine::Behaviour>()
        .Method("ModifyLineByIndexAndPos", &Lines::ModifyLineByIndexAndPos)
        .Method("RefreshList", &Lines::RefreshList)
        .Method("ShowLine", &Lines::ShowLine)
        .Property("_count", &Lines::_count)
        .Property("_image", &Lines::_image)
        .Property("_imageRot", &Lines::_imageRot)
        .Property("posList", &Lines::posList);
}

// The client's image with the sliced-filled mode.
void RegisterImageEx(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using I = Kiv::ImageEx;
    I::RegisterType();
    // Lua sees Graphic as the base, not the engine's Image, so the sprite and fill members are
    // bound here one by one. The enums sit inside the class table. The origin enums repeat names
    // such as Left and Top but are separate types, and a name need not have the same value in two
    // of them, so a script should take the origin from the enum that fits its fill method.
    LuaClass<I>(lua, "Kiv.ImageEx")
        .Base<Engine::Graphic>()
        .Enum<I::Type>("Type", {{"Simple", I::Type::Simple},
                                {"Sliced", I::Type::Sliced},
                                {"Tiled", I::Type::Tiled},
                                {"Filled", I::Type::Filled},
                                {"SlicedFilled", I::Type::SlicedFilled}})
        .Enum<I::FillMethod>("FillMethod", {{"Horizontal", I::FillMethod::Horizontal},
                                            {"Vertical", I::FillMethod::Vertical},
                                            {"Radial90", I::FillMethod::Radial90},
                                            {"Radial180", I::FillMethod::Radial180},
                                            {"Radial360", I::FillMethod::Radial360}})
        .Enum<I::OriginHorizontal>("OriginHorizontal", {{"Left", I::OriginHorizontal::Left},
                                                        {"Right", I::OriginHorizontal::Right}})
        .Enum<I::OriginVertical>("OriginVertical", {{"Bottom", I::OriginVertical::Bottom},
                                                    {"Top", I::OriginVertical::Top}})
        .Enum<I::Origin90>("Origin90", {{"BottomLeft", I::Origin90::BottomLeft},
                                        {"TopLeft", I::Origin90::TopLeft},
                                        {"TopRight", I::Origin90::TopRight},
                                        {"BottomRight", I::Origin90::BottomRight}})
        .Enum<I::Origin180>("Origin180", {{"Bottom", I::Origin180::Bottom},
                                          {"Left", I::Origin180::Left},
                                          {"Top", I::Origin180::Top},
                                          {"Right", I::Origin180::Right}})
        .Enum<I::Origin360>("Origin360", {{"Bottom", I::Origin360::Bottom},
                                          {"Right", I::Origin360::Right},
                                          {"Top", I::Origin360::Top},
                                          {"Left", I::Origin360::Left}})
        .Property("sprite", &I::sprite, &I::set_sprite)
        .Property("overrideSprite", &I::overrideSprite, &I::set_overrideSprite)
        .Property("type", &I::type, &I::set_type)
        .Property("preserveAspect", &I::preserveAspect, &I::set_preserveAspect)
        .Property("fillCenter", &I::fillCenter, &I::set_fillCenter)
        .Property("fillMethod", &I::fillMethod, &I::set_fillMethod)
        .Property("fillAmount", &I::fillAmount, &I::set_fillAmount)
        .Property("fillClockwise", &I::fillClockwise, &I::set_fillClockwise)
        .Property("fillOrigin", &I::fillOrigin, &I::set_fillOrigin)
        .Property("alphaHitTestMinimumThreshold", &I::alphaHitTestMinimumThreshold,
                  &I::set_alphaHitTestMinimumThreshold)
        .Property("material", &I::material, &I::set_material)
        .Property("mainTexture", &I::mainTexture)
        .Property("hasBorder", &I::hasBorder)
        .Property("pixelsPerUnit", &I::pixelsPerUnit)
        .Property("defaultETC1GraphicMaterial",
                  [](const I&) { return I::defaultETC1GraphicMaterial(); })
        .Property("minWidth", &I::minWidth)
        .Property("preferredWidth", &I::preferredWidth)
        .Property("flexibleWidth", &I::flexibleWidth)
        .Property("minHeight", &I::minHeight)
        .Property("preferredHeight", &I::preferredHeight)
        .Property("flexibleHeight", &I::flexibleHeight)
        .Property("layoutPriority", &I::layoutPriority)
        .Method("SetNativeSize", &I::SetNativeSize)
        .Method("CalculateLayoutInputHorizontal", &I::CalculateLayoutInputHorizontal)
        .Method("CalculateLayoutInputVertical", &I::CalculateLayoutInputVertical)
        .Method("IsRaycastLocationValid",
                [](const I& i, const Engine::Vector2& p, Engine::Camera* cam) {
                    // Here the camera is passed on, unlike in the highlight masks, whose bindings
                    // drop it. It is a plain pointer, not an optional, and goes to the image as it
                    // was given.
                    return i.IsRaycastLocationValid(p, cam);
                })
        .Method("OnBeforeSerialize", &I::OnBeforeSerialize)
        .Method("OnAfterDeserialize", &I::OnAfterDeserialize);
}

// The scroll helpers Lua drives: the fly-in of a list's cells and the cell that follows the scroll.
void RegisterScrollHelpers(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using A = Kiv::ScrollRectAnimation;
    A::RegisterType();
    // GetWorldBounds is static and takes the rectangle to measure, so scripts can use it without a
    // ScrollRectAnimation. The three transforms are WeakRef fields and have hand-written
    // accessors, because a weak reference has to be turned into a pointer for Lua and built from
    // one on the way back.
    LuaClass<A>(lua, "Kiv.ScrollRectAnimation")
        .Base<Engine::Behaviour>()
        .Method("RunAnimation", &A::RunAnimation)
        .StaticMethod("GetWorldBounds",
                      [](Engine::RectTransform* t) { return A::GetWorldBounds(t); })
        .Property(
            "content", [](const A& a) { return a.content.get(); },
            [](A& a, Engine::RectTransform* t) {
                a.content = Engine::WeakRef<Engine::RectTransform>(t);
            })
        .Property(
            "viewRect", [](const A& a) { return a.viewRect.get(); },
            [](A& a, Engine::RectTransform* t) {
                a.viewRect = Engine::WeakRef<Engine::RectTransform>(t);
            })
        .Property(
            "originTransform", [](const A& a) { return a.originTransform.get(); },
            [](A& a, Engine::Transform* t) {
                a.originTransform = Engine::WeakRef<Engine::Transform>(t);
            })
        .Property("lerpDuration", &A::lerpDuration);
    using C = Kiv::ScrollPositionPercentUpdateCell;
    C::RegisterType();
    LuaClass<C>(lua, "Kiv.ScrollPositionPercentUpdateCell")
        .Base<Engine::Behaviour>()
        .Method("InitComponent", &C::InitComponent);
}

// The one-shot effects and the clip-event relays; callbacks get their values spread.
void RegisterOneShotEffects(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace Kiv;
    UIFlyEffect::RegisterType();
    LuaClass<UIFlyEffect>(lua, "Kiv.UIFlyEffect")
        .Base<Engine::Behaviour>()
        .Method("Play", &UIFlyEffect::Play)
        .Property("duration", &UIFlyEffect::duration)
        .Property("targetPos", &UIFlyEffect::targetPos)
        .Property(
            "finishCallback", [](const UIFlyEffect& e) { return bool(e._finishCallback); },
            [](UIFlyEffect& e, std::optional<Engine::LuaFunction> fn) {
                // The getter looks at the stored field, but assignment goes through
                // set_finishCallback, so whatever else the setter does is not bypassed. Keep it
                // that way instead of writing _finishCallback directly. UIScaleEffect follows the
                // same pattern.
                e.set_finishCallback(XArgsOf(fn));
            });
    UIScaleEffect::RegisterType();
    LuaClass<UIScaleEffect>(lua, "Kiv.UIScaleEffect")
        .Base<Engine::Behaviour>()
        .Method("Play", &UIScaleEffect::Play)
        .Property("duration", &UIScaleEffect::duration)
        .Property("startScale", &UIScaleEffect::startScale)
        .Property("targetScale", &UIScaleEffect::targetScale)
        .Property(
            "finishCallback", [](const UIScaleEffect& e) { return bool(e._finishCallback); },
            [](UIScaleEffect& e, std::optional<Engine::LuaFunction> fn) {
                e.set_finishCallback(XArgsOf(fn));
            });
    PostBackEffect::RegisterType();
    LuaClass<PostBackEffect>(lua, "Kiv.PostBackEffect")
        .Base<Engine::Behaviour>()
        .Method("TweenToScreenPoint", &PostBackEffect::TweenToScreenPoint)
        .Method("WaitForTime", &PostBackEffect::WaitForTime)
        .Method("LoopTweenToScreenPoint", &PostBackEffect::LoopTweenToScreenPoint);
    // LotteryAnimor guards its registration with a once flag, and its own source also calls it
    // during static initialisation. Whichever call comes first does the work and the other returns
    // without registering the type twice.
    LotteryAnimor::RegisterType();
    LuaClass<LotteryAnimor>(lua, "Kiv.LotteryAnimor")
        .Base<Engine::Behaviour>()
        .Method("OnDrawResultEvent", &LotteryAnimor::OnDrawResultEvent)
        .Property(
            "resultEvent", [](const LotteryAnimor& a) { return bool(a.resultEvent); },
            [](LotteryAnimor& a, std::optional<Engine::LuaFunction> fn) {
                // The component sends an array with one value, which XArgsOf spreads. For a clip
                // event with 3, OnDrawResultEvent builds {3} and the script function is called
                // with 3, not with a table. With nil assigned, the same event ends in a logged
                // warning instead.
                a.resultEvent = XArgsOf(fn);
            });
    UIPigmyBoxGame::RegisterType();
    LuaClass<UIPigmyBoxGame>(lua, "Kiv.UIPigmyBoxGame")
        .Base<Engine::Behaviour>()
        .Method("OnAnimatorFinished", &UIPigmyBoxGame::OnAnimatorFinished)
        .Property(
            "onFinished", [](const UIPigmyBoxGame& g) { return bool(g.onFinished); },
            [](UIPigmyBoxGame& g, std::optional<Engine::LuaFunction> fn) {
                g.onFinished = XArgsOf(fn);
            });
}

// The notice ticker (notice indices from 1, removal from 0) and the die.
void RegisterTickerAndDice(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace Kiv;
    UILoopTellMe::RegisterType();
    LuaClass<UILoopTellMe>(lua, "Kiv.UILoopTellMe")
        .Base<Engine::Behaviour>()
        .Method("AddText", &UILoopTellMe::AddText)
        .Method("AddImage", &UILoopTellMe::AddImage)
        .Method("AddChangeSpriteImage", &UILoopTellMe::AddChangeSpriteImage)
        .Method("AddChangeTexture", &UILoopTellMe::AddChangeTexture)
        .Method("GetTellMeDataLength", &UILoopTellMe::GetTellMeDataLength)
        .Method("RemoveTellMeData", &UILoopTellMe::RemoveTellMeData)
        .Property("parentName", &UILoopTellMe::parentName)
        .Property("cloneName", &UILoopTellMe::cloneName)
        .Property("maxCount", &UILoopTellMe::maxCount);
    using D = diceAnimation;
    D::RegisterType();
    LuaClass<D>(lua, "Kiv.diceAnimation")
        .Base<Engine::Behaviour>()
        .Method("PlayAnmationByCount", &D::PlayAnmationByCount)
        .Method("SetDiceSprite", &D::SetDiceSprite)
        .Property(
            "animRenderer", [](const D& d) { return d.animRenderer.get(); },
            [](D& d, Engine::SpriteRenderer* r) {
                d.animRenderer = Engine::WeakRef<Engine::SpriteRenderer>(r);
            })
        .Property(
            "animShaderRenderer", [](const D& d) { return d.animShaderRenderer.get(); },
            [](D& d, Engine::SpriteRenderer* r) {
                d.animShaderRenderer = Engine::WeakRef<Engine::SpriteRenderer>(r);
            })
        .Property("SpriteArray", &D::SpriteArray)
        .Property("SpriteArray1", &D::SpriteArray1)
        .Property("SpriteArrayCount", &D::SpriteArrayCount)
        .Property("SpriteShader", &D::SpriteShader)
        .Property("frameIndex", &D::frameIndex);
}
// The panel state controllers: object groups and tween chains per state, the animator
// parameter requests and the popup.
// SetStateCallback of both state controllers.
template <class C>
void SetStateCallbackOf(C& c, Kiv::UILayerContainerType type,
                        std::optional<Engine::LuaFunction> fn) {
    // A template, so that both controllers share one conversion without needing a common base
    // class. A nil function is passed on as a null delegate for the given state; if the controller
    // stores it, callbackStates below leaves that state out of the map scripts read.
    c.SetStateCallback(type, VoidDelegateOf(fn));
}

// Binds the enums and the small records first, then the controllers. The records with a default
// constructor are meant to be created in Lua and filled through their properties, and the
// controllers expose their container lists as properties. UIActiveInLayer and UIAnimCtrl share the
// state enum and the way of setting callbacks; the animator controller and the popup report
// through object-array delegates instead.
void RegisterPanelControllers(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace Kiv;
    using T = UILayerContainerType;
    Engine::LuaEnum<T>(lua, "Kiv.UILayerContainerType",
                       {{"None", T::None},
                        {"Normal", T::Normal},
                        {"Active", T::Active},
                        {"InActive", T::InActive},
                        {"Press", T::Press},
                        {"Disable", T::Disable},
                        {"COUNT", T::COUNT}});
    Engine::LuaEnum<UIAnimType>(lua, "Kiv.UIAnimType",
                                {{"None", UIAnimType::None},
                                 {"Scale", UIAnimType::Scale},
                                 {"Position", UIAnimType::Position}});
    LuaClass<GoEntry>(lua, "Kiv.GoEntry").Constructor<>().Property("go", &GoEntry::go);
    LuaClass<UILayerContainerGo>(lua, "Kiv.UILayerContainerGo")
        .Constructor<>()
        .Property("Type", &UILayerContainerGo::Type)
        .Property("ChildCount", &UILayerContainerGo::ChildCount)
        .Property("ChildList", &UILayerContainerGo::ChildList);
    LuaClass<AnimEntry>(lua, "Kiv.AnimEntry")
        .Constructor<>()
        .Property("tween", &AnimEntry::tween)
        .Property("Type", &AnimEntry::Type)
        .Property("Duration", &AnimEntry::Duration)
        .Property("To", &AnimEntry::To);
    LuaClass<UILayerContainerAnim>(lua, "Kiv.UILayerContainerAnim")
        .Constructor<>()
        .Property("Type", &UILayerContainerAnim::Type)
        .Property("ChildCount", &UILayerContainerAnim::ChildCount)
        .Property("ChildList", &UILayerContainerAnim::ChildList);

    // CallbackMap reads as the states that have a callback (state = true).
    auto callbackStates = [](const auto& map) {
        // A new map is built for each read, so changing the returned table does not add or remove
        // a callback; SetStateCallback does that. The states are cast to int, so the keys are the
        // numeric enum values. A state whose stored function is empty is left out: with callbacks
        // for two states and a cleared third, the script sees two keys, and the third reads as
        // nil, not false.
        std::map<int, bool> states;
        for (const auto& [type, fn] : map)
            if (fn) states[int(type)] = true;
        return states;
    };
    using A = UIActiveInLayer;
    A::RegisterType();
    // The getter for CallbackMap captures callbackStates by copy, because it is called after this
    // function has returned and its locals are gone. It returns a summary and has no setter, so
    // scripts cannot assign the map as a whole.
    LuaClass<A>(lua, "Kiv.UIActiveInLayer")
        .Base<Engine::Behaviour>()
        .Method("Play", &A::Play)
        .Method("Hide", &A::Hide)
        .Method("HideAll", &A::HideAll)
        .Method("Mutual", &A::Mutual)
        .Method("Show", &A::Show)
        .Method("SetStateCallback", &SetStateCallbackOf<A>)
        .Property("IsAutoPlay", &A::IsAutoPlay)
        .Property("AutoPlayType", &A::AutoPlayType)
        .Property("LayerCount", &A::LayerCount)
        .Property("LayerContainerList", &A::LayerContainerList)
        .Property("CallbackMap",
                  [callbackStates](const A& a) { return callbackStates(a.CallbackMap); });

    using C = UIAnimCtrl;
    C::RegisterType();
    LuaClass<C>(lua, "Kiv.UIAnimCtrl")
        .Base<Engine::Behaviour>()
        .Method("Play", &C::Play)
        .Method("Stop", &C::Stop)
        .Method("SetStateCallback", &SetStateCallbackOf<C>)
        .Method("ChangePosByType", &C::ChangePosByType)
        .Property("IsAutoPlay", &C::IsAutoPlay)
        .Property("LayerContainerCount", &C::LayerContainerCount)
        .Property("LayerContainerList", &C::LayerContainerList)
        .Property("CallbackMap",
                  [callbackStates](const C& c) { return callbackStates(c.CallbackMap); });

    using P = UIPanelAnimateCtrl;
    P::RegisterType();
    // The method OnAnimateCallBack and the property onAnimateCallBack differ just in the case of
    // the first letter, and Lua tells them apart: assigning the property sets the handler, while
    // calling the method enters the native function. OnDestroy is bound as an ordinary method, so
    // a script that calls it runs the component's teardown code directly and not through an engine
    // destroy call.
    LuaClass<P>(lua, "Kiv.UIPanelAnimateCtrl")
        .Base<Engine::Behaviour>()
        .Method("SetAnimateState", &P::SetAnimateState)
        .Method("EnableAnimator", &P::EnableAnimator)
        .Method("GetAnimateInteger", &P::GetAnimateInteger)
        .Method("GetAnimateBool", &P::GetAnimateBool)
        .Method("GetAnimateFloat", &P::GetAnimateFloat)
        .Method("SetApplyRootMotion", &P::SetApplyRootMotion)
        .Method("GetApplyRootMotion", &P::GetApplyRootMotion)
        .Method("SetCullMode", &P::SetCullMode)
        .Method("SetUpdateMode", &P::SetUpdateMode)
        .Method("SetAnimationSpeed", &P::SetAnimationSpeed)
        .Method("OnAnimateCallBack", &P::OnAnimateCallBack)
        .Method("OnDestroy", [](P& p) { p.OnDestroy(); })
        .Property("playEndState", &P::playEndState)
        .Property("targetObj", &P::targetObj)
        .Property(
            "onAnimateCallBack", [](const P& p) { return bool(p.onAnimateCallBack); },
            [](P& p, std::optional<Engine::LuaFunction> fn) { p.onAnimateCallBack = XArgsOf(fn); });

    using Pop = UIPanelPopup;
    Pop::RegisterType();
    LuaClass<Pop> pop(lua, "Kiv.UIPanelPopup");
    // isShow is a getter and setter pair, so assigning it from Lua runs set_isShow and is more
    // than a change of a flag in the script's view. The class is kept in a variable because the
    // report callbacks are added by the loop below.
    pop.Base<Engine::Behaviour>()
        .Property("isShow", &Pop::isShow, &Pop::set_isShow)
        .Method("EnableAnimator", &Pop::EnableAnimator)
        .Method("OnPopupShowed", &Pop::OnPopupShowed)
        .Method("OnPopupFinish", &Pop::OnPopupFinish)
        .Method("OnPopupHiddenStart", &Pop::OnPopupHiddenStart)
        .Method("OnPopupHidden", &Pop::OnPopupHidden)
        .Method("OnDestroy", [](Pop& p) { p.OnDestroy(); })
        .Property("targetObj", &Pop::targetObj);
    using XArgs = Util::VoidDelegateXArgs Pop::*;
    // As with the animator controller, the case of a letter separates two members: onPopupFinish
    // is the callback a script sets and OnPopupFinish the native method bound above. The table
    // holds the callbacks alone; their functions get the reported values as separate arguments
    // through XArgsOf.
    const std::pair<const char*, XArgs> reports[] = {{"onShowed", &Pop::onShowed},
                                                     {"onPopupFinish", &Pop::onPopupFinish},
                                                     {"onHiddenStart", &Pop::onHiddenStart},
                                                     {"onHidden", &Pop::onHidden}};
    for (const auto& [name, field] : reports)
        pop.Property(
            name, [field](const Pop& p) { return bool(p.*field); },
            [field](Pop& p, std::optional<Engine::LuaFunction> fn) { p.*field = XArgsOf(fn); });
}

// Timed reveals, the flipbook and the skeletal animation controller.
void RegisterTimedReveals(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using namespace Kiv;
    UIDelayActive::RegisterType();
    LuaClass<UIDelayActive>(lua, "Kiv.UIDelayActive")
        .Base<Engine::Behaviour>()
        .Method("Play", &UIDelayActive::Play)
        .Method("Hide", &UIDelayActive::Hide)
        .Method("SetPlayMusicCallBack",
                [](UIDelayActive& d, std::optional<Engine::LuaFunction> fn) {
                    d.SetPlayMusicCallBack(VoidDelegateOf(fn));
                })
        .Property("IsAutoPlay", &UIDelayActive::IsAutoPlay)
        .Property("ListDelayTime", &UIDelayActive::ListDelayTime)
        .Property("ListObj", &UIDelayActive::ListObj)
        .Property("Loop", &UIDelayActive::Loop);

    UIPlayAnimCtrl::RegisterType();
    LuaClass<UIPlayAnimCtrl>(lua, "Kiv.UIPlayAnimCtrl")
        .Base<Engine::Behaviour>()
        .Method("Play", &UIPlayAnimCtrl::Play)
        .Method("Stop", &UIPlayAnimCtrl::Stop)
        .Method("SetPlayForever", &UIPlayAnimCtrl::SetPlayForever)
        .Method("SetPlayTimes", &UIPlayAnimCtrl::SetPlayTimes)
        .Method("Destroy", &UIPlayAnimCtrl::Destroy);
    UIPlayFrame::RegisterType();
    LuaClass<UIPlayFrame>(lua, "Kiv.UIPlayFrame")
        .Base<Engine::Behaviour>()
        .Method("Play", &UIPlayFrame::Play);

    // These two records are created empty in Lua and filled through their properties.
    // AnimatorEntity holds its animator by weak reference, so a record that a script or a
    // controller keeps does not keep the animator alive.
    LuaClass<AnimatorEntity>(lua, "Kiv.AnimatorEntity")
        .Constructor<>()
        .Property(
            "animator", [](const AnimatorEntity& e) { return e.animator.get(); },
            [](AnimatorEntity& e, Engine::Animator* a) {
                e.animator = Engine::WeakRef<Engine::Animator>(a);
            })
        .Property("layer", &AnimatorEntity::layer)
        .Property("state", &AnimatorEntity::state);
    LuaClass<SkeletonAnim>(lua, "Kiv.SkeletonAnim")
        .Constructor<>()
        .Property("skeAnimName", &SkeletonAnim::skeAnimName)
        .Property("animatorList", &SkeletonAnim::animatorList);

    using R = UIRigControler;
    R::RegisterType();
    // root can be read and replaced, while skeletonGraphic has a getter alone, so a script can use
    // the graphic but not swap it through this property. ChangeMaterial, ChangeRigData and
    // ChangeColor are the methods bound for changes.
    LuaClass<R>(lua, "Kiv.UIRigControler")
        .Base<Engine::Behaviour>()
        .Method(
            "RunAnimation",
            [](R& r, const std::string& name, bool loop, std::optional<Engine::LuaFunction> fn) {
                // The callback is an argument of the run, so it is converted anew for each call
                // and there is no property to set or clear. Without a function, RunAnimation
                // receives an empty delegate.
                r.RunAnimation(name, loop, XArgsOf(fn));
            })
        .Method("SetTimeScale", &R::SetTimeScale)
        .Method("ChangeMaterial", &R::ChangeMaterial)
        .Method("ChangeRigData", &R::ChangeRigData)
        .Method("SetRigAnimatorState", &R::SetRigAnimatorState)
        .Method("ChangeColor", &R::ChangeColor)
        .Method("Freeze", &R::Freeze)
        .Method("OnEventReceive", &R::OnEventReceive)
        .Method("HideGobj", &R::HideGobj)
        .Method("RunAnimForDebug", &R::RunAnimForDebug)
        .Property(
            "root", [](const R& r) { return r.root.get(); },
            [](R& r, Engine::GameObject* go) { r.root = Engine::WeakRef<Engine::GameObject>(go); })
        .Property("skeletonGraphic", [](const R& r) { return r.skeletonGraphic.get(); })
        .Property("skeletonAnims", &R::skeletonAnims)
        .Property("rigPath", &R::rigPath)
        .Property("testAnim", &R::testAnim)
        .Property("testAnimLoop", &R::testAnimLoop);
}
}  // namespace

// Entry point of the ui bindings. It declares the rich-text component itself and then calls the
// Register functions above, one per group of components. A new Register function has to be called
// here, or its classes stay unknown to Lua even though the code compiles.
KIV_LUA_BINDINGS(ui) {
    using Engine::LuaClass;
    using Kiv::KivRichText;
    using RT = KivRichText;
    (void)g_registered;
    LuaClass<RT> text(lua, "Kiv.KivRichText");
    // The sizes and layoutPriority are bound by their getters alone, while text, font and the
    // other settings are pairs, so an assignment runs the setter. outLineColor goes through
    // outLineColorF and set_outLineColorF, not through accessors of the same name. The three path
    // formats are static properties: their accessors return a reference that the setter writes
    // through, so a change made once applies to the class and not to one text.
    text.Base<Engine::Graphic>()
        .Property("text", &RT::text, &RT::set_text)
        .Property("font", &RT::font, &RT::set_font)
        .Property("fontSize", &RT::fontSize, &RT::set_fontSize)
        .Property("color", &RT::color, &RT::set_color)
        .Property("lineHeght", &RT::lineHeght, &RT::set_lineHeght)
        .Property("lineSpacing", &RT::lineSpacing, &RT::set_lineSpacing)
        .Property("offCharX", &RT::offCharX, &RT::set_offCharX)
        .Property("maxChars", &RT::maxChars, &RT::set_maxChars)
        .Property("showMore", &RT::showMore, &RT::set_showMore)
        .Property("isAutoAdaptiveHeight", &RT::isAutoAdaptiveHeight, &RT::set_isAutoAdaptiveHeight)
        .Property("isCustomWidthToNewLine", &RT::isCustomWidthToNewLine,
                  &RT::set_isCustomWidthToNewLine)
        .Property("customWidthToNewLine", &RT::customWidthToNewLine, &RT::set_customWidthToNewLine)
        .Property("isNeedOutLine", &RT::isNeedOutLine, &RT::set_isNeedOutLine)
        .Property("outLineColor", &RT::outLineColorF, &RT::set_outLineColorF)
        .Property("horizontalOverflow", &RT::horizontalOverflow, &RT::set_horizontalOverflow)
        .Property("verticalOverflow", &RT::verticalOverflow, &RT::set_verticalOverflow)
        .Property("alignment", &RT::alignment, &RT::set_alignment)
        .Property("WordBreak", &RT::WordBreak, &RT::set_WordBreak)
        .Property("preferredWidth", &RT::preferredWidth)
        .Property("preferredHeight", &RT::preferredHeight)
        .Property("minWidth", &RT::minWidth)
        .Property("minHeight", &RT::minHeight)
        .Property("flexibleWidth", &RT::flexibleWidth)
        .Property("flexibleHeight", &RT::flexibleHeight)
        .Property("layoutPriority", &RT::layoutPriority)
        .Method("CalculateLayoutInputHorizontal", &RT::CalculateLayoutInputHorizontal)
        .Method("CalculateLayoutInputVertical", &RT::CalculateLayoutInputVertical)
        .Method("CheckLinkDataExist", &RT::CheckLinkDataExist)
        .Property("mainTexture", &RT::mainTexture)
        .Property(
            "onLinkClick", [](const RT& r) { return bool(r.onLinkClick); },
            [](RT& r, std::optional<Engine::LuaFunction> fn) { r.onLinkClick = XArgsOf(fn); })
        .StaticProperty(
            "emotePngPathFormat", [] { return RT::emotePngPathFormat(); },
            [](const std::string& v) { RT::emotePngPathFormat() = v; })
        .StaticProperty(
            "animEmotePrefabPathFormat", [] { return RT::animEmotePrefabPathFormat(); },
            [](const std::string& v) { RT::animEmotePrefabPathFormat() = v; })
        .StaticProperty(
            "cIconPngPathFormat", [] { return RT::cIconPngPathFormat(); },
            [](const std::string& v) { RT::cIconPngPathFormat() = v; })
        .Enum<RT::HorizontalWrapMode>("HorizontalWrapMode",
                                      {{"Wrap", RT::HorizontalWrapMode::Wrap},
                                       {"Overflow", RT::HorizontalWrapMode::Overflow}})
        .Enum<RT::VerticalWrapMode>("VerticalWrapMode",
                                    {{"Truncate", RT::VerticalWrapMode::Truncate},
                                     {"Overflow", RT::VerticalWrapMode::Overflow}})
        .Enum<RT::TextAnchor>("TextAnchor", {{"UpperLeft", RT::TextAnchor::UpperLeft},
                                             {"UpperCenter", RT::TextAnchor::UpperCenter},
                                             {"UpperRight", RT::TextAnchor::UpperRight},
                                             {"MiddleLeft", RT::TextAnchor::MiddleLeft},
                                             {"MiddleCenter", RT::TextAnchor::MiddleCenter},
                                             {"MiddleRight", RT::TextAnchor::MiddleRight},
                                             {"LowerLeft", RT::TextAnchor::LowerLeft},
                                             {"LowerCenter", RT::TextAnchor::LowerCenter},
                                             {"LowerRight", RT::TextAnchor::LowerRight}});
    // Pointer data is copied in; nil (no event data) is ignored.
    using PointerHandler = void (RT::*)(Engine::PointerEventData&);
    // The alias fixes one exact signature, a reference to pointer data, for the handlers in the
    // table, so a method with other parameters does not fit in a row. OnDrag has no row here,
    // unlike the begin and end of a drag.
    const std::pair<const char*, PointerHandler> pointerHandlers[] = {
        {"OnPointerClick", &RT::OnPointerClick},
        {"OnPointerDown", &RT::OnPointerDown},
        {"OnPointerUp", &RT::OnPointerUp},
        {"OnBeginDrag", &RT::OnBeginDrag},
        {"OnEndDrag", &RT::OnEndDrag}};
    for (const auto& [name, handler] : pointerHandlers)
        text.Method(name, [handler](RT& r, std::optional<Engine::PointerEventData> e) {
            // The handlers take a reference, so an empty optional has nothing to bind to and the
            // call is skipped. Otherwise they work on the lambda's own copy.
            if (e) (r.*handler)(*e);
        });

    // Where a class bound in these groups has a base that is bound here as well, both are in the
    // same group. The groups can therefore be reordered without putting a derived class ahead of
    // its base.
    RegisterWidgets(lua);
    RegisterValueAnimators(lua);
    RegisterProgressBars(lua);
    RegisterCommonControls(lua);
    RegisterListeners(lua);
    RegisterHighLightMasks(lua);
    RegisterSequencedEffects(lua);
    RegisterLists(lua);
    RegisterCarousels(lua);
    RegisterImageEx(lua);
    RegisterScrollHelpers(lua);
    RegisterOneShotEffects(lua);
    RegisterTickerAndDice(lua);
    RegisterPanelControllers(lua);
    RegisterTimedReveals(lua);
}

// Util's fades on the components above, under the Util table.
KIV_LUA_BINDINGS(ui_fade) {
    // The table is named Util, without the Kiv prefix of the component classes, so scripts call
    // Util.AllAlphaTween. These functions start a fade on an object or image passed in and need no
    // fade component from the script.
    Engine::LuaClass<Kiv::Util>(lua, "Util")
        .StaticMethod("AllAlphaTween",
                      [](Engine::GameObject* go, float duration, float to, float from,
                         std::function<void()> finished) {
                          // The target alpha comes before the starting alpha, in Lua as in the
                          // native call: AllAlphaTween(go, 0.5, 1, 0, f) has duration 0.5 and goes
                          // from 0 to 1. Both are floats, so a swapped pair compiles and fades the
                          // wrong way. StartInjuredFade below uses the other order, start colour
                          // first, and puts the duration last.
                          Kiv::UtilFade::AllAlphaTween(go, duration, to, from, std::move(finished));
                      })
        .StaticMethod("StartInjuredFade", [](Engine::Image* image, const Engine::Color& from,
                                             const Engine::Color& to, float duration,
                                             Engine::LuaFunction fn) {
            // Always a completion, which calls the function only while it is still valid.
            Kiv::UtilFade::StartInjuredFade(image, from, to, duration, [fn = std::move(fn)] {
                // Tested when the fade completes and not when it starts, because the Lua function
                // can become invalid in between. The closure owns the function, which was moved
                // into it.
                if (fn.IsValid()) fn.Call();
            });
        });
}
