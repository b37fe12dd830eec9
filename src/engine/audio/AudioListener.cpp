/*
 * Keeps the volume and the pause flag in file-level variables, so they belong to no listener
 * instance and outlast a destroyed one until Reset or a setter changes them.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
float g_volume = 1;
bool g_pause = false;
const bool kRegistered = [] {
    TypeRegistry::Get().Register<AudioListener, Behaviour>("Engine.AudioListener");
    return true;
}();
}  // namespace

float AudioListener::volume() {
    (void)kRegistered;
    return g_volume;
}
void AudioListener::set_volume(float value) {
    // NaN is tested first because clamp would hand it back unchanged. It becomes 0, while 1.5
    // becomes 1.
    g_volume = std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
}
bool AudioListener::pause() {
    return g_pause;
}
void AudioListener::set_pause(bool value) {
    g_pause = value;
}
void AudioListener::Reset() {
    g_volume = 1;
    g_pause = false;
}

}  // namespace Engine
