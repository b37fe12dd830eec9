/*
 * Decides when a request's work runs: the first poll of isDone on or after the ready frame does
 * the work and then completes the operation.
 */
#include "engine/assets/AssetRequest.h"

#include <utility>

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
std::function<int64_t()>& counter() {
    static std::function<int64_t()> c;
    return c;
}
}  // namespace

void AssetRequest::SetFrameCounter(std::function<int64_t()> c) {
    counter() = std::move(c);
}

int64_t AssetRequest::CurrentFrame() {
    return counter() ? counter()() : Runtime::Current().frameCount();
}

// A negative delay counts as zero. Made in frame 10 with a delay of 2, the request is ready from
// frame 12.
AssetRequest::AssetRequest(int delayFrames)
    : _readyFrame(CurrentFrame() + (delayFrames > 0 ? delayFrames : 0)) {}

bool AssetRequest::isDone() const {
    if (!AsyncOperation::isDone() && CurrentFrame() >= _readyFrame) {
        // Polling is what moves a request on; the object itself stays logically const.
        auto* self = const_cast<AssetRequest*>(this);
        self->Finish();
        self->Complete();
    }
    return AsyncOperation::isDone();
}

}  // namespace Engine
