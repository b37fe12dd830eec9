#pragma once
// Routes pointers to the UI. Each press, move and release (a touch by finger id, the mouse as
// pointer -1) is hit-tested against the enabled graphics of the screen-space canvases, top
// first: higher canvas order, then the canvas enabled later, then the graphic drawn later in
// the hierarchy. Events go to the nearest object at or above the hit that handles them. A drag
// begins once the pointer moved pixelDragThreshold pixels from the press.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int depth = 0;
};

class EventSystem : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.EventSystem"; }

    // The last enabled event system, or null.
    static EventSystem* current();

    int pixelDragThreshold = 10;
    // How long two presses may be apart to count as one multi-click.
    double multiClickTime = 0.3;

    // Top hit first.
    void RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& results) const;
    // Whether the pointer (-1 the mouse, else a finger id) is over a UI object; a pointer
    // never seen counts as not over the UI.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Input. Positions are in screen pixels, origin at the bottom left.
    void PointerDown(int pointerId, const Vector2& position,
                     PointerButton button = PointerButton::Left);
    void PointerMove(int pointerId, const Vector2& position);
    void PointerUp(int pointerId, const Vector2& position);
    void Scroll(int pointerId, const Vector2& position, const Vector2& delta);

    // The data of a pointer seen before, or null.
    PointerEventData* GetPointerData(int pointerId);

    // The first object at or above go with a component of handler type H, or null.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go);
    // Calls fn on every enabled H of the nearest handling object; returns that object.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F fn);
    template <class H, class F>
    static bool Execute(GameObject* go, F fn);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEventData& Data(int pointerId);
    GameObject* TopHit(const Vector2& position) const;
    void UpdateHover(PointerEventData& e, GameObject* hit);

    std::map<int, PointerEventData> _pointers;
};

}  // namespace Engine

#include "engine/ui/EventSystem.inl"
