// Util: video.
#include "engine/core/Value.h"
#include "util/Util.h"

namespace Kiv {

void Util::PlayMovie(const std::string& videoPath, VoidDelegateXArgs callback) {
    if (const auto& play = host().playMovie) {
        play(videoPath, std::move(callback));
    } else if (callback) {
        callback({});
    }
}

}  // namespace Kiv
