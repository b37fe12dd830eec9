#pragma once
// Feeds the frame's touches and the left mouse button into the event system on the same
// object, before any Update of the frame (so UI clicks are known before the frame's gestures).
// A touch by its finger id; the mouse as pointer -1, only while no finger touches. A touch that
// vanished without an end is released where it was.
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace Engine {

class TouchInputModule : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.TouchInputModule"; }

    // One frame of input (the hook calls it before Update).
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int _hook = 0;
    std::map<int, Vector2> _down;  // pointers pressed, with their last position
};

}  // namespace Engine
