#pragma once
// The client's name for the engine's assertion failure, so the client's own assertions and the
// engine's checks are caught as one type.
#include "engine/core/AssertionException.h"

namespace Kiv {

using AssertionError = Engine::AssertionException;

}  // namespace Kiv
