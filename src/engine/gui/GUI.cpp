/*
 * Runs the registered drawers once per pass and turns their control calls into a list of commands.
 * All calls share one state: controls append to the recording, claim queued clicks or text by hit
 * test, and consult the stack of open scroll views. When the pass ends, the recording becomes the
 * last pass and unclaimed input is dropped, so input must be queued before the pass that should
 * see it.
 */
#include "engine/gui/GUI.h"

#include <algorithm>
#include <exception>

#include "engine/assets/Texture2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeHook.h"

namespace Engine {

namespace {

struct Drawer {
    int id;
    WeakRef<Behaviour> owner;
    std::function<void()> fn;
};

struct QueuedText {
    Vector2 point;
    std::string text;
};

struct ScrollFrame {
    Rect view;       // on the screen
    Vector2 origin;  // screen position of the content's (0, 0)
};

struct State {
    std::vector<Drawer> drawers;
    int nextId = 1;
    RuntimeHook hook;
    std::vector<GUICommand> recording, last;
    std::vector<Vector2> clicks;
    std::vector<QueuedText> texts;
    std::vector<ScrollFrame> scrolls;
};

State& S() {
    // Allocated once and never deleted, so it stays usable while other static objects are being
    // destroyed.
    static auto* s = new State();
    return *s;
}

// Whether a screen point lands on the rect, given the open scroll views.
bool Hits(const Rect& rect, const Vector2& screen) {
    Vector2 p = screen;
    for (const ScrollFrame& f : S().scrolls) {
        // Every open view must contain the point, so a control scrolled out of an outer view can't
        // be hit through an inner one.
        if (!f.view.Contains(screen)) return false;
    }
    // The innermost origin already includes its parents' offsets, so one subtraction reaches
    // content coordinates.
    if (!S().scrolls.empty()) p = screen - S().scrolls.back().origin;
    return rect.Contains(p);
}

}  // namespace

// The command is recorded whether or not a click lands. One call takes at most one click, and
// removing it keeps an overlapping button drawn later from reacting to it too.
bool GUI::Button(const Rect& rect, const std::string& text) {
    GUICommand c;
    c.kind = GUICommandKind::Button;
    c.rect = rect;
    c.text = text;
    S().recording.push_back(std::move(c));
    auto& clicks = S().clicks;
    for (auto it = clicks.begin(); it != clicks.end(); ++it) {
        if (Hits(rect, *it)) {
            clicks.erase(it);
            return true;
        }
    }
    return false;
}

// Queued text is claimed before recording, so the command shows the new content in the same pass.
// The caller must store the result and pass it back next time, as no field content is kept here.
std::string GUI::TextField(const Rect& rect, const std::string& text) {
    std::string out = text;
    auto& texts = S().texts;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (Hits(rect, it->point)) {
            out = std::move(it->text);
            texts.erase(it);
            break;
        }
    }
    GUICommand c;
    c.kind = GUICommandKind::TextField;
    c.rect = rect;
    c.text = out;
    S().recording.push_back(std::move(c));
    return out;
}

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
    GUICommand c;
    c.kind = GUICommandKind::Label;
    c.rect = rect;
    c.text = text;
    c.style = style;
    S().recording.push_back(std::move(c));
}

void GUI::DrawTexture(const Rect& rect, const Texture2D* texture, const Color& tint) {
    GUICommand c;
    c.kind = GUICommandKind::DrawTexture;
    c.rect = rect;
    // A null texture is still recorded, with an empty name.
    c.text = texture ? texture->name() : std::string();
    c.color = tint;
    S().recording.push_back(std::move(c));
}

Vector2 GUI::BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect) {
    // The floor of 0 keeps the clamp bounds in order when the content is smaller than the view.
    // Content 500 high in a view 200 high scrolls up to 300, so a request for 350 returns 300.
    float maxX = std::max(0.0f, viewRect.width - position.width);
    float maxY = std::max(0.0f, viewRect.height - position.height);
    scrollPosition.x = std::clamp(scrollPosition.x, 0.0f, maxX);
    scrollPosition.y = std::clamp(scrollPosition.y, 0.0f, maxY);
    GUICommand c;
    c.kind = GUICommandKind::BeginScrollView;
    c.rect = position;
    c.content = viewRect;
    c.scroll = scrollPosition;
    S().recording.push_back(std::move(c));
    // A nested view's rect is in its parent's content: hit tests need it on the screen.
    Rect view = position;
    if (!S().scrolls.empty()) {
        view.x += S().scrolls.back().origin.x;
        view.y += S().scrolls.back().origin.y;
    }
    // For a view at (10, 20) scrolled by (0, 30) the origin is (10, -10), so a click at (15, 25)
    // tests as (5, 35) in the content.
    S().scrolls.push_back({view, Vector2(view.x, view.y) - scrollPosition});
    return scrollPosition;
}

void GUI::EndScrollView() {
    // A surplus call leaves the empty stack alone but is still recorded.
    if (!S().scrolls.empty()) S().scrolls.pop_back();
    GUICommand c;
    c.kind = GUICommandKind::EndScrollView;
    S().recording.push_back(std::move(c));
}

int GUI::AddDrawer(Behaviour* owner, std::function<void()> onGUI) {
    State& s = S();
    int id = s.nextId++;
    s.drawers.push_back({id, WeakRef<Behaviour>(owner), std::move(onGUI)});
    s.hook.Hook(FramePhase::AfterLateUpdate, [] { RunPass(); });
    return id;
}

void GUI::RemoveDrawer(int id) {
    State& s = S();
    std::erase_if(s.drawers, [id](const Drawer& d) { return d.id == id; });
    if (s.drawers.empty()) s.hook.Unhook();
}

void GUI::RunPass() {
    State& s = S();
    s.recording.clear();
    s.scrolls.clear();
    std::vector<int> ids;
    // Ids are copied because drawers may change the list while running. One added during the pass
    // first runs in the next.
    for (const Drawer& d : s.drawers) ids.push_back(d.id);
    for (int id : ids) {
        // A drawer may remove itself or others while the pass runs.
        auto it = std::find_if(s.drawers.begin(), s.drawers.end(),
                               [id](const Drawer& d) { return d.id == id; });
        if (it == s.drawers.end()) continue;
        Behaviour* owner = it->owner.get();
        if (!owner || !owner->isActiveAndEnabled()) continue;
        // Run a copy: a drawer that removes itself would otherwise destroy the function being
        // executed.
        std::function<void()> fn = it->fn;
        try {
            fn();
        } catch (const std::exception& e) {
            // A failing drawer doesn't stop those after it, and the commands it recorded before
            // throwing stay.
            Debug::LogException(std::string("OnGUI: ") + e.what());
        }
        // A view left open, perhaps by an exception, must not shift the next drawer's hit tests.
        s.scrolls.clear();
    }
    // Replaced only once all drawers are done, so lastPass called from a drawer still gives the
    // previous pass.
    s.last = std::move(s.recording);
    s.recording.clear();
    s.clicks.clear();
    s.texts.clear();
}

void GUI::QueueClick(const Vector2& point) {
    S().clicks.push_back(point);
}

void GUI::QueueText(const Vector2& point, std::string text) {
    S().texts.push_back({point, std::move(text)});
}

const std::vector<GUICommand>& GUI::lastPass() {
    return S().last;
}

void GUI::Reset() {
    State& s = S();
    s.hook.Unhook();
    // Ids start again at 1, so an id kept from before may match a new drawer.
    s = State{};
}

}  // namespace Engine
