#pragma once
// The screen the client draws to: 1280 by 720 pixels unless configured, its density, the safe area
// (the whole screen unless set), orientation and sleep settings. Main thread.
namespace Engine {

enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

// Screen.sleepTimeout values besides a number of seconds.
namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
public:
    struct Area {
        float x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Area&) const = default;
    };

    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 320.0f;

    struct Resolution {
        int width = 0, height = 0;
        bool operator==(const Resolution&) const = default;
    };

    static int width();
    static int height();
    // Also resets the safe area to the whole new screen.
    static void SetResolution(int width, int height);
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
    // The display's own mode, which SetResolution leaves alone (the default size unless set).
    static Resolution currentResolution();
    static void SetCurrentResolution(const Resolution& r);

    static float dpi();
    static void SetDpi(float dpi);

    static Area safeArea();
    static void SetSafeArea(const Area& area);

    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static bool autorotateToPortrait, autorotateToPortraitUpsideDown, autorotateToLandscapeLeft,
        autorotateToLandscapeRight;

    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    static void Reset();
};

}  // namespace Engine
