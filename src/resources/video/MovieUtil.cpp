#include "resources/video/MovieUtil.h"

#include "engine/video/FullScreenMovie.h"
#include "util/UtilHost.h"

namespace Kiv {

void MovieUtil::PlayMovie(const std::string& videoPath, Util::VoidDelegateXArgs callback) {
    Engine::FullScreenMovie::Play(videoPath, [callback = std::move(callback)] {
        if (callback) callback({});
    });
}

namespace {
// Util.PlayMovie reaches the movie player through Util's host.
const bool g_utilLinked = [] {
    Util::host().playMovie = &MovieUtil::PlayMovie;
    return true;
}();
}  // namespace

}  // namespace Kiv
