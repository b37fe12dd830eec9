// The client's Lua host on real scripts served from a folder as bundled script assets.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaClass.h"
#include "frame/lua/LuaEngine.h"
#include "frame/lua/LuaFolderScriptSource.h"
#include "support/LuaLogCapture.h"
#include "support/TempDir.h"
#include "util/AssertionError.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"

// Runs a LuaEngine host on small scripts from a temporary folder and checks its life from start to
// shutdown: calls into Lua, frame events, pausing, script lookup and quitting. The fixture
// installs the script source and the binder first; Start then creates and initialises the host, so
// a test that wants other scripts or bindings replaces them before Start. Engine::Step drives the
// frames, and the current runtime's Send functions deliver focus, pause and quit. Script source
// and binder are static state, so TearDown clears both.
void KivLuaBindings_util(Engine::LuaState& lua);

namespace {

using Kiv::LuaEngine;

class LuaEngineTest : public ::testing::Test {
protected:
    KivTest::LuaLogCapture log;
    KivTest::TempDir dir;
    // Declared after log and dir, so it is destroyed before them. It is held by pointer because
    // one test ends the runtime in the middle of its body.
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();

    // Writes to the path the loader asks for: "Main.lua" becomes
    // Assets/Code/BundleLua/Main.lua.bytes. Using the same name again before Start replaces the
    // fixture's default script.
    void Script(const std::string& name, const std::string& code) {
        dir.Write("Assets/Code/BundleLua/" + name + ".bytes", code);
    }
    void SetUp() override {
        Kiv::LuaFileLoader::SetScriptSource(
            std::make_shared<Kiv::LuaFolderScriptSource>(dir.path()));
        Engine::LuaClient::SetBinder([](Engine::LuaState& lua) {
            Engine::LuaGlobalFunction(lua, "Bound", [] { return "bound"; });
        });
        // The default entry script leaves its traces in globals: order shows that the chunk body
        // ran before Main, and frames counts the update beats.
        Script("Main.lua", R"(
            order = {"main.lua"}
            frames = 0
            function Main()
                order[#order + 1] = "Main"
                UpdateBeat:Add(function() frames = frames + 1 end)
            end
            function Add(a, b) return a + b end
            function Echo(...) return ... end
            function OnApplicationFocus(f) focus = f end
            function OnApplicationPause(p) paused = p end
            function OnApplicationQuit() quit = true end
        )");
    }
    void TearDown() override {
        // Some tests install a binder that captures a local vector by reference, so it must not
        // stay behind for a later host.
        Engine::LuaClient::SetBinder(nullptr);
        Kiv::LuaFileLoader::SetScriptSource(nullptr);
    }
    // Creation and Init are separate steps, so the state can be seen to be null in between. An
    // exception from Init passes on to the test.
    std::shared_ptr<LuaEngine> Start() {
        auto host = LuaEngine::CreateHost();
        EXPECT_EQ(host->luaState(), nullptr);  // created, not initialised
        host->Init();
        return host;
    }
};

TEST_F(LuaEngineTest, StartRunsMainScriptThenMainAndStartsTheLooper) {
    auto host = Start();
    EXPECT_EQ(host->gameObject()->name(), "LuaEngine");
    EXPECT_EQ(Engine::LuaClient::Instance(), host.get());
    EXPECT_EQ(host->Invoke<std::string>("Echo", std::string("x")), "x");
    EXPECT_EQ(host->luaState()->Eval<std::string>("return table.concat(order, ',')"),
              "main.lua,Main");
    EXPECT_EQ(host->luaState()->Eval<std::string>("return Bound()"), "bound");  // Bind ran
    Engine::Step(1.0 / 30);
    Engine::Step(1.0 / 30);
    // One beat for each step gives 2. The count is read from Lua, passed back in through Echo and
    // returned, so it crosses the boundary both ways.
    EXPECT_EQ(host->Invoke<int>("Echo", host->luaState()->GetGlobal<int>("frames")), 2);
}

TEST_F(LuaEngineTest, CallAndInvoke) {
    auto host = Start();
    EXPECT_EQ(host->Invoke<int>("Add", 2, 3), 5);
    // 0.5, 0.25 and their sum have exact binary forms, so comparing for equality is sound here.
    EXPECT_EQ(host->Invoke<double>("Add", 0.5, 0.25), 0.75);
    // Passes when arguments of mixed types, a vector among them, can be pushed without an
    // exception; the result is not looked at.
    host->Call("Echo", true, "text", 1.5, Engine::Vector2(1, 2));
    // The global is looked up on every call: a redefinition reaches the new function.
    host->DoString("function Add(a, b) return a * b end", "=console");
    EXPECT_EQ(host->Invoke<int>("Add", 2, 3), 6);
    // A result of the wrong type fails the strict conversion; a count in KB truncates to int.
    EXPECT_THROW(host->Invoke<int>("Echo", std::string("x")), Engine::LuaError);
    EXPECT_GT(host->Invoke<int>("collectgarbage", std::string("count")), 0);
}

TEST_F(LuaEngineTest, MissingFunctionFailsTheAssertionAndCallsNothing) {
    auto host = Start();
    // Caught by hand rather than with EXPECT_THROW because the message is compared too. FAIL is
    // reached only if Call returns.
    try {
        host->Call("NotThere", 1);
        FAIL();
    } catch (const Kiv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "call lua function NotThere fail, fun no exist");
    }
    EXPECT_THROW(host->Invoke<int>("NotThere"), Kiv::AssertionError);
    // A global that exists but holds a number is refused like a missing one.
    host->DoString("NotAFunction = 3", "=t");
    EXPECT_THROW(host->Call("NotAFunction"), Kiv::AssertionError);
    EXPECT_THROW(host->Init(""), Kiv::AssertionError);
}

TEST_F(LuaEngineTest, LuaErrorsReachTheCallerWithTraceback) {
    // The script is a single line, so both the error position and the traceback entry must read
    // Main.lua:1.
    Script("Main.lua", "function Main() end function Boom() local x = nil; return x.y end");
    auto host = Start();
    try {
        host->Call("Boom");
        FAIL();
    } catch (const Engine::LuaError& e) {
        EXPECT_NE(e.message().find("Main.lua:1:"), std::string::npos) << e.message();
        EXPECT_NE(e.traceback().find("Main.lua:1: in function"), std::string::npos)
            << e.traceback();
    }
}

TEST_F(LuaEngineTest, PauseResumeAndRemoveLooper) {
    auto host = Start();
    auto frames = [&] { return host->luaState()->GetGlobal<int>("frames"); };
    Engine::Step(0.02);
    host->Pause();
    // Pauses do not add up: after two of them the single Resume below is enough. The count goes 1,
    // stays 1 over two paused steps, then reaches 2.
    host->Pause();
    Engine::Step(0.02);
    Engine::Step(0.02);
    EXPECT_EQ(frames(), 1);
    host->Resume();
    Engine::Step(0.02);
    EXPECT_EQ(frames(), 2);

    // A weak reference does not keep the looper alive, so it shows whether the looper was really
    // destroyed.
    Engine::WeakRef<Engine::LuaLooper> looper(host->loop());
    host->RemoveLuaLooper();
    EXPECT_FALSE(looper);  // gone within the call
    EXPECT_EQ(host->loop(), nullptr);
    host->RemoveLuaLooper();  // none: nothing happens
    Engine::Step(0.02);
    EXPECT_EQ(frames(), 2);
    host->GCCollect();
}

TEST_F(LuaEngineTest, ScriptNamesMapToBundledAssets) {
    Script("ui/panel.lua", "return 'panel'");
    Script("Main.lua", "function Main() end");
    auto host = Start();
    EXPECT_EQ(Kiv::LuaFileLoader::AssetPathOf("Main.lua"), "Assets/Code/BundleLua/Main.lua.bytes");
    // Backslashes become slashes before the folder and the .bytes ending are added.
    EXPECT_EQ(Kiv::LuaFileLoader::AssetPathOf("ui\\panel.lua"),
              "Assets/Code/BundleLua/ui/panel.lua.bytes");
    EXPECT_EQ(host->luaState()->Eval<std::string>("return require('ui.panel')"), "panel");
    // Four backslashes in the C++ literal are two in the Lua source and one in the path that
    // dofile receives.
    EXPECT_EQ(host->luaState()->Eval<std::string>("return dofile('ui\\\\panel.lua')"), "panel");
    EXPECT_EQ(*host->loader->ReadFile("ui\\panel.lua"), "return 'panel'");
    EXPECT_THROW(host->loader->LoadBundelFile("missing.lua"), std::runtime_error);
}

TEST_F(LuaEngineTest, MissingEntryScriptFailsTheStart) {
    // SetUp has already written the default script, so it has to be deleted. The host is made by
    // hand to keep Init alone inside the expected throw.
    std::filesystem::remove(dir / "Assets/Code/BundleLua/Main.lua.bytes");
    auto host = LuaEngine::CreateHost();
    EXPECT_THROW(host->Init(), Engine::LuaError);
}

TEST_F(LuaEngineTest, FocusPauseAndQuitReachLuaThenTheStateCloses) {
    auto host = Start();
    Engine::Runtime::Current().SendApplicationFocus(false);
    Engine::Runtime::Current().SendApplicationPause(true);
    EXPECT_FALSE(host->luaState()->GetGlobal<bool>("focus"));
    EXPECT_TRUE(host->luaState()->GetGlobal<bool>("paused"));
    // Taken before the quit to outlive the state: the handle must turn invalid instead of pointing
    // into a closed state. The globals above are also read first, since luaState is null
    // afterwards.
    Engine::LuaFunction probe = host->luaState()->GetFunction("Add");
    Engine::Runtime::Current().SendApplicationQuit();
    EXPECT_EQ(host->luaState(), nullptr);  // closed after OnApplicationQuit ran
    EXPECT_FALSE(probe.IsValid());
    EXPECT_EQ(Engine::LuaClient::Instance(), nullptr);
}

TEST_F(LuaEngineTest, QuitWithoutTheLuaHandlerStillClosesTheState) {
    // Passes Kiv::Debugger messages on to the log that the capture counts. The debugger list is
    // static, so the sink is removed again below.
    auto sink = std::make_shared<Kiv::EngineDebugger>();
    Kiv::Debugger::AddDebugger(sink);
    Script("Main.lua", "function Main() end");
    auto host = Start();
    Engine::Runtime::Current().SendApplicationQuit();
    Kiv::Debugger::RemoveDebugger(sink);
    EXPECT_EQ(host->luaState(), nullptr);
    EXPECT_EQ(log.Count("call lua function OnApplicationQuit fail, fun no exist"), 1);
}

TEST_F(LuaEngineTest, ApplicationQuitFromLuaReachesOnApplicationQuitOnceThenTheStateCloses) {
    std::vector<std::string> heard;
    // Replaces the fixture's binder, so Bound does not exist here, while Util does. The vector is
    // declared before the host because the quit handler still appends to it.
    Engine::LuaClient::SetBinder([&heard](Engine::LuaState& lua) {
        KivLuaBindings_util(lua);
        Engine::LuaGlobalFunction(lua, "Hear", [&heard](std::string s) { heard.push_back(s); });
    });
    Script("Main.lua", R"(
        frames = 0
        function Main()
            UpdateBeat:Add(function()
                frames = frames + 1
                if frames == 2 then
                    Util.ApplicationQuit()
                    Util.ApplicationQuit()
                    Hear("asked " .. frames)
                end
            end)
        end
        function OnApplicationQuit() Hear("quit " .. frames) end
    )");
    auto host = Start();
    Engine::Step(1.0 / 30);
    Engine::Step(1.0 / 30);
    // The quit reached the scripts at the end of the frame it was asked in, not inside the call.
    EXPECT_EQ(heard, (std::vector<std::string>{"asked 2", "quit 2"}));
    EXPECT_EQ(host->luaState(), nullptr);
    EXPECT_EQ(Engine::LuaClient::Instance(), nullptr);
    EXPECT_TRUE(Engine::Application::isQuitRequested());
    // Neither another frame nor a second quit message reaches the scripts again, so the two
    // entries stay two.
    Engine::Step(1.0 / 30);
    Engine::Runtime::Current().SendApplicationQuit();
    EXPECT_EQ(heard.size(), 2u);
    // The quit request is static and would otherwise still be set for the next test.
    Engine::Application::Reset();
}

TEST_F(LuaEngineTest, ApplicationQuitBetweenFramesReachesLuaBeforeTheRuntimeEnds) {
    std::vector<std::string> heard;
    Engine::LuaClient::SetBinder([&heard](Engine::LuaState& lua) {
        Engine::LuaGlobalFunction(lua, "Hear", [&heard](std::string s) { heard.push_back(s); });
    });
    Script("Main.lua", R"(
        function Main() end
        function OnApplicationQuit() Hear("quit") end
    )");
    auto host = Start();
    Engine::Application::Quit();
    EXPECT_TRUE(heard.empty());
    // No frame follows the request, so it is the end of the runtime that delivers it, while the
    // Lua state is still open.
    runtime.reset();
    EXPECT_EQ(heard, (std::vector<std::string>{"quit"}));
    Engine::Application::Reset();
}

TEST_F(LuaEngineTest, DestroyingTheHostClosesTheState) {
    auto host = Start();
    Engine::LuaFunction probe = host->luaState()->GetFunction("Add");
    Engine::DestroyImmediate(host->gameObject());
    EXPECT_FALSE(probe.IsValid());
    // A live state would return 3; 0 is the default int that a closed one yields.
    EXPECT_EQ(probe.Call<int>(1, 2), 0);  // a logged no-op
}

}  // namespace
