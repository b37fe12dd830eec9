#pragma once
// Plays a movie file with the platform's full-screen movie player.
#include <string>

#include "engine/core/Value.h"
#include "util/Util.h"

namespace Kiv {

class MovieUtil {
public:
    // The callback runs with no arguments once the movie is over.
    static void PlayMovie(const std::string& videoPath, Util::VoidDelegateXArgs callback);
};

}  // namespace Kiv
