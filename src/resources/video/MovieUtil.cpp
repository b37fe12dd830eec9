#include "resources/video/MovieUtil.h"

#include "engine/video/FullScreenMovie.h"

namespace Kiv {

void MovieUtil::PlayMovie(const std::string& videoPath, Util::VoidDelegateXArgs callback) {
    Engine::FullScreenMovie::Play(videoPath, [callback = std::move(callback)] {
        if (callback) callback({});
    });
}

}  // namespace Kiv
