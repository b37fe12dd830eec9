#pragma once
// Base of the asynchronous bundle and asset requests. A request completes when it is polled in a
// frame at least `delay` frames after the one it was made in, so callers that poll once per frame
// see it finish no earlier than the next frame (the work itself is done on completion, on the
// main thread, which keeps runs deterministic).
#include <cstdint>
#include <functional>

namespace Engine {

class AssetRequest {
public:
    virtual ~AssetRequest() = default;
    AssetRequest(const AssetRequest&) = delete;
    AssetRequest& operator=(const AssetRequest&) = delete;

    // Polls the request; true once it has completed.
    bool isDone();
    float progress() { return isDone() ? 1.f : 0.f; }

    // The frame counter requests measure their delay with (the engine's frame count).
    static void SetFrameCounter(std::function<int64_t()> counter);
    static int64_t CurrentFrame();

protected:
    explicit AssetRequest(int delayFrames);
    virtual void Complete() = 0;

private:
    int64_t _readyFrame;
    bool _done = false;
};

}  // namespace Engine
