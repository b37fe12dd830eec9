// The Lua face of the util folder.
#include <lua.hpp>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/lua/LuaAny.h"
#include "engine/lua/LuaClass.h"
#include "util/DataIO.h"
#include "util/Debugger.h"
#include "util/Filter.h"
#include "util/UnBindInEditor.h"
#include "util/Util.h"

namespace {

using Kiv::Util;

// The bit helpers take any integral number and keep its low 32 bits, as the bit library of
// the scripts' interpreter does, so that 0xFFFFFFFF reads as -1 instead of failing.
int32_t LowBits(double v) {
    if (!std::isfinite(v)) throw std::invalid_argument("bit operation on a non-finite number");
    double m = std::fmod(std::trunc(v), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return int32_t(uint32_t(m));
}

// Util.CombinePath({"a", "b"}) or Util.CombinePath("a", "b").
int CombinePath(lua_State* L) {
    std::vector<std::string> parts;
    if (lua_istable(L, 1)) {
        parts = Engine::LuaStack<std::vector<std::string>>::Get(L, 1);
    } else {
        for (int i = 1; i <= lua_gettop(L); ++i)
            parts.push_back(Engine::LuaStack<std::string>::Get(L, i));
    }
    std::string joined = Util::CombinePath(parts);
    lua_pushlstring(L, joined.data(), joined.size());
    return 1;
}

// Util.GetEnum(EnumTable, "Name", hasDefault): the member's number, or nil.
int GetEnum(lua_State* L) {
    if (lua_istable(L, 1) && lua_type(L, 2) == LUA_TSTRING) {
        lua_pushvalue(L, 2);
        lua_rawget(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER) return 1;
    }
    lua_pushnil(L);
    return 1;
}

// Util.IsNull(x): only nil is null; a handle to a destroyed object is not.
int IsNull(lua_State* L) {
    lua_pushboolean(L, lua_isnoneornil(L, 1));
    return 1;
}

}  // namespace

namespace Kiv {

namespace {

using Engine::LuaStack;

// The text of any Lua value as tostring gives it; nil is "Null".
std::string LuaText(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return "Null";
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, idx);
    lua_call(L, 1, 1);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string out = s ? std::string(s, n) : std::string();
    lua_pop(L, 1);
    return out;
}

// A Lua caller's stack text is its Lua traceback.
std::string LuaStackText(lua_State* L) {
    luaL_traceback(L, L, nullptr, 1);
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

// Debugger.Log(object) / Debugger.Log(format, args...): the format applies only with arguments.
std::string MessageFrom(lua_State* L, int first) {
    int top = lua_gettop(L);
    if (top <= first) return LuaText(L, first);
    std::vector<FormatArg> args;
    for (int i = first + 1; i <= top; ++i) {
        switch (lua_type(L, i)) {
            case LUA_TNUMBER:
                args.emplace_back(double(lua_tonumber(L, i)));
                break;
            case LUA_TBOOLEAN:
                args.emplace_back(lua_toboolean(L, i) != 0);
                break;
            default:
                args.emplace_back(LuaText(L, i));
                break;
        }
    }
    return FormatComposite(LuaText(L, first), args);
}

template <LogLevel L>
int LogFromLua(lua_State* s) {
    Debugger::Message(L, MessageFrom(s, 1), LuaStackText(s));
    return 0;
}

void BindLoggingAndDataStore(Engine::LuaState& lua) {
    Engine::LuaClass<Debugger>(lua, "Debugger")
        .StaticProperty(
            "useLog", [] { return Debugger::useLog.load(); },
            [](bool on) { Debugger::useLog = on; })
        .StaticProperty(
            "level", [] { return int(Debugger::level.load()); },
            [](int mask) { Debugger::level = LogLevel(mask); })
        .StaticProperty("projectFolder", &Debugger::projectFolder, &Debugger::set_projectFolder)
        .StaticProperty("debuggers",
                        [] {
                            // The sinks by type name; the sinks themselves stay on the C++ side.
                            std::vector<std::string> names;
                            for (const auto& d : Debugger::debuggers())
                                names.push_back(Engine::TypeRegistry::NameFromCpp(typeid(*d)));
                            return names;
                        })
        .StaticMethod("Message",
                      [](int level, const std::string& message, const std::string& stack) {
                          Debugger::Message(LogLevel(level), message, stack);
                      })
        .StaticMethod(
            "MessageException",
            [](const std::string& message) { Debugger::LogException(message, std::string()); })
        .StaticRawMethod("LogTrace", &LogFromLua<LogLevel::Trace>)
        .StaticRawMethod("Log", &LogFromLua<LogLevel::Log>)
        .StaticRawMethod("LogInfo", &LogFromLua<LogLevel::Info>)
        .StaticRawMethod("LogWarning", &LogFromLua<LogLevel::Warning>)
        .StaticRawMethod("LogError", &LogFromLua<LogLevel::Error>)
        .StaticRawMethod("Assert",
                         [](lua_State* L) {
                             if (!lua_toboolean(L, 1))
                                 Debugger::Message(LogLevel::Assert, MessageFrom(L, 2),
                                                   LuaStackText(L));
                             return 0;
                         })
        .StaticRawMethod("LogException",
                         [](lua_State* L) {
                             if (lua_isnoneornil(L, 1)) return 0;  // no exception: nothing
                             std::string stack =
                                 lua_gettop(L) >= 2 ? LuaText(L, 2) : LuaStackText(L);
                             Debugger::LogException(LuaText(L, 1), stack);
                             return 0;
                         })
        .StaticMethod("GetStackTrace", &Debugger::GetStackTrace);
    Engine::LuaEnum<LogLevel>(lua, "LogLevel",
                              {{"Off", LogLevel::Off},
                               {"Trace", LogLevel::Trace},
                               {"Log", LogLevel::Log},
                               {"Info", LogLevel::Info},
                               {"Warning", LogLevel::Warning},
                               {"Error", LogLevel::Error},
                               {"Assert", LogLevel::Assert},
                               {"Exception", LogLevel::Exception},
                               {"AllOfLog", LogLevel::AllOfLog},
                               {"AllOfError", LogLevel::AllOfError},
                               {"All", LogLevel::All}});

    Engine::LuaClass<DataIO>(lua, "DataIO")
        .Constructor<>()
        .StaticMethod("GetFilePath", [](const std::string& n) { return DataIO::GetFilePath(n); })
        .StaticMethod("Load", [](const std::string& n) { return DataIO::Load(n); })
        .StaticMethod(
            "Save",
            [](const std::string& n, const std::string& text, std::optional<bool> append) {
                DataIO::Save(n, text, append.value_or(false));
            })
        .StaticMethod("IsFileExist", [](const std::string& n) { return DataIO::IsFileExist(n); })
        .StaticMethod("IsDirectoryExist",
                      [](const std::string& n) { return DataIO::IsDirectoryExist(n); })
        .StaticMethod("GetAllFilesNameInDir",
                      [](const std::string& n) { return DataIO::GetAllFilesNameInDir(n); })
        .StaticMethod("CreateDirectory", [](const std::string& n) { DataIO::CreateDirectory(n); })
        .StaticMethod("DelAllFoldersAndFiles",
                      [](const std::string& n) { DataIO::DelAllFoldersAndFiles(n); })
        .StaticMethod("DeleteFile", [](const std::string& n) { DataIO::DeleteFile(n); })
        .StaticMethod("DeleteDirectory", [](const std::string& n) { DataIO::DeleteDirectory(n); });
}

}  // namespace

void BindUtilLogging(Engine::LuaState& lua) {
    BindLoggingAndDataStore(lua);
}

}  // namespace Kiv

KIV_LUA_BINDINGS(util) {
    // Components templates may name; registered with the bindings, which every program links.
    Kiv::UnBindInEditor::RegisterType();
    Kiv::BindUtilLogging(lua);
    using Engine::LuaClass;

    LuaClass<Util>(lua, "Util")
        .Constructor<>()
        // conversions and numbers
        .StaticMethod("ConvertFloatToInt", &Util::ConvertFloatToInt)
        .StaticMethod("ToHex", [](double n) { return Util::ToHex(LowBits(n)); })
        .StaticMethod("BitLshift",
                      [](double n, double c) { return Util::BitLshift(LowBits(n), LowBits(c)); })
        .StaticMethod("BitRshift",
                      [](double n, double c) { return Util::BitRshift(LowBits(n), LowBits(c)); })
        .StaticMethod("Inv", [](double n) { return Util::Inv(LowBits(n)); })
        .StaticMethod("BitAnd",
                      [](double l, double r) { return Util::BitAnd(LowBits(l), LowBits(r)); })
        .StaticMethod("BitOr",
                      [](double l, double r) { return Util::BitOr(LowBits(l), LowBits(r)); })
        .StaticMethod("BitXor",
                      [](double l, double r) { return Util::BitXor(LowBits(l), LowBits(r)); })
        .StaticMethod("ByteToNumber", [](std::string_view b) { return Util::ByteToNumber(b); })
        .StaticMethod("NumberToByte", &Util::NumberToByte)
        .StaticMethod("Random", [](int32_t min, int32_t max) { return Util::Random(min, max); })
        .StaticMethod("Random", [](float min, float max) { return Util::Random(min, max); })
        .StaticRawMethod("IsNull", IsNull)
        .StaticRawMethod("GetEnum", GetEnum)
        // strings
        .StaticMethod("ReverseString", [](std::string_view s) { return Util::ReverseString(s); })
        .StaticMethod("GetNameId",
                      [](std::string_view s, bool isLast) { return Util::GetNameId(s, isLast); })
        .StaticMethod("TrimChineseSpace",
                      [](std::string_view s) { return Util::TrimChineseSpace(s); })
        // times and sizes
        .StaticMethod("NewUrlSuffix", &Util::NewUrlSuffix)
        .StaticMethod("GetLogDateStr", &Util::GetLogDateStr)
        .StaticMethod("GetShowUnitByBytes",
                      [](float bytes, std::optional<std::string> format) {
                          return Util::GetShowUnitByBytes(bytes, format);
                      })
        // hashing, encoding, compression
        .StaticMethod("md5", [](std::string_view bytes) { return Util::md5(bytes); })
        .StaticMethod("GetLuaFileMd5", &Util::GetLuaFileMd5)
        .StaticMethod("Encode", [](std::string_view s) { return Util::Encode(s); })
        .StaticMethod("Decode", [](std::string_view s) { return Util::Decode(s); })
        .StaticMethod("CompressStrToBytes",
                      [](std::string_view s) { return Util::CompressStrToBytes(s); })
        .StaticMethod("DecompressBytesToStr",
                      [](std::string_view s) { return Util::DecompressBytesToStr(s); })
        // the word filter
        .StaticMethod("FilterAddPattern", &Util::FilterAddPattern)
        .StaticMethod("FilterAddChatPattern", &Util::FilterAddChatPattern)
        .StaticMethod("FilterClearPattern", &Util::FilterClearPattern)
        .StaticMethod("FilterString", &Util::FilterString)
        .StaticMethod("FilterChatString", &Util::FilterChatString)
        .StaticMethod("IsValidString", &Util::IsValidString)
        .StaticMethod("IsValidChatString", &Util::IsValidChatString)
        // paths and URLs
        .StaticRawMethod("CombinePath", CombinePath)
        .StaticMethod("GetRelativePath", &Util::GetRelativePath)
        .StaticMethod("GetAbstractPath", &Util::GetAbstractPath)
        .StaticMethod("GetRemoteRootUrl", &Util::GetRemoteRootUrl)
        .StaticMethod("IsI18nAssetBundle",
                      [](std::string_view n) { return Util::IsI18nAssetBundle(n); })
        .StaticMethod("IsI18nUsedAssetBundle",
                      [](std::string_view n) { return Util::IsI18nUsedAssetBundle(n); })
        // files and folders
        .StaticMethod("ReadAllTextFromFile", &Util::ReadAllTextFromFile)
        .StaticMethod("WriteAllBytesFromFile",
                      [](const std::string& path, std::string_view bytes) {
                          Util::WriteAllBytesFromFile(path, bytes);
                      })
        .StaticMethod("IsFileExist", &Util::IsFileExist)
        .StaticMethod("IsDirectoryExist", &Util::IsDirectoryExist)
        .StaticMethod("GetFolderFiles",
                      [](const std::string& folder, const std::string& namePart,
                         std::optional<std::string> ignored) {
                          return Util::GetFolderFiles(folder, namePart, ignored);
                      })
        .StaticMethod("LoadSingleAssetBundle", &Util::LoadSingleAssetBundle)
        // application, build and device
        .StaticMethod("GetVersion", &Util::GetVersion)
        .StaticField("pingValue", &Util::pingValue)
        .StaticProperty("fpsValue", &Util::fpsValue)
        .StaticMethod("NetAvailable", &Util::NetAvailable)
        .StaticMethod("IsWifi", &Util::IsWifi)
        .StaticMethod("DeviceModel", &Util::DeviceModel)
        .StaticProperty("deviceUniqueIdentifier", &Util::deviceUniqueIdentifier)
        .StaticMethod("GetGraphicsDeviceName", &Util::GetGraphicsDeviceName)
        .StaticMethod("GetDeviceModelKey", &Util::GetDeviceModelKey)
        .StaticMethod("IsNotSupportStencil", &Util::IsNotSupportStencil)
        .StaticMethod("CheckAndorid64bBit", &Util::CheckAndorid64bBit)
        .StaticMethod("Check64bBit", &Util::Check64bBit)
        .StaticMethod("IsIphoneX", &Util::IsIphoneX)
        .StaticMethod("IsWidthResolution", &Util::IsWidthResolution)
        .StaticMethod("IsFixFullWidth", &Util::IsFixFullWidth)
        .StaticMethod("GetLocalIPAddress", &Util::GetLocalIPAddress)
        .StaticMethod("GetNetworkIpAddress", &Util::GetNetworkIpAddress)
        .StaticMethod("GetIsSplitPackage", &Util::GetIsSplitPackage)
        .StaticProperty("useAssetBundle", &Util::useAssetBundle)
        .StaticMethod("IsDebugMode", &Util::IsDebugMode)
        .StaticMethod("SetLoadingAssetAsync", &Util::SetLoadingAssetAsync)
        .StaticMethod("TempDebug", &Util::TempDebug)
        .StaticMethod("IsInternal", &Util::IsInternal)
        .StaticMethod("SdkName", &Util::SdkName)
        .StaticMethod("GetRemotePatchVersion", &Util::GetRemotePatchVersion)
        .StaticMethod("GetGameServer", &Util::GetGameServer)
        .StaticMethod("GetPayServer", &Util::GetPayServer)
        .StaticMethod("GetSDK", &Util::GetSDK)
        .StaticMethod("NeedUpdateApp", [] { return Util::NeedUpdateApp(); })
        .StaticMethod("LuaGC", &Util::LuaGC)
        .StaticMethod("ClearMemory", &Util::ClearMemory)
        .StaticMethod("DumpAssets", &Util::DumpAssets)
        .StaticMethod("EnableDebug", &Util::EnableDebug)
        .StaticMethod("EnableLog", &Util::EnableLog)
        .StaticMethod("IsForGAUGE", &Util::IsForGAUGE)
        .StaticMethod("ApplicationQuit", &Util::ApplicationQuit)
        .StaticMethod("LaunchAppDetail", &Util::LaunchAppDetail)
        .StaticMethod(
            "ReloadGame",
            [](std::optional<std::string> scene) { Util::ReloadGame(scene.value_or("")); })
        .StaticMethod("GetOpenUDID", &Util::GetOpenUDID)
        .StaticMethod("CopyTextToClipboard", &Util::CopyTextToClipboard)
        .StaticMethod("IsAppInstalled", &Util::IsAppInstalled)
        .StaticMethod("Vibrate", &Util::Vibrate)
        .StaticMethod("SetDebugDrawDirty", &Util::SetDebugDrawDirty)
        .StaticMethod("CleanTouchTipsInfo", &Util::CleanTouchTipsInfo)
        .StaticMethod("GetTouchTipsInfo", &Util::GetTouchTipsInfo);
}
