#pragma once
// The platform's full-screen movie player: it covers the screen for the movie's duration and
// then calls back. Nothing is shown here; the duration is set (per process) since no file is
// decoded. It advances with the unscaled frame time on an object kept across scenes.
#include <functional>
#include <string>

namespace Engine {

class FullScreenMovie {
public:
    // Starts a movie; onFinished runs once when it is over (at the earliest in the next frame).
    static void Play(const std::string& path, std::function<void()> onFinished);
    // Movies under way.
    static int playingCount();
    // The last path started.
    static const std::string& lastPath();
    static double duration();
    static void set_duration(double seconds);
};

}  // namespace Engine
