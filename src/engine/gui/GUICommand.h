#pragma once
// One thing the immediate-mode GUI drew in a pass, as the headless host records it.
#include <string>

#include "engine/gui/GUIStyle.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

enum class GUICommandKind { Button, TextField, Label, DrawTexture, BeginScrollView, EndScrollView };

struct GUICommand {
    GUICommandKind kind = GUICommandKind::Label;
    // As given by the caller: inside a scroll view, in its content's coordinates.
    Rect rect;
    std::string text;  // label, field content or texture name
    GUIStyle style;
    Color color = Color::white();  // tint of a texture
    // Scroll views: the content rectangle and the position after clamping.
    Rect content;
    Vector2 scroll;
};

}  // namespace Engine
