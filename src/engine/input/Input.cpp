/*
 * Holds all input in one process-wide State that the setters write and the getters read. Nothing
 * here advances or clears it per frame: touches stay until the next SetTouches, and buttons and
 * keys stay held until they are set up again or Reset runs.
 */
#include "engine/input/Input.h"

#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
struct State {
    std::vector<Touch> touches;
    Vector2 mouse;
    bool buttons[3] = {false, false, false};
    std::map<KeyCode, int64_t> held;  // key -> the frame in which it counts as pressed down
    Vector3 acceleration;
};

// Without a current runtime the frame counts as 0.
int64_t FrameNow() {
    return Runtime::HasCurrent() ? Runtime::Current().frameCount() : 0;
}
State& S() {
    static auto* s = new State();
    return *s;
}
}  // namespace

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("Input.GetTouch: index " + std::to_string(index) +
                                " out of range (touchCount " + std::to_string(touchCount()) + ")");
    return S().touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return S().touches;
}

void Input::SetTouches(std::vector<Touch> touches) {
    S().touches = std::move(touches);
}

Vector3 Input::mousePosition() {
    return {S().mouse.x, S().mouse.y, 0};
}

void Input::SetMousePosition(const Vector2& position) {
    S().mouse = position;
}

// Buttons outside 0 to 2 read as up, and SetMouseButton ignores them.
bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && S().buttons[button];
}

void Input::SetMouseButton(int button, bool down) {
    if (button >= 0 && button < 3) S().buttons[button] = down;
}

bool Input::GetKey(KeyCode key) {
    return S().held.count(key) != 0;
}

bool Input::GetKeyDown(KeyCode key) {
    auto it = S().held.find(key);
    return it != S().held.end() && it->second == FrameNow();
}

// A key set in frame 10 is stamped 11, so GetKeyDown holds in frame 11 only, while GetKey holds at
// once. Setting a held key again keeps the old stamp; releasing it erases the stamp, even before
// frame 11.
void Input::SetKey(KeyCode key, bool held) {
    auto& keys = S().held;
    if (!held)
        keys.erase(key);
    else if (!keys.count(key))
        keys[key] = FrameNow() + 1;
}

Vector3 Input::acceleration() {
    return S().acceleration;
}

void Input::SetAcceleration(const Vector3& a) {
    S().acceleration = a;
}

void Input::Reset() {
    S() = State{};
}

}  // namespace Engine
