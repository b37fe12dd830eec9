// The scripts' view of Util, through a real LuaJIT state running real Lua code.
#include <gtest/gtest.h>

#include "support/LuaScript.h"
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "support/TempDir.h"
#include "util/Util.h"

// Declared by hand, since the function is called directly here. SetUp runs it before any script,
// because it puts the Util table into the given Lua state.
void KivLuaBindings_util(Engine::LuaState& lua);

namespace {

using Kiv::Util;

// Gives each test a fresh Lua state and temporary folder, then points the Application roots into
// that folder. Members are destroyed in reverse order, so the Lua state goes before the folder
// that its scripts used.
struct UtilLuaTest : ::testing::Test {
    KivTest::TempDir dir;
    Engine::LuaState lua;
    // Application is reset before its roots are set, so that settings from an earlier test do not
    // mix with the new ones. TMP hands the folder's path to the scripts.
    void SetUp() override {
        Engine::Application::Reset();
        Engine::Application::SetRoots({(dir / "persist").string(), (dir / "package").string(),
                                       (dir / "cache").string(), (dir / "app").string()});
        Engine::Screen::Reset();
        Engine::Debug::SetConsoleEcho(false);
        KivLuaBindings_util(lua);
        lua.SetGlobal("TMP", dir.path().string());
    }
    // Hooks that other layers install at start-up stay for the next test.
    Kiv::UtilHost savedHost = Kiv::Util::host();
    // The filter patterns, the host hooks and pingValue are static, so a new Lua state alone would
    // not undo what a script changed.
    void TearDown() override {
        Util::FilterClearPattern();
        Util::host() = savedHost;
        Util::pingValue = 0;
        Engine::Application::Reset();
        Engine::Debug::SetConsoleEcho(true);
    }
    // The scripts check themselves with Lua's assert, which raises an error when its condition is
    // false; a second argument becomes the error message.
    void Run(const std::string& code) { KivTest::RunLua(lua, code); }
};

TEST_F(UtilLuaTest, NumbersAndBits) {
    // Bit operations work on signed 32-bit values: -8 shifted right keeps its sign and gives -4,
    // and a shift by 33 uses the low five bits, 33 - 32 = 1, giving 2. Random excludes the upper
    // bound for whole numbers but allows it for fractions, hence the two different range checks.
    Run(R"(
        assert(Util.ToHex(10) == "0A" and Util.ToHex(-1) == "FFFFFFFF")
        assert(Util.BitRshift(-8, 1) == -4 and Util.BitLshift(1, 33) == 2)
        assert(Util.BitAnd(0xFFFFFFFF, 0xF0) == 0xF0)   -- 0xFFFFFFFF reads as -1
        assert(Util.BitOr(1, 2) == 3 and Util.BitXor(3, 1) == 2 and Util.Inv(0) == -1)
        assert(Util.ConvertFloatToInt(-2.9) == -2)
        local b = Util.NumberToByte(1.5)
        assert(#b == 8 and Util.ByteToNumber(b) == 1.5)
        for i = 1, 200 do
            local r = Util.Random(1, 4)
            assert(r >= 1 and r < 4 and r == math.floor(r))
            local f = Util.Random(0.5, 1.5)
            assert(f >= 0.5 and f <= 1.5)
        end
        assert(Util.IsNull(nil) and not Util.IsNull({}))
        local Kind = {Idle = 0, Run = 3}
        assert(Util.GetEnum(Kind, "Run", false) == 3)
        assert(Util.GetEnum(Kind, "run", false) == nil)
    )");
}

TEST_F(UtilLuaTest, StringsTimesAndCodecs) {
    // 1536 / 1024 gives the 1.50KB, and 621355968000000000 ticks is the Unix epoch. Lua escapes
    // such as \227\128\128 are decimal bytes, here the ideographic space U+3000. Compressed data
    // starts with the gzip signature 1F 8B. In err:find the hyphen needs a % because it is special
    // in Lua patterns.
    Run(R"(
        assert(Util.GetNameId("hero_12_skin3", false) == "12")
        assert(Util.GetNameId("hero_12_skin3", true) == "3")
        assert(Util.ReverseString("abc") == "cba")
        assert(Util.TrimChineseSpace("\227\128\128名\227\128\128") == "名")
        assert(Util.GetShowUnitByBytes(1536) == "1.50KB")
        assert(Util.GetShowUnitByBytes(1048577, nil) == "1.00MB")
        assert(Util.GetShowUnitByBytes(2048, "{0:0.0} {1}") == "2.0 KB")
        assert(Util.GetLogDateStr(621355968000000000) == "1970-01-01 00-00-00.000")
        assert(tonumber(Util.NewUrlSuffix()) > 1.6e12)
        assert(Util.md5("") == "d41d8cd98f00b204e9800998ecf8427e")
        assert(Util.Encode("foobar") == "Zm9vYmFy" and Util.Decode("Zm9vYmFy") == "foobar")
        local z = Util.CompressStrToBytes("hello 中文")
        assert(z:byte(1) == 0x1F and z:byte(2) == 0x8B)
        assert(Util.DecompressBytesToStr(z) == "hello 中文")
        local ok, err = pcall(Util.Decode, "%%%")
        assert(not ok and err:find("Base%-64"), err)
    )");
}

TEST_F(UtilLuaTest, WordFilter) {
    Run(R"(
        Util.FilterAddPattern("ab")
        Util.FilterAddPattern("b")
        assert(Util.FilterString("abb") == "**")
        assert(not Util.IsValidString("xab") and Util.IsValidString("xyz"))
        Util.FilterAddChatPattern("[\\u4e00-\\u9fa5]+")
        assert(Util.FilterChatString("hi中文!") == "hi*!")
        assert(Util.FilterString("a\239\191\190b") == "a *")  -- U+FFFE became a blank first
        Util.FilterAddPattern("(broken")
        local ok, err = pcall(Util.FilterString, "text")
        assert(not ok and err:find("broken"), err)
        Util.FilterClearPattern()
        assert(Util.FilterString("abb") == "abb")
        Util.FilterAddPattern("(a+)+$")
        ok, err = pcall(Util.IsValidString, string.rep("a", 40) .. "!")
        assert(not ok and err:find("limit"), err)
    )");
}

TEST_F(UtilLuaTest, PathsFilesAndSwitches) {
    // GetRemoteRootUrl builds on this hook, so it has to be set before the script runs. The
    // trailing slash must not be doubled when "release/android" is joined on.
    Util::host().webUrl = [] { return std::string("http://dev:8888/"); };
    Run(R"(
        assert(Util.CombinePath({"a/", "b/", "c"}) == "a/b/c")
        assert(Util.CombinePath("C:\\x", "y") == "C:/x/y")
        assert(Util.GetRemoteRootUrl() == "http://dev:8888/release/android")
        assert(Util.IsI18nAssetBundle("assets/i18n/x"))
        local p = Util.CombinePath(TMP, "f.bin")
        Util.WriteAllBytesFromFile(p, "bytes\0here")
        assert(Util.IsFileExist(p) and not Util.IsDirectoryExist(p))
        assert(Util.ReadAllTextFromFile(p) == "bytes\0here")
        local files = Util.GetFolderFiles(TMP, ".bin")
        assert(#files == 1 and files[1]:find("f.bin$"), tostring(files[1]))
        local ok, err = pcall(Util.ReadAllTextFromFile, TMP .. "/missing")
        assert(not ok and err:find("Could not find file"))
        assert(Util.LoadSingleAssetBundle("../x") == nil)

        assert(Util.GetDeviceModelKey() == "Android")
        assert(Util.NetAvailable() and Util.IsWifi())
        assert(Util.SdkName() == "debug" and Util.useAssetBundle == true)
        assert(not Util.IsDebugMode() and not Util.IsForGAUGE())
        assert(Util.IsFixFullWidth() == false)
        assert(type(Util.deviceUniqueIdentifier) == "string")
        assert(Util.pingValue == 0)
        Util.pingValue = 87
        assert(Util.pingValue == 87)
        assert(Util.fpsValue == 0)
        assert(Util.NeedUpdateApp() == false)
        assert(Util.GetVersion() == "0.0.0.0")
        assert(Util.GetNetworkIpAddress() == nil)
        assert(Util.GetTouchTipsInfo() == "")
        Util.ReloadGame("login")
        local u = Util.New()
        assert(u ~= nil)
    )");
    // The script's assignment must reach the C++ variable itself and not create a field in the Lua
    // table that hides it.
    EXPECT_EQ(Util::pingValue, 87);
    // Quitting is run last and on its own; it records a request that C++ can read, and the process
    // goes on.
    Run("Util.ApplicationQuit()");
    EXPECT_TRUE(Engine::Application::isQuitRequested());
}

}  // namespace
