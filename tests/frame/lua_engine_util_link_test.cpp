// Util's members that go through the Lua host: TEXT, LuaGC and GetLuaFileMd5.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "frame/lua/LuaEngine.h"
#include "frame/lua/LuaFolderScriptSource.h"
#include "support/TempDir.h"
#include "util/Util.h"

namespace {

using Kiv::Util;

TEST(LuaEngineUtilLinkTest, TextGcAndScriptDigestThroughTheHost) {
    KivTest::TempDir dir;
    Engine::Runtime runtime;
    const std::string main = "function Main() end\nfunction TEXT(s) return 'T(' .. s .. ')' end\n";
    dir.Write("Assets/Code/BundleLua/Main.lua.bytes", main);
    Kiv::LuaFileLoader::SetScriptSource(std::make_shared<Kiv::LuaFolderScriptSource>(dir.path()));

    auto host = Kiv::LuaEngine::CreateHost();
    EXPECT_EQ(Util::TEXT("你好"), "你好");  // the host's state is not up yet
    host->Init();
    EXPECT_EQ(Util::TEXT("你好"), "T(你好)");
    Util::LuaGC();
    EXPECT_EQ(Util::GetLuaFileMd5("Main.lua"), Util::md5(main));

    Engine::DestroyImmediate(host->gameObject());
    EXPECT_EQ(Util::TEXT("x"), "x");  // the host is gone
    Util::LuaGC();                    // nothing to collect, no crash
    EXPECT_THROW(Util::GetLuaFileMd5("Main.lua"), std::runtime_error);
    Kiv::LuaFileLoader::SetScriptSource(nullptr);
}

}  // namespace
