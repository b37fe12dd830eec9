// The Lua face of the update folder: the split-group downloader and the update's progress.
#include "engine/lua/LuaClass.h"
#include "update/AssetDownloadMgr.h"
#include "update/UpdateInfo.h"

namespace {
// The comma expression calls RegisterType during static initialisation and then yields true, so
// the constant exists only to make that call happen.
const bool g_registered = (Kiv::AssetDownloadMgr::RegisterType(), true);
}

KIV_LUA_BINDINGS(update) {
    using Engine::LuaClass;
    using Kiv::AssetDownloadMgr;
    (void)g_registered;
    // The quoted names are what scripts look up, so renaming one here breaks Lua code even though
    // the C++ still compiles.
    LuaClass<AssetDownloadMgr>(lua, "Kiv.AssetDownloadMgr")
        .Base<Engine::Behaviour>()
        .Method("StartDownload", &AssetDownloadMgr::StartDownload)
        .Method("RestartDownload", &AssetDownloadMgr::RestartDownload)
        .Method("PauseDownload", &AssetDownloadMgr::PauseDownload)
        .Property("isDone", &AssetDownloadMgr::isDone);
    // The pairs are written by hand: a new UpdateError value stays unknown to Lua until it is
    // added here, and UpdateErrorName keeps its own separate list.
    Engine::LuaEnum<Kiv::UpdateError>(
        lua, "UpdateError",
        {{"None", Kiv::UpdateError::None},
         {"Md5Error", Kiv::UpdateError::Md5Error},
         {"FileNotFound", Kiv::UpdateError::FileNotFound},
         {"Timeout", Kiv::UpdateError::Timeout},
         {"CustomTimeout", Kiv::UpdateError::CustomTimeout},
         {"ConnectFailure", Kiv::UpdateError::ConnectFailure},
         {"KeepAliveFailure", Kiv::UpdateError::KeepAliveFailure},
         {"UnknownError", Kiv::UpdateError::UnknownError},
         {"RangeNotSatisfiable", Kiv::UpdateError::RangeNotSatisfiable},
         {"DiskNotEnough", Kiv::UpdateError::DiskNotEnough}});
}
