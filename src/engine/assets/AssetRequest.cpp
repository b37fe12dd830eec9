#include "engine/assets/AssetRequest.h"

#include <utility>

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
    return counter() ? counter()() : 0;
}

AssetRequest::AssetRequest(int delayFrames)
    : _readyFrame(CurrentFrame() + (delayFrames > 0 ? delayFrames : 0)) {}

bool AssetRequest::isDone() {
    if (!_done && CurrentFrame() >= _readyFrame) {
        _done = true;
        Complete();
    }
    return _done;
}

}  // namespace Engine
