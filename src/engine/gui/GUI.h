#pragma once
// A small immediate-mode GUI: components register a drawer that runs once per frame after
// LateUpdate while they are enabled, and call the controls below from it. Coordinates are pixels
// from the top left of the screen (y down). The headless host records every control of a pass,
// and takes clicks and typed text queued for the next pass.
#include <functional>
#include <string>
#include <vector>

#include "engine/gui/GUICommand.h"
#include "engine/gui/GUIStyle.h"

namespace Engine {

class Behaviour;
class Texture2D;

class GUI {
public:
    // True when a click queued for this pass falls inside (the first such control takes it).
    static bool Button(const Rect& rect, const std::string& text);
    // The text, or what was typed into the field for this pass.
    static std::string TextField(const Rect& rect, const std::string& text);
    static void Label(const Rect& rect, const std::string& text, const GUIStyle& style);
    static void DrawTexture(const Rect& rect, const Texture2D* texture, const Color& tint);
    // The position clamped to the scrollable range (content size less view size, at least 0).
    // Controls until EndScrollView are placed in content coordinates.
    static Vector2 BeginScrollView(const Rect& position, Vector2 scrollPosition,
                                   const Rect& viewRect);
    static void EndScrollView();

    // The owner's drawer runs in every pass while the owner is active and enabled, in the order
    // added. Remove it before the owner goes away.
    static int AddDrawer(Behaviour* owner, std::function<void()> onGUI);
    static void RemoveDrawer(int id);
    // One pass now (the frame runs one after LateUpdate while any drawer is registered).
    static void RunPass();

    // Input for the next pass, in screen pixels from the top left.
    static void QueueClick(const Vector2& point);
    static void QueueText(const Vector2& point, std::string text);

    // What the last finished pass drew.
    static const std::vector<GUICommand>& lastPass();
    // Drops drawers, queued input and the record.
    static void Reset();
};

}  // namespace Engine
