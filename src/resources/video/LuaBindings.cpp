// The Lua face of video: the opening-video panel, in-screen videos, the end event and the
// full-screen movie.
#include <lua.hpp>

#include "engine/lua/LuaClass.h"
#include "resources/video/CgVideoManager.h"
#include "resources/video/MovieUtil.h"
#include "resources/video/PlayVideoManager.h"
#include "resources/video/UIVideoEvent.h"

// Exposes the video types to Lua almost entirely through member pointers, so scripts get the
// native behaviour unchanged.
KIV_LUA_BINDINGS(resources_video) {
    using Engine::LuaClass;
    using Kiv::CgVideoManager;
    using Kiv::PlayVideoManager;
    using Kiv::UIVideoEvent;
    // The two calls also register UIVideoEvent and the video player type, and their guards make
    // repeated calls harmless.
    CgVideoManager::RegisterType();
    PlayVideoManager::RegisterType();

    // isDone is meant to be polled: a script starts the panel with Play, waits for the flag, then
    // calls Stop to bring the cameras back.
    LuaClass<CgVideoManager>(lua, "Kiv.CgVideoManager")
        .Base<Engine::Behaviour>()
        .Method("Play", &CgVideoManager::Play)
        .Method("Stop", &CgVideoManager::Stop)
        .Property("isDone", &CgVideoManager::isDone);
    LuaClass<PlayVideoManager>(lua, "Kiv.PlayVideoManager")
        .Base<Engine::Behaviour>()
        .Method("PlayVideo", &PlayVideoManager::PlayVideo)
        .Method("StopVideo", &PlayVideoManager::StopVideo);
    // The callback is a property, so a script can assign it at any time; it is read afresh
    // whenever the loop point is reached.
    LuaClass<UIVideoEvent>(lua, "Kiv.UIVideoEvent")
        .Base<Engine::Behaviour>()
        .Property("onEndReached", &UIVideoEvent::onEndReached);
    LuaClass<Kiv::MovieUtil>(lua, "Kiv.MovieUtil")
        .StaticMethod("PlayMovie", &Kiv::MovieUtil::PlayMovie);
}
