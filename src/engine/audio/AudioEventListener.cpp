/*
 * Registers the listener component with the type registry during static initialisation; the done
 * flag turns later calls into no-ops.
 */
#include "engine/audio/AudioEventListener.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = (AudioEventListener::RegisterType(), true);
}

void AudioEventListener::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get().Register<AudioEventListener, Behaviour>("Engine.AudioEventListener");
    (void)kRegistered;
}

}  // namespace Engine
