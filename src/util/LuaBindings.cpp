// The Lua face of the util folder.
#include <lua.hpp>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/VideoClip.h"
#include "engine/core/LuaComponentType.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/lua/LuaAny.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaValue.h"
#include "util/CompTracker.h"
#include "util/DataIO.h"
#include "util/Debugger.h"
#include "util/Filter.h"
#include "util/ProfileSample.h"
#include "util/TransformUtil.h"
#include "util/UnBindInEditor.h"
#include "util/Util.h"

namespace {

using Kiv::Util;

// The bit helpers take any integral number and keep its low 32 bits, as the bit library of
// the scripts' interpreter does, so that 0xFFFFFFFF reads as -1 instead of failing.
int32_t LowBits(double v) {
    // NaN and infinity have no low bits: fmod would give NaN for both, and converting that to an
    // integer is undefined. They are turned away before the arithmetic starts.
    if (!std::isfinite(v)) throw std::invalid_argument("bit operation on a non-finite number");
    // The fraction goes first, toward zero; the remainder by 2^32 then keeps the sign of the input
    // and stays below 2^32 in size: 4294967297.5 becomes 1.
    double m = std::fmod(std::trunc(v), 4294967296.0);
    // Moves a negative remainder into the unsigned range, which gives its two's-complement
    // pattern: -1 becomes 4294967295.
    if (m < 0) m += 4294967296.0;
    // The value now fits uint32_t, so the first cast is exact; going straight to int32_t would be
    // undefined from 2147483648 up. The second cast reads the top bit as the sign: 2147483648
    // comes out as -2147483648.
    return int32_t(uint32_t(m));
}

// Util.CombinePath({"a", "b"}) or Util.CombinePath("a", "b").
int CombinePath(lua_State* L) {
    std::vector<std::string> parts;
    // The first argument alone decides the form, and arguments after a table are not read. With no
    // arguments the list stays empty and goes to Util::CombinePath like that.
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
    // Asks for a table and a real string: lua_type, unlike lua_isstring, does not accept a number
    // as a name. Anything else yields nil instead of a Lua error. The third argument, hasDefault,
    // is not read.
    if (lua_istable(L, 1) && lua_type(L, 2) == LUA_TSTRING) {
        // lua_rawget replaces the key on the stack with the value found, so it works on a copy and
        // argument 2 stays in place. Being raw, it asks no metatable, so an __index on the enum
        // table cannot supply a member.
        lua_pushvalue(L, 2);
        lua_rawget(L, 1);
        // The number found is on top of the stack and is the result. A value of another type stays
        // beneath the nil pushed below; Lua takes only the topmost value, as one result is
        // returned.
        if (lua_type(L, -1) == LUA_TNUMBER) return 1;
    }
    lua_pushnil(L);
    return 1;
}

// Util.IsNull(x): only nil is null; a handle to a destroyed object is not.
int IsNull(lua_State* L) {
    // A call without an argument counts as nil; false, 0 and "" are not null.
    lua_pushboolean(L, lua_isnoneornil(L, 1));
    return 1;
}

}  // namespace

