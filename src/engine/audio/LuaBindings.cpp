// The Lua face of the engine's sound: sources, the listener's global volume, and the
// middleware's emitters and banks.
#include <lua.hpp>

#include "engine/audio/AudioEmitter.h"
#include "engine/audio/AudioEventListener.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMiddleware.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/LuaClass.h"

KIV_LUA_BINDINGS(engine_audio) {
    using namespace Engine;
    // The fields are bound directly, so assigning clip while playing neither rewinds nor stops;
    // the next Update simply measures the position against the new clip. isPlaying is given a
    // getter alone. Assigning time goes through set_time, which clamps to the current clip, so set
    // the clip first.
    LuaClass<AudioSource>(lua, "Engine.AudioSource")
        .Base<Behaviour>()
        .Property("clip", &AudioSource::clip)
        .Property("volume", &AudioSource::volume)
        .Property("pitch", &AudioSource::pitch)
        .Property("loop", &AudioSource::loop)
        .Property("mute", &AudioSource::mute)
        .Property("playOnAwake", &AudioSource::playOnAwake)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Property("time", &AudioSource::time, &AudioSource::set_time)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
    // Both are static, so a script that changes them changes them for the whole process. A volume
    // set to 2 reads back as 1.
    LuaClass<AudioListener>(lua, "Engine.AudioListener")
        .Base<Behaviour>()
        .StaticProperty("volume", &AudioListener::volume, &AudioListener::set_volume)
        .StaticProperty("pause", &AudioListener::pause, &AudioListener::set_pause);
    // A new eventPath takes effect at the next Play, which is when the path is looked up; an event
    // already playing goes on with the loop and length it started with.
    LuaClass<AudioEmitter>(lua, "Engine.AudioEmitter")
        .Base<Behaviour>()
        .Property("eventPath", &AudioEmitter::eventPath)
        .Method("Play", &AudioEmitter::Play)
        .Method("Stop", &AudioEmitter::Stop)
        .Method("IsPlaying", &AudioEmitter::IsPlaying);
    LuaClass<AudioEventListener>(lua, "Engine.AudioEventListener").Base<Behaviour>();
}
