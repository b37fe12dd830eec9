#pragma once
// Base of the asynchronous bundle and asset requests. A request completes when it is polled in a
// frame at least `delay` frames after the one it was made in, so callers that poll once per frame
// (routines co_await it) see it finish no earlier than the next frame. The work itself is done on
// completion, on the main thread, which keeps runs deterministic.
#include <cstdint>
#include <functional>

#include "engine/core/AsyncOperation.h"

namespace Engine {

class AssetRequest : public AsyncOperation {
public:
    // Polls the request; true once it has completed.
    bool isDone() const override;
    float progress() const override { return isDone() ? 1.f : 0.f; }

    // The frame counter requests measure their delay with; by default the engine's frame count.
    static void SetFrameCounter(std::function<int64_t()> counter);
    static int64_t CurrentFrame();

protected:
    explicit AssetRequest(int delayFrames);
    // Does the request's work, once.
    virtual void Finish() = 0;

private:
    int64_t _readyFrame;
};

}  // namespace Engine