namespace Kiv {

namespace {

using Engine::LuaStack;

// The text of any Lua value as tostring gives it; nil is "Null".
std::string LuaText(lua_State* L, int idx) {
    // Tested first, because a missing argument has no stack slot for lua_pushvalue to copy. idx
    // must be a positive index: pushing tostring moves the top, so a negative one would then mean
    // another slot.
    if (lua_isnoneornil(L, idx)) return "Null";
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, idx);
    // Runs the script's global tostring, so a __tostring metamethod applies. The call is not
    // protected: an error raised in it passes on to the Lua caller.
    lua_call(L, 1, 1);
    size_t n = 0;
    // The length is read too, so zero bytes survive. s points into Lua's own string, so the copy
    // must be made before the pop. A result that is neither a string nor a number gives null and
    // ends as empty text.
    const char* s = lua_tolstring(L, -1, &n);
    std::string out = s ? std::string(s, n) : std::string();
    lua_pop(L, 1);
    return out;
}

// A Lua caller's stack text is its Lua traceback.
std::string LuaStackText(lua_State* L) {
    // Level 0 is the running C function; starting at level 1 leaves it out, so the trace begins
    // with the function that called it.
    luaL_traceback(L, L, nullptr, 1);
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

// Debugger.Log(object) / Debugger.Log(format, args...): the format applies only with arguments.
std::string MessageFrom(lua_State* L, int first) {
    int top = lua_gettop(L);
    // With nothing after the first argument the text is taken as it stands, so the braces in
    // Debugger.Log("{0}") are kept. A call with no arguments at all gives "Null".
    if (top <= first) return LuaText(L, first);
    std::vector<FormatArg> args;
    for (int i = first + 1; i <= top; ++i) {
        // Numbers and booleans keep their type for FormatComposite; other values are reduced to
        // text first. A nil among the arguments still fills its place: Debugger.Log("{0}: {1}",
        // "boss", nil) gives "boss: Null".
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

// The level is a template argument, so each level is a plain function of its own and has no
// captured state to carry.
template <LogLevel L>
int LogFromLua(lua_State* s) {
    // C++ leaves the order of the two helper calls open. Either order works because both restore
    // the stack: a traceback left behind would raise lua_gettop and be taken for one more format
    // argument. Both texts are built on each call, whatever the log settings are.
    Debugger::Message(L, MessageFrom(s, 1), LuaStackText(s));
    return 0;
}

// Binds three script names: Debugger, LogLevel and DataIO. Levels cross as plain integers, both in
// the Debugger.level property and in Debugger.Message, and are cast back to LogLevel as they come,
// so a script may pass a combined mask.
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
                            // typeid on the dereferenced pointer gives the sink's own class rather
                            // than its declared base, which is what makes the names differ. The
                            // list is built anew on each read, so changing it in Lua does not
                            // change the sinks.
                            for (const auto& d : Debugger::debuggers())
                                names.push_back(Engine::TypeRegistry::NameFromCpp(typeid(*d)));
                            return names;
                        })
        .StaticMethod("Message",
                      [](int level, const std::string& message, const std::string& stack) {
                          // Unlike the Log functions, this one takes the message as finished text,
                          // without format arguments, and the stack text from the caller, so no
                          // Lua traceback is added.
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
                             // Lua's own truth applies: nil, false and a missing argument fail,
                             // while 0 and "" pass. While the condition holds, neither the message
                             // nor the traceback is built. Format arguments start after the
                             // message, at index 3; Assert(false) alone logs "Null".
                             if (!lua_toboolean(L, 1))
                                 Debugger::Message(LogLevel::Assert, MessageFrom(L, 2),
                                                   LuaStackText(L));
                             return 0;
                         })
        .StaticRawMethod("LogException",
                         [](lua_State* L) {
                             if (lua_isnoneornil(L, 1)) return 0;  // no exception: nothing
                             // The argument count decides, not the value: an explicit nil as
                             // second argument makes the stack text "Null" instead of a traceback.
                             std::string stack =
                                 lua_gettop(L) >= 2 ? LuaText(L, 2) : LuaStackText(L);
                             Debugger::LogException(LuaText(L, 1), stack);
                             return 0;
                         })
        .StaticMethod("GetStackTrace", &Debugger::GetStackTrace);
    // Each name is tied to its enumerator and not to a written number, so the values cannot drift
    // from LogLevel. A new level needs an entry here before scripts can name it.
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

    // Save, CreateDirectory and the three deleting functions return nothing to Lua; a script that
    // wants to know the outcome can ask IsFileExist or IsDirectoryExist afterwards.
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

// The work sits in an unnamed namespace, which other files cannot link to. This function is the
// way in, and it lets a program bind logging and DataIO without the rest of Util.
void BindUtilLogging(Engine::LuaState& lua) {
    BindLoggingAndDataStore(lua);
}

}  // namespace Kiv

// Util is bound in three blocks under the same name, here, in util_scene and in util_tween. They
// depend on LuaClass adding to a class that is already there, so that a script finds the functions
// of all three in one table.
KIV_LUA_BINDINGS(util) {
    // Components templates may name; registered with the bindings, which every program links.
    Kiv::UnBindInEditor::RegisterType();
    Kiv::BindUtilLogging(lua);
    using Engine::LuaClass;

    // The bit functions take double and go through LowBits, since a Lua number above 2147483647
    // does not fit an int32_t parameter: BitAnd(0xFFFFFFFF, 255) reaches Util as -1 and 255. Shift
    // counts are folded the same way. Random is bound twice, for int32_t and for float, so the
    // arguments decide which one runs. A string_view parameter does not own its text, so Util must
    // not keep the view after the call.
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
                          // format is handed on even when it is unset, so the default lies with
                          // Util and not with the binding.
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
                          // A Lua string serves as the byte buffer. The view does not own the
                          // bytes, so the write has to be done with them before the call returns.
                          // The script gets no result.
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
        .StaticMethod("GetTouchTipsInfo", &Util::GetTouchTipsInfo)
        // video
        .StaticMethod("PlayMovie", &Util::PlayMovie);
}

namespace {

// The component-type argument of a Util or TransformUtil call (a class table or a name).
std::string TypeAt(lua_State* L, int idx) {
    // Both forms come back as one string, so the functions below handle a single kind of type
    // argument. A caller that must know which form the script used has to look at the Lua type
    // itself, as GetComponentInParent does.
    return Engine::LuaComponentTypeArg(L, idx);
}

// Lua is given a plain pointer, and this call passes on no share of ownership. A search that found
// nothing goes the same way, as a null pointer, so the callers return this result without a test
// of their own. The 1 is the number of Lua results.
int PushComponent(lua_State* L, const std::shared_ptr<Engine::Component>& c) {
    Engine::LuaStack<Engine::Component*>::Push(L, c.get());
    return 1;
}

Engine::GameObject* GameObjectAt(lua_State* L, int idx) {
    return Engine::LuaStack<Engine::GameObject*>::Get(L, idx).ptr;
}

// Reads the common base Object, the node type that TransformUtil's functions take, where
// GameObjectAt insists on a GameObject.
Engine::Object* NodeAt(lua_State* L, int idx) {
    return Engine::LuaStack<Engine::Object*>::Get(L, idx).ptr;
}

}  // namespace

// Binds the scene side of Util and then TransformUtil. The functions with a component type among
// their arguments are raw ones, because that type may be a table or a name and TypeAt has to
// resolve it from the stack; typed bindings are enough for the rest.
KIV_LUA_BINDINGS(util_scene) {
    using Engine::Camera;
    using Engine::GameObject;
    using Engine::RectTransform;
    using Engine::Transform;
    using Engine::Vector2;
    using Engine::Vector3;
    using Kiv::TransformUtil;
    using SV = const std::string&;

    // Child and Peer are bound twice, for a GameObject and for a Transform, so a script can pass
    // whichever it has. The lambdas pin down which C++ overload each one calls.
    Engine::LuaClass<Util>(lua, "Util")
        .StaticRawMethod("AddComponent",
                         [](lua_State* L) {
                             return PushComponent(
                                 L, Util::AddComponent(GameObjectAt(L, 1), TypeAt(L, 2)));
                         })
        .StaticRawMethod("CreateComponent",
                         [](lua_State* L) {
                             return PushComponent(
                                 L, Util::CreateComponent(GameObjectAt(L, 1), TypeAt(L, 2)));
                         })
        .StaticRawMethod("GetComponent",
                         [](lua_State* L) {
                             return PushComponent(
                                 L, Util::GetComponent(GameObjectAt(L, 1), TypeAt(L, 2)));
                         })
        .StaticRawMethod("GetComponentInChildren",
                         [](lua_State* L) {
                             return PushComponent(
                                 L, Util::GetComponentInChildren(GameObjectAt(L, 1), TypeAt(L, 2)));
                         })
        .StaticRawMethod("ClearComponents",
                         [](lua_State* L) {
                             Util::ClearComponents(GameObjectAt(L, 1), TypeAt(L, 2));
                             return 0;
                         })
        .StaticMethod("DestroyGameObject", [](GameObject* go) { Util::DestroyGameObject(go); })
        .StaticMethod("Child", [](GameObject* go, SV p) { return Util::Child(go, p); })
        .StaticMethod("Child", [](Transform* t, SV p) { return Util::Child(t, p); })
        .StaticMethod("Peer", [](GameObject* go, SV p) { return Util::Peer(go, p); })
        .StaticMethod("Peer", [](Transform* t, SV p) { return Util::Peer(t, p); })
        .StaticMethod("ChildRecursion",
                      [](GameObject* go, SV name) { return Util::ChildRecursion(go, name); })
        .StaticMethod("FindRecursivity",
                      [](Transform* t, SV name) { return Util::FindRecursivity(t, name); })
        .StaticMethod("SearchChildByName",
                      [](Transform* t, SV name) { return Util::SearchChildByName(t, name); })
        .StaticMethod("FindTransformByName",
                      [](Transform* t, SV name) { return Util::FindTransformByName(t, name); })
        .StaticMethod("ClearChild", [](Transform* t) { Util::ClearChild(t); })
        .StaticMethod("GetGameObjectAbsPath",
                      [](GameObject* go) { return Util::GetGameObjectAbsPath(go); })
        .StaticMethod("AttachEffect",
                      [](GameObject* obj, GameObject* effect, SV joint) {
                          return Util::AttachEffect(obj, effect, joint);
                      })
        .StaticMethod("IsNodeBottomQuad", [](Transform* t) { return Util::IsNodeBottomQuad(t); })
        .StaticMethod("SetObjectLayer",
                      [](GameObject* go, int layer) { Util::SetObjectLayer(go, layer); })
        .StaticMethod("GetAdjustPrefabName",
                      [](SV name) { return Util::GetAdjustPrefabName(name); })
        .StaticMethod("GetGuideInfoGameObject",
                      [](SV name) { return Util::GetGuideInfoGameObject(name).get(); })
        .StaticMethod("IsOverUI", &Util::IsOverUI)
        .StaticMethod("ScreenPointToLocalPointInRectangle",
                      [](RectTransform* rt, const Vector2& p, Camera* cam) {
                          return Util::ScreenPointToLocalPointInRectangle(rt, p, cam);
                      })
        .StaticMethod("ScreenPointToWorldPointInRectangle",
                      [](RectTransform* rt, const Vector2& p, Camera* cam) {
                          return Util::ScreenPointToWorldPointInRectangle(rt, p, cam);
                      })
        .StaticMethod(
            "WorldToScreenPoint",
            [](Camera* cam, const Vector3& p) { return Util::WorldToScreenPoint(cam, p); })
        .StaticMethod("GetRectTransform", [](Transform* t) { return Util::GetRectTransform(t); })
        .StaticMethod("GetLayoutFlexibleHeight", &Util::GetLayoutFlexibleHeight)
        .StaticMethod("GetLayoutFlexibleWidth", &Util::GetLayoutFlexibleWidth)
        .StaticMethod("GetLayoutMinHeight", &Util::GetLayoutMinHeight)
        .StaticMethod("GetLayoutMinWidth", &Util::GetLayoutMinWidth)
        .StaticMethod("GetLayoutPreferredHeight", &Util::GetLayoutPreferredHeight)
        .StaticMethod("GetLayoutPreferredWidth", &Util::GetLayoutPreferredWidth)
        .StaticMethod("SetMoveTolerance", &Util::SetMoveTolerance)
        .StaticMethod("AddScreenRaycasterCamera", &Util::AddScreenRaycasterCamera)
        .StaticMethod("AddToggleListener",
                      [](Engine::Toggle* t, Util::BoolDelagete cb) {
                          Util::AddToggleListener(t, std::move(cb));
                      })
        .StaticMethod("SliderOnChangeListener",
                      [](Engine::Slider* s, Engine::LuaFunction fn) {
                          // The script's function arrives as a LuaFunction and LuaSpreadArgs
                          // adapts it to the callback Util expects; in the toggle binding above,
                          // the argument conversion has already done that.
                          Util::SliderOnChangeListener(s, Engine::LuaSpreadArgs(std::move(fn)));
                      })
        .StaticMethod("SetUIShakePlay",
                      [](GameObject* go, bool play) { Util::SetUIShakePlay(go, play); })
        .StaticMethod("SetUIShakeEnabled",
                      [](GameObject* go, bool on) { Util::SetUIShakeEnabled(go, on); })
        .StaticProperty("cloneStr", [] { return Util::cloneStr; });

    using N = Engine::Object*;
    // This table's name carries its namespace, unlike Util's. SetParent is bound once without and
    // once with the stays flag, so the value used by the short form is chosen in TransformUtil and
    // not here. Most of the others are bound by address, so a changed signature in TransformUtil
    // changes what scripts must pass.
    Engine::LuaClass<TransformUtil>(lua, "Kiv.TransformUtil")
        .StaticMethod("GetChildCount", &TransformUtil::GetChildCount)
        .StaticMethod("GetChild", &TransformUtil::GetChild)
        .StaticMethod("GetParent", &TransformUtil::GetParent)
        .StaticMethod("SetParent", [](N n, GameObject* p) { TransformUtil::SetParent(n, p); })
        .StaticMethod("SetParent",
                      [](N n, GameObject* p, bool stays) { TransformUtil::SetParent(n, p, stays); })
        .StaticMethod("Find", [](N n, SV path) { return TransformUtil::Find(n, path); })
        .StaticMethod("SetPosition", &TransformUtil::SetPosition)
        .StaticMethod("GetPosition", &TransformUtil::GetPosition)
        .StaticMethod("SetLocalPosition", &TransformUtil::SetLocalPosition)
        .StaticMethod("GetLocalPosition", &TransformUtil::GetLocalPosition)
        .StaticMethod("SetRotation", &TransformUtil::SetRotation)
        .StaticMethod("GetRotation", &TransformUtil::GetRotation)
        .StaticMethod("SetLocalRotation", &TransformUtil::SetLocalRotation)
        .StaticMethod("GetLocalRotation", &TransformUtil::GetLocalRotation)
        .StaticMethod("SetEulerAngles", &TransformUtil::SetEulerAngles)
        .StaticMethod("GetEulerAngles", &TransformUtil::GetEulerAngles)
        .StaticMethod("SetLocalEulerAngles", &TransformUtil::SetLocalEulerAngles)
        .StaticMethod("GetLocalEulerAngles", &TransformUtil::GetLocalEulerAngles)
        .StaticMethod("SetLocalScale", &TransformUtil::SetLocalScale)
        .StaticMethod("GetLocalScale", &TransformUtil::GetLocalScale)
        .StaticMethod("SetForward", &TransformUtil::SetForward)
        .StaticMethod("GetForward", &TransformUtil::GetForward)
        .StaticMethod("SetUp", &TransformUtil::SetUp)
        .StaticMethod("GetUp", &TransformUtil::GetUp)
        .StaticMethod("SetRight", &TransformUtil::SetRight)
        .StaticMethod("GetRight", &TransformUtil::GetRight)
        .StaticMethod("Rotate", &TransformUtil::Rotate)
        .StaticMethod("TransformPoint", &TransformUtil::TransformPoint)
        .StaticMethod("InverseTransformPoint", &TransformUtil::InverseTransformPoint)
        .StaticMethod("InverseTransformDirection", &TransformUtil::InverseTransformDirection)
        .StaticMethod("GetRectTransform", &TransformUtil::GetRectTransform)
        .StaticMethod("GetRectSize", &TransformUtil::GetRectSize)
        .StaticMethod("GetRectPosition", &TransformUtil::GetRectPosition)
        .StaticMethod("SetPivot", &TransformUtil::SetPivot)
        .StaticMethod("GetPivot", &TransformUtil::GetPivot)
        .StaticMethod("SetAnchoredPosition", &TransformUtil::SetAnchoredPosition)
        .StaticMethod("GetAnchoredPosition", &TransformUtil::GetAnchoredPosition)
        .StaticRawMethod(
            "GetComponentInChild",
            [](lua_State* L) {
                // The type is the third argument here, after the child's text at 2, while the
                // other component functions expect it second.
                return PushComponent(
                    L, TransformUtil::GetComponentInChild(
                           NodeAt(L, 1), Engine::LuaStack<std::string>::Get(L, 2), TypeAt(L, 3)));
            })
        .StaticRawMethod("GetComponentInParent",
                         [](lua_State* L) {
                             // TypeAt reduces a class table and a name to the same kind of string,
                             // so the form the script used has to be noted from the stack and
                             // passed on as a flag of its own. lua_type is exact: a number does
                             // not count as a name.
                             bool byName = lua_type(L, 2) == LUA_TSTRING;
                             return PushComponent(L, TransformUtil::GetComponentInParent(
                                                         NodeAt(L, 1), TypeAt(L, 2), byName));
                         })
        .StaticMethod("SetSiblingIndex", &TransformUtil::SetSiblingIndex)
        .StaticMethod("GetSiblingIndex", &TransformUtil::GetSiblingIndex)
        .StaticMethod("SetAsFirstSibling", &TransformUtil::SetAsFirstSibling)
        .StaticMethod("SetAsLastSibling", &TransformUtil::SetAsLastSibling)
        .StaticRawMethod("HasComponent", [](lua_State* L) {
            lua_pushboolean(L, TransformUtil::HasComponent(NodeAt(L, 1), TypeAt(L, 2)));
            return 1;
        });
}

namespace {

// Each tween keeps the function in its own completion, which calls it with no arguments while
// the reference is still valid; nil gives no completion at all.
Util::TweenFinished Completion(Engine::LuaFunction fn) {
    // The result is then an empty TweenFinished, so the code that receives it can tell that there
    // is nothing to call, which a lambda doing nothing would hide.
    if (!fn.IsValid()) return nullptr;
    // The function is moved into the closure, so it is kept as long as a copy of the completion
    // exists and does not depend on the binding call.
    return [fn = std::move(fn)] {
        // Tested again when the tween ends, which can be many frames after the first test, when
        // the reference may no longer be valid.
        if (fn.IsValid()) fn.Call();
    };
}

}  // namespace

// The six tween functions share one argument order: object, a float, the target value, style,
// method, function, newObj. style and method cross as integers and reach Util unchanged. Each call
// wraps its function in a new Completion, so two tweens given the same Lua function do not share a
// closure.
KIV_LUA_BINDINGS(util_tween) {
    using Engine::GameObject;
    using Engine::LuaFunction;
    using Engine::Vector3;
    Engine::LuaClass<Util>(lua, "Util")
        .StaticMethod(
            "PosTween",
            [](GameObject* go, float d, const Vector3& v, int style, int method, LuaFunction fn,
               bool newObj) { Util::PosTween(go, d, v, style, method, Completion(fn), newObj); })
        .StaticMethod(
            "ScaleTween",
            [](GameObject* go, float d, const Vector3& v, int style, int method, LuaFunction fn,
               bool newObj) { Util::ScaleTween(go, d, v, style, method, Completion(fn), newObj); })
        .StaticMethod("RotTween",
                      [](GameObject* go, float d, const Engine::Quaternion& q, int style,
                         int method, LuaFunction fn, bool newObj) {
                          Util::RotTween(go, d, q, style, method, Completion(fn), newObj);
                      })
        .StaticMethod("ColorTween",
                      [](GameObject* go, float d, const Engine::Color& c, int style, int method,
                         LuaFunction fn, bool newObj) {
                          Util::ColorTween(go, d, c, style, method, Completion(fn), newObj);
                      })
        .StaticMethod("CGAlphaTween",
                      [](GameObject* go, float d, float a, int style, int method, LuaFunction fn,
                         bool newObj) {
                          Util::CGAlphaTween(go, d, a, style, method, Completion(fn), newObj);
                      })
        .StaticMethod(
            "AlphaTween",
            [](GameObject* go, float d, float a, int style, int method, LuaFunction fn,
               bool newObj) { Util::AlphaTween(go, d, a, style, method, Completion(fn), newObj); })
        .StaticMethod("GetRuntimeAnimatorControllerName",
                      [](Engine::Animator* a) { return Util::GetRuntimeAnimatorControllerName(a); })
        .StaticMethod("GetRunAnimationClips",
                      [](GameObject* go) { return Util::GetRunAnimationClips(go); })
        .StaticMethod("AddSizeOverLifetime", &Util::AddSizeOverLifetime)
        .StaticMethod("StopParticles", &Util::StopParticles)
        .StaticMethod("GetCorners", &Util::GetCorners)
        .StaticMethod("GetVideoClipByPath", &Util::GetVideoClipByPath);
}

// The tracked-component base and the profiling markers (which do nothing here).
KIV_LUA_BINDINGS(util_diagnostics) {
    using Opt = std::optional<Engine::LuaAny>;
    // Naming Behaviour as the base lets scripts use its bound members on a tracker. No constructor
    // is bound here, so this table offers scripts no way to create one.
    Engine::LuaClass<Kiv::CompTracker>(lua, "Kiv.CompTracker")
        .Base<Engine::Behaviour>()
        .Method("GetCount", &Kiv::CompTracker::GetCount);
    // The second BeginSample form takes one more argument of any kind and drops it; only the name
    // is passed on.
    Engine::LuaClass<Kiv::ProfileSample>(lua, "ProfileSample")
        .StaticMethod("BeginSample",
                      [](const std::string& name) { Kiv::ProfileSample::BeginSample(name); })
        .StaticMethod("BeginSample",
                      [](const std::string& name, Opt) { Kiv::ProfileSample::BeginSample(name); })
        .StaticMethod("EndSample", [] { Kiv::ProfileSample::EndSample(); });
}
