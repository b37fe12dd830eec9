// The Lua face of the engine's video player and the full-screen movie.
#include <lua.hpp>

#include "engine/lua/LuaClass.h"
#include "engine/video/FullScreenMovie.h"
#include "engine/video/VideoPlayer.h"

// Registers VideoPlayer for scripts as a class derived from Behaviour. Public fields are bound
// directly, while the state flags and length go through their getters. A script that assigns time
// goes through set_time, so its value is clamped to the clip just as it is for C++ callers.
KIV_LUA_BINDINGS(engine_video) {
    using namespace Engine;
    LuaClass<VideoPlayer>(lua, "Engine.VideoPlayer")
        .Base<Behaviour>()
        .Property("clip", &VideoPlayer::clip)
        .Property("targetTexture", &VideoPlayer::targetTexture)
        .Property("isLooping", &VideoPlayer::isLooping)
        .Property("playOnAwake", &VideoPlayer::playOnAwake)
        .Property("isPrepared", &VideoPlayer::isPrepared)
        .Property("isPlaying", &VideoPlayer::isPlaying)
        .Property("isPaused", &VideoPlayer::isPaused)
        .Property("length", &VideoPlayer::length)
        .Property("time", &VideoPlayer::time, &VideoPlayer::set_time)
        .Method("Prepare", &VideoPlayer::Prepare)
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop);
}
