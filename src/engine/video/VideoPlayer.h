#pragma once
// Plays a video clip into a texture (or the camera planes). Nothing is decoded: preparation takes
// prepareDelay seconds, playback advances with the unscaled frame time, and at the clip's end the
// loop-point event fires (at every pass of a looping clip). All of it advances in Update.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EventList.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/VideoClip.h"
#include "engine/core/Behaviour.h"

namespace Engine {

enum class VideoSource { VideoClip, Url };
enum class VideoRenderMode {
    CameraFarPlane,
    CameraNearPlane,
    RenderTexture,
    MaterialOverride,
    APIOnly
};

class VideoPlayer : public Behaviour {
public:
    using Handler = std::function<void(VideoPlayer&)>;

    VideoSource source = VideoSource::VideoClip;
    VideoRenderMode renderMode = VideoRenderMode::CameraFarPlane;
    std::shared_ptr<VideoClip> clip;
    std::string url;  // kept; nothing here opens a URL, so that source never prepares
    std::shared_ptr<Texture2D> targetTexture;
    bool playOnAwake = true;
    bool isLooping = false;
    // Seconds a preparation takes; below 0: defaultPrepareDelay.
    double prepareDelay = -1;

    // Starts preparing (a delay of 0 prepares at once). Without a clip nothing prepares.
    void Prepare();
    // Prepares first when needed; resumes a paused player where it stopped.
    void Play();
    void Pause();
    // Stops, goes back to 0 and drops the preparation.
    void Stop();

    bool isPrepared() const { return _prepared; }
    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _paused; }
    double time() const { return _time; }
    void set_time(double seconds);
    double length() const { return clip ? clip->length : 0.0; }

    // Handlers by id, called in the order added; one removed during a report is not called, one
    // that throws is logged and the rest still run.
    int AddLoopPointReached(Handler handler);
    void RemoveLoopPointReached(int id);
    int AddPrepareCompleted(Handler handler);
    void RemovePrepareCompleted(int id);

    static double defaultPrepareDelay();
    static void set_defaultPrepareDelay(double seconds);

    static void RegisterType();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    using Handlers = EventList<VideoPlayer&>;
    static Handlers::Handler SkipOnceDestroyed(Handler handler);
    void Fire(Handlers& handlers);
    void FinishPrepare();

    Handlers _loopPointReached;
    Handlers _prepareCompleted;
    bool _preparing = false;
    bool _prepared = false;
    bool _playWhenPrepared = false;
    bool _playing = false;
    bool _paused = false;
    double _prepareElapsed = 0;
    double _time = 0;
};

}  // namespace Engine
