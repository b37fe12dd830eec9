// The Lua face of the touches and the mouse.
#include "engine/input/Input.h"
#include "engine/lua/LuaClass.h"

KIV_LUA_BINDINGS(engine_input) {
    using namespace Engine;
    // The names are listed by hand, so a value added to TouchPhase needs its own entry here.
    LuaEnum<TouchPhase>(lua, "Engine.TouchPhase",
                        {{"Began", TouchPhase::Began},
                         {"Moved", TouchPhase::Moved},
                         {"Stationary", TouchPhase::Stationary},
                         {"Ended", TouchPhase::Ended},
                         {"Canceled", TouchPhase::Canceled}});
    LuaClass<Touch>(lua, "Engine.Touch")
        .Property("fingerId", &Touch::fingerId)
        .Property("position", &Touch::position)
        .Property("deltaPosition", &Touch::deltaPosition)
        .Property("phase", &Touch::phase)
        .Property("tapCount", &Touch::tapCount);
    // Binds readers of touches and mouse only; the setters, Reset, keys and acceleration are not
    // exposed here. The lambda returns the vector by value, not the reference Input::touches
    // gives, so a later SetTouches does not change a list already returned.
    LuaClass<Input>(lua, "Engine.Input")
        .StaticProperty("touchCount", &Input::touchCount)
        .StaticProperty("touches", [] { return Input::touches(); })
        .StaticProperty("mousePosition", &Input::mousePosition)
        .StaticMethod("GetTouch", &Input::GetTouch)
        .StaticMethod("GetMouseButton", &Input::GetMouseButton);
}
