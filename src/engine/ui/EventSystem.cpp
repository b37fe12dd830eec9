/*
 * Turns raw pointer input into calls on handler components. PointerDown and PointerMove hit-test
 * the position and update hover before press or drag handlers run, while PointerUp reuses the last
 * hit unless the position changed. A press stores its press target, drag target and start position
 * in the pointer's PointerEventData, and these steer the later moves and the release, so one
 * pointer's calls must come in that order. Targets are kept as weak references and read again
 * between handler calls, because a handler may change them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

namespace Engine {

namespace {
// Never destroyed, so an event system disabled during static destruction can still remove itself.
// The last element is the current one.
std::vector<EventSystem*>& Systems() {
    static auto* list = new std::vector<EventSystem*>();
    return *list;
}

// Sibling indices from the root down: a later path draws over an earlier one.
std::vector<int> DrawPath(Transform* t) {
    // The walk goes from the object upwards, hence the reversal. A parent's path such as {0, 2} is
    // a prefix of its child's {0, 2, 1} and compares as smaller, so a child ranks above its
    // parent.
    std::vector<int> path;
    for (; t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

EventSystem* EventSystem::current() {
    return Systems().empty() ? nullptr : Systems().back();
}
void EventSystem::OnEnable() {
    Systems().push_back(this);
}
// Works from any place in the list; if this was the last entry, the one enabled before it becomes
// current again. Pointer state is dropped without sending exit, up or end-drag events.
void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    _pointers.clear();
}

void EventSystem::RaycastAll(const Vector2& p, std::vector<RaycastResult>& results) const {
    results.clear();
    Canvas::ForceUpdateCanvases();
    struct Hit {
        RaycastResult r;
        int canvasIndex;
        std::vector<int> path;
    };
    const auto& canvases = Canvas::activeCanvases();
    std::vector<Hit> hits;
    for (Graphic* g : Graphic::activeGraphics()) {
        Canvas* c = g->canvas();
        // The render mode is read from the root canvas, while Accepts is asked about the graphic's
        // own canvas, which may be nested.
        if (!c || c->rootCanvas()->renderMode() == RenderMode::WorldSpace) continue;
        if (!GraphicRaycaster::Accepts(*c)) continue;
        if (!g->Raycast(p)) continue;
        Canvas* root = c->rootCanvas();
        // The position among the active canvases breaks ties between equal render orders. A root
        // that is not in the list gets the list's size and so ranks above the listed ones.
        int index =
            static_cast<int>(std::find(canvases.begin(), canvases.end(), root) - canvases.begin());
        hits.push_back(
            {{g->gameObject(), g, c->renderOrder(), 0}, index, DrawPath(g->transform())});
    }
    // All three keys sort descending, so the topmost hit comes first. The sort is stable: graphics
    // on the same object keep their order from activeGraphics.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.r.sortingOrder != b.r.sortingOrder) return a.r.sortingOrder > b.r.sortingOrder;
        if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
        return a.path > b.path;
    });
    // Depth counts down from the number of hits: three hits get 3, 2 and 1, the top one the
    // highest.
    int depth = static_cast<int>(hits.size());
    for (auto& h : hits) {
        h.r.depth = depth--;
        results.push_back(h.r);
    }
}

GameObject* EventSystem::TopHit(const Vector2& p) const {
    std::vector<RaycastResult> results;
    RaycastAll(p, results);
    return results.empty() ? nullptr : results.front().gameObject;
}

// Creates the entry on first use. A std::map keeps references valid when other pointers are added,
// so callers can hold this one while handlers run.
PointerEventData& EventSystem::Data(int pointerId) {
    auto& e = _pointers[pointerId];
    e.pointerId = pointerId;
    return e;
}

PointerEventData* EventSystem::GetPointerData(int pointerId) {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.pointerEnter.get() != nullptr;
}

// Moving from C in A/B/C to D in A/D makes A the common ancestor: C and B get an exit, D gets an
// enter, and A hears nothing. If the new hit is itself an ancestor of the old one, only exits are
// sent.
void EventSystem::UpdateHover(PointerEventData& e, GameObject* hit) {
    GameObject* old = e.pointerEnter.get();
    // Stored before the early return, because PointerUp takes its hit from here.
    e.pointerCurrentRaycast = hit ? WeakRef<GameObject>(hit) : WeakRef<GameObject>();
    if (old == hit) return;
    // Exit the old chain up to the common ancestor, enter the new one below it.
    Transform* common = nullptr;
    if (old && hit) {
        for (Transform* t = hit->transform(); t && !common; t = t->parent()) {
            if (old->transform() == t || old->transform()->IsChildOf(t)) common = t;
        }
    }
    for (Transform* t = old ? old->transform() : nullptr; t && t != common; t = t->parent()) {
        Execute<IPointerExitHandler>(t->gameObject(),
                                     [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    }
    // Set between the two passes: exit handlers still see the old object in pointerEnter, enter
    // handlers see the new one.
    e.pointerEnter = hit ? WeakRef<GameObject>(hit) : WeakRef<GameObject>();
    std::vector<GameObject*> entered;
    for (Transform* t = hit ? hit->transform() : nullptr; t && t != common; t = t->parent()) {
        entered.push_back(t->gameObject());
    }
    // The chain was collected from the inside out; reversing it enters parents before their
    // children.
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
        Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
}

void EventSystem::PointerDown(int pointerId, const Vector2& position, PointerButton button) {
    PointerEventData& e = Data(pointerId);
    e.delta = position - e.position;
    e.position = position;
    e.pressPosition = position;
    e.button = button;
    e.used = false;
    e.eligibleForClick = true;
    e.dragging = false;
    GameObject* hit = TopHit(position);
    UpdateHover(e, hit);
    e.rawPointerPress = hit ? WeakRef<GameObject>(hit) : WeakRef<GameObject>();

    // The nearest pointer-down handler becomes the press target. Without one, the nearest click
    // handler does, so an object that handles only clicks can still be clicked.
    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
    double now = Runtime::HasCurrent() ? Runtime::Current().unscaledTime() : 0;
    // Must run before pointerPress and clickTime are overwritten below. Each press is compared
    // with the one before it, not with the first: at 0.3 seconds, mouse presses on one object at
    // 1.0, 1.2 and 1.4 count 1, 2 and 3.
    if (press && press == e.pointerPress.get() && now - e.clickTime < multiClickTime) {
        ++e.clickCount;
    } else {
        e.clickCount = 1;
    }
    e.clickTime = now;
    e.pointerPress = press ? WeakRef<GameObject>(press) : WeakRef<GameObject>();

    // Looked up separately from the press target, so a button inside a draggable parent can have
    // both. The handler called here runs before any movement and can still change useDragThreshold
    // for this drag.
    GameObject* drag = GetEventHandler<IDragHandler>(hit);
    e.pointerDrag = drag ? WeakRef<GameObject>(drag) : WeakRef<GameObject>();
    if (drag) {
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
    }
}

void EventSystem::PointerMove(int pointerId, const Vector2& position) {
    PointerEventData& e = Data(pointerId);
    e.delta = position - e.position;
    e.position = position;
    UpdateHover(e, TopHit(position));
    GameObject* drag = e.pointerDrag.get();
    if (!drag) return;
    if (!e.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 >=
        // 100 and starts the drag.
        bool far = Vector2(position - e.pressPosition).sqrMagnitude() >= threshold * threshold;
        if (e.useDragThreshold && !far) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        // A drag that is not the pressed object's own ends the press without a click.
        if (GameObject* press = e.pointerPress.get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress = {};
            e.rawPointerPress = {};
        }
    }
    // Read again because the begin-drag or pointer-up handler may have cleared it. The move that
    // starts a drag also sends its first OnDrag.
    if ((drag = e.pointerDrag.get())) {
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
    }
}

void EventSystem::PointerUp(int pointerId, const Vector2& position) {
    PointerEventData& e = Data(pointerId);
    // A release at a new position is first handled as a move, so hover, hit and drag are up to
    // date before the up event.
    if (!(position == e.position)) PointerMove(pointerId, position);
    GameObject* hit = e.pointerCurrentRaycast.get();
    if (GameObject* press = e.pointerPress.get()) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    }
    // Press and release are compared by handling object, not by raw hit, so pressing a button's
    // label and releasing on its background can still click the button. Dragging the pressed
    // object itself leaves the click eligible; the click then comes before the end of the drag.
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit);
    if (GameObject* press = e.pointerPress.get();
        press && press == clickTarget && e.eligibleForClick) {
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (GameObject* drag = e.pointerDrag.get(); drag && e.dragging) {
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    // Reset only after the handlers, which can still read the state of the finished press. For the
    // mouse, pointerPress stays set so that the next PointerDown can detect a multi-click.
    e.eligibleForClick = false;
    e.dragging = false;
    e.rawPointerPress = {};
    e.pointerDrag = {};
    // Touches leave the screen; the mouse stays where it is.
    if (pointerId >= 0) {
        UpdateHover(e, nullptr);
        e.pointerPress = {};
    }
}

// Uses its own hit test and leaves hover, press and drag targets as they are.
void EventSystem::Scroll(int pointerId, const Vector2& position, const Vector2& delta) {
    PointerEventData& e = Data(pointerId);
    e.position = position;
    e.scrollDelta = delta;
    ExecuteHierarchy<IScrollHandler>(TopHit(position), [&](IScrollHandler& h) { h.OnScroll(e); });
}

}  // namespace Engine
