/*
 * Stands in for a movie with a timer: Play creates a persistent object whose MoviePlayback counts
 * down and then calls back. The duration, the playing count and the last path are shared by the
 * whole process.
 */
#include "engine/video/FullScreenMovie.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {

double g_duration = 1;
int g_playing = 0;
std::string g_lastPath;

// One movie under way; it ends with its object.
class MoviePlayback : public Behaviour {
public:
    std::function<void()> onFinished;
    double remaining = 0;

protected:
    void Update() override {
        remaining -= Time::unscaledDeltaTime();
        if (remaining > 0 || _done) return;
        _done = true;
        // The callback is moved out first, so it no longer depends on the component once Destroy
        // has been asked for.
        auto done = std::move(onFinished);
        onFinished = nullptr;
        Engine::Destroy(gameObject());
        if (done) done();
    }
    void OnDestroy() override { --g_playing; }

private:
    bool _done = false;
};

}  // namespace

void FullScreenMovie::Play(const std::string& path, std::function<void()> onFinished) {
    g_lastPath = path;
    auto go = GameObject::Create("FullScreenMovie");
    DontDestroyOnLoad(go);
    auto p = go->AddComponent<MoviePlayback>();
    p->onFinished = std::move(onFinished);
    // Read once here, so a later set_duration leaves this movie alone.
    p->remaining = g_duration;
    ++g_playing;
}

int FullScreenMovie::playingCount() {
    return g_playing;
}
const std::string& FullScreenMovie::lastPath() {
    return g_lastPath;
}
double FullScreenMovie::duration() {
    return g_duration;
}
void FullScreenMovie::set_duration(double seconds) {
    // Negative, infinite and NaN durations become 0, which ends the movie at its first Update.
    g_duration = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
}

}  // namespace Engine
