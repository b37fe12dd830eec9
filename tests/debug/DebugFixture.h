/*
 * Drives the debug console one frame at a time and reads back what it drew and what it told Lua.
 * StartLua and MakeConsole are optional steps, and tests that use both start Lua first. Drawn,
 * Buttons and Click work on the last GUI pass, so a frame must have run before there is anything
 * to find or click. Calls empties the list that the Lua functions append to, so each check sees
 * just what happened since the one before.
 */
#pragma once
// A fresh engine on a 1920 x 1080 desktop screen with its data folder in a temporary folder, the
// client's log captured, and on demand a running Lua host whose debug functions record their
// calls, and the console on a scene object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "debug/DebugDraw.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/gui/GUI.h"
#include "engine/input/Input.h"
#include "frame/ioo.h"
#include "frame/lua/LuaEngine.h"
#include "frame/lua/LuaFolderScriptSource.h"
#include "support/ClientLogCapture.h"
#include "support/TempDir.h"
#include "util/Debugger.h"

namespace KivTest {

class DebugFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
    // SetUp adds this pointer as a log sink and TearDown removes the same one, so no capture
    // carries over into the next test.
    std::shared_ptr<ClientLogCapture> log = std::make_shared<ClientLogCapture>();
    std::shared_ptr<Kiv::LuaEngine> host;
    std::shared_ptr<Kiv::DebugDraw> console;

    // rec joins a function's name and arguments with colons, so Debug_OpenDebugBg(false) is stored
    // as Bg:false. select('#', ...) also counts nil arguments, and the extra parentheses cut
    // select's result down to one value. Execute stores its text unchanged, which lets a test
    // compare it exactly.
    static constexpr const char* kMain = R"(
        calls = {}
        commands = {}
        local function rec(name, ...)
            local parts = {name}
            for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
            calls[#calls + 1] = table.concat(parts, ":")
        end
        function Debug_OpenDebugBg(b) rec("Bg", b) end
        function Debug_OpenDebugTopBg(b) rec("TopBg", b) end
        function Debug_OpenDirtyTimer(b) rec("Timer", b) end
        function Debug_ExecLua(p) rec("Exec", p) end
        function Debug_OpenDebugTips(t) rec("Tips", t) end
        function Debug_OpenProtoLog(b) rec("Proto", b) end
        function Debug_ExportStackForObj(p, t, u) rec("Stack", p, t, u) end
        leakJson, objJson = "{}", "{}"
        function Debug_GetLeakInfo() return leakJson end
        function Debug_GetObjInfo() return objJson end
        function Import(name)
            assert(name == "logic/common/local_command", name)
            return {Execute = function(text) commands[#commands + 1] = text end}
        end
        function Main() end
    )";

    void SetUp() override {
        Engine::Application::Roots roots;
        roots.persistentData = (dir.path() / "data").string();
        roots.temporaryCache = (dir.path() / "cache").string();
        Engine::Application::SetRoots(roots);
        Engine::Application::SetPlatform(Engine::RuntimePlatform::LinuxPlayer);
        Engine::Screen::SetResolution(1920, 1080);
        // Folders, platform and resolution are static settings made before the runtime starts, so
        // whatever is created in it already sees this test's values.
        runtime = std::make_unique<Engine::Runtime>();
        Kiv::Debugger::AddDebugger(log);
    }

    void TearDown() override {
        // Objects go in the reverse order of their creation: console, Lua host, runtime, then the
        // static state. The checks cover tests that never made an object or have already destroyed
        // it.
        if (console && console->gameObject()) Engine::DestroyImmediate(console->gameObject());
        console.reset();
        Kiv::ioo::set_luaEngine(nullptr);
        if (host && host->gameObject()) Engine::DestroyImmediate(host->gameObject());
        host.reset();
        runtime.reset();
        Kiv::Debugger::RemoveDebugger(log);
        Kiv::LuaFileLoader::SetScriptSource(nullptr);
        Engine::GUI::Reset();
        Engine::Input::Reset();
        Engine::Screen::Reset();
        Engine::Application::Reset();
    }

    // Starts the Lua host on Main.lua (kMain unless given) and registers it.
    void StartLua(const std::string& main = kMain) {
        // The script has to be on disk before Init, and the host is registered only once Init has
        // returned.
        dir.Write("Assets/Code/BundleLua/Main.lua.bytes", main);
        Kiv::LuaFileLoader::SetScriptSource(
            std::make_shared<Kiv::LuaFolderScriptSource>(dir.path()));
        host = Kiv::LuaEngine::CreateHost();
        host->Init();
        Kiv::ioo::set_luaEngine(host);
    }

    // The debug functions called since the last look, "Name:arg" joined by ",".
    std::string Calls() {
        std::string out = host->luaState()->Eval<std::string>("return table.concat(calls, ',')");
        // calls is a global that rec looks up each time, so later calls land in the new table.
        // StartLua must have run, since host is used unchecked.
        host->luaState()->DoString("calls = {}");
        return out;
    }

    std::shared_ptr<Kiv::DebugDraw> MakeConsole() {
        auto go = Engine::GameObject::Create("DebugDraw");
        console = go->AddComponent<Kiv::DebugDraw>();
        return console;
    }

    // At a thirtieth of a second per frame, four frames pass 0.133 s, enough to outlast a wait of
    // 0.1 s.
    void Frame() { Engine::Step(1.0 / 30); }

    // The controls of the last GUI pass of a kind.
    std::vector<Engine::GUICommand> Drawn(Engine::GUICommandKind kind) const {
        std::vector<Engine::GUICommand> out;
        for (const auto& c : Engine::GUI::lastPass())
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    std::vector<std::string> Buttons() const {
        std::vector<std::string> out;
        for (const auto& c : Drawn(Engine::GUICommandKind::Button)) out.push_back(c.text);
        return out;
    }
    // Clicks the button of the last pass with that label during the next frame.
    void Click(const std::string& label) {
        // The first button with the label wins. A missing label marks the test as failed but does
        // not stop it.
        for (const auto& c : Drawn(Engine::GUICommandKind::Button)) {
            if (c.text == label) {
                Engine::GUI::QueueClick(c.rect.center());
                Frame();
                return;
            }
        }
        ADD_FAILURE() << "no button " << label;
    }
    void Press(Engine::KeyCode key) {
        Engine::Input::SetKey(key, true);
        Frame();
        // No frame follows the release, so the console sees the key up only when the next frame
        // runs.
        Engine::Input::SetKey(key, false);
    }
};

}  // namespace KivTest
