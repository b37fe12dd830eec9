/*
 * Answers screen queries from one in-memory state and lets the setters change it; no real display
 * is consulted. Apart from the size check in SetResolution, values are stored as given. Nothing
 * here locks, so calls must not overlap across threads.
 */
#include "engine/app/Screen.h"

#include <stdexcept>
#include <string>

namespace Engine {

namespace {
struct State {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    Screen::Area safeArea{0, 0, float(Screen::kDefaultWidth), float(Screen::kDefaultHeight)};
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool fullScreen = true;
    Screen::Resolution current{Screen::kDefaultWidth, Screen::kDefaultHeight};
};
State g_state;
}  // namespace

bool Screen::autorotateToPortrait = true;
bool Screen::autorotateToPortraitUpsideDown = true;
bool Screen::autorotateToLandscapeLeft = true;
bool Screen::autorotateToLandscapeRight = true;

int Screen::width() {
    return g_state.width;
}
int Screen::height() {
    return g_state.height;
}

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Screen::SetResolution: size must be positive, got " +
                                    std::to_string(width) + "x" + std::to_string(height));
    g_state.width = width;
    g_state.height = height;
    // Replaces a custom safe area, so set the size first and SetSafeArea after it. A size of 1920
    // by 1080 gives the area 0, 0, 1920, 1080.
    g_state.safeArea = Area{0, 0, float(width), float(height)};
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // Runs first because it throws on a bad size, leaving the fullScreen flag untouched in that
    // case.
    SetResolution(width, height);
    g_state.fullScreen = fullScreen;
}
bool Screen::fullScreen() {
    return g_state.fullScreen;
}
Screen::Resolution Screen::currentResolution() {
    return g_state.current;
}
void Screen::SetCurrentResolution(const Resolution& r) {
    g_state.current = r;
}

float Screen::dpi() {
    return g_state.dpi;
}
void Screen::SetDpi(float dpi) {
    g_state.dpi = dpi;
}

Screen::Area Screen::safeArea() {
    return g_state.safeArea;
}
void Screen::SetSafeArea(const Area& area) {
    g_state.safeArea = area;
}

ScreenOrientation Screen::orientation() {
    return g_state.orientation;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    g_state.orientation = orientation;
}

int Screen::sleepTimeout() {
    return g_state.sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
    g_state.sleepTimeout = value;
}

void Screen::Reset() {
    // A fresh State restores its member defaults; the autorotate flags are public statics outside
    // it and need resetting separately.
    g_state = State{};
    autorotateToPortrait = autorotateToPortraitUpsideDown = true;
    autorotateToLandscapeLeft = autorotateToLandscapeRight = true;
}

}  // namespace Engine
