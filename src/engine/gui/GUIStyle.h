#pragma once
// How the immediate-mode GUI draws a text: font size (0: the skin's), colour, background box.
#include "engine/math/Color.h"

namespace Engine {

struct GUIStyle {
    int fontSize = 0;
    Color textColor = Color::white();
    bool drawBackground = true;
};

}  // namespace Engine
