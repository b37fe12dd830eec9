#pragma once
// The pictures the login and splash screens read from the package's streaming files.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class Image;
}

namespace Kiv {

// Reads streaming file tesk_res/`file` into `into` as a centred sprite of the whole texture.
// On failure `fail` gets the reason, empty when the data was no picture; each screen logs its own.
Engine::Routine LoadStreamingPicture(std::string file, Engine::WeakRef<Engine::Image> into,
                                     std::function<void(const std::string& error)> fail);

}  // namespace Kiv
