#include "engine/input/Input.h"

#include <stdexcept>
#include <string>

namespace Engine {

namespace {
struct State {
    std::vector<Touch> touches;
    Vector2 mouse;
    bool buttons[3] = {false, false, false};
};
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

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && S().buttons[button];
}

void Input::SetMouseButton(int button, bool down) {
    if (button >= 0 && button < 3) S().buttons[button] = down;
}

void Input::Reset() {
    S() = State{};
}

}  // namespace Engine
