// The sample's scripts as the game loop runs them: the package packed from content/, the managers
// the start-up creates, the Lua host running Main.lua, Main and OnInitOK, and the scripted
// session against kivserve's game server on 127.0.0.1, until the scripts quit.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "KivLuaBindingsAll.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/lua/LuaClient.h"
#include "frame/ioo.h"
#include "frame/lua/LuaEngine.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "kivpack/ContentPacker.h"
#include "kivserve/GameServerOptions.h"
#include "net/NetworkManager.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"
#include "util/Debugger.h"
#include "util/Settings.h"
#include "world/ObjectManager.h"

namespace {

// The lines the scripts log for the account ("demo: ..."), and every error.
struct DemoLines : Kiv::IDebugger {
    std::mutex mutex;
    std::vector<std::string> lines, errors;
    void Message(const Kiv::LogEventArgs& e) override {
        std::lock_guard lock(mutex);
        if (e.Message.starts_with("demo: ")) lines.push_back(e.Message.substr(6));
        if (e.Level == Kiv::LogLevel::Error || e.Level == Kiv::LogLevel::Exception)
            errors.push_back(e.Message);
    }
};

TEST(SampleSession, ScriptsLogInLayOutTheBattleFindAPathAndQuit) {
    KivTest::TempDir dir;
    const std::string content = std::string(KIV_SOURCE_DIR) + "/content";
    KivPack::ContentPacker(content).Load().Write(dir / "package/asset_bundle");

    // The game server with fresh keys, the client's half in the package's settings.
    KivServe::GenerateKeyFiles((dir / "package").string());
    KivServe::GameServerOptions options;
    options.port = 0;
    options.schema = content + "/Assets/Config/net_schema.json";
    options.script = std::string(KIV_SOURCE_DIR) + "/tools/demo/game_script.json";
    options.keys = (dir / "package/server_keys.json").string();
    auto server = KivServe::StartGameServer(options);
    ASSERT_TRUE(server);
    Kiv::Settings::Load(dir / "package", dir / "data");
    nlohmann::json info = {{"patch_version", "1.0.0"},
                           {"game_server", {{"ip", "127.0.0.1"}, {"port", server->port()}}}};
    Kiv::UpdateInfoConfig::LoadUpdateInfoConfig(info.dump());

    Engine::Application::Roots roots;
    roots.streamingAssets = roots.data = (dir / "package").string();
    roots.persistentData = (dir / "data").string();
    roots.temporaryCache = (dir / "data/cache").string();
    Engine::Application::SetRoots(roots);
    auto sink = std::make_shared<DemoLines>();
    Kiv::Debugger::AddDebugger(sink);
    Engine::LuaClient::SetBinder(KivBindAllLua);
    {
        Engine::Runtime runtime;
        const double dt = 1.0 / 60;
        // What the initialising states create before the Lua host.
        auto pool = Engine::GameObject::Create("PrefabPoolManager");
        Kiv::ioo::set_prefabPoolManager(pool->AddComponent<Kiv::PrefabPoolManager>());
        auto rmObject = Engine::GameObject::Create("ResourceManager");
        auto rm = rmObject->AddComponent<Kiv::ResourceManager>();
        Kiv::ioo::set_resourceManager(rm);
        auto init = rm->StartCoroutine(rm->Initialize());
        for (int i = 0; i < 600 && !init.isDone(); ++i) runtime.Step(dt);
        ASSERT_TRUE(rm->isFinish());
        auto netObject = Engine::GameObject::Create("NetworkManager");
        Kiv::ioo::set_networkManager(netObject->AddComponent<Kiv::NetworkManager>());
        auto host = Kiv::LuaEngine::CreateHost();
        Kiv::ioo::set_luaEngine(host);
        host->Init();
        host->Call("OnInitOK");
        host->Resume();
        // Real time: the replies come over TCP. Bounded at 10 s.
        for (int i = 0; i < 1000 && !Engine::Application::isQuitRequested(); ++i) {
            runtime.Step(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(Engine::Application::isQuitRequested());
        Kiv::B3::Base::ObjectManager::Instance().Clear();
    }
    server->Stop();
    Kiv::Debugger::RemoveDebugger(sink);
    Engine::Application::Reset();
    Kiv::UpdateInfoConfig::Reset();
    Kiv::Settings::Clear();

    std::lock_guard lock(sink->mutex);
    EXPECT_TRUE(sink->errors.empty()) << sink->errors.front();
    ASSERT_GE(sink->lines.size(), 4u);
    EXPECT_EQ(sink->lines[0], "Main, scripts of version 1.0.0");
    EXPECT_EQ(sink->lines[1], "OnInitOK");
    EXPECT_EQ(sink->lines[2], "connecting to 127.0.0.1:" + std::to_string(server->port()));
    std::vector<std::string> rest(sink->lines.begin() + 3, sink->lines.end());
    ASSERT_EQ(rest.size(), 12u) << ::testing::PrintToString(rest);
    const std::string path = rest[7];
    EXPECT_TRUE(path.starts_with("path found to building 501, 18 cells: (2,2) ")) << path;
    EXPECT_TRUE(path.ends_with(" (19,11)")) << path;
    rest.erase(rest.begin() + 7);
    // The welcome notice follows the handshake, so it comes after the login went out.
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "connected", "sent Login", "received Notice \"welcome to the demo server\"",
                        "received LoginReply uid 10001: Welcome, demo-player", "sent EnterBattle",
                        "received BattleLayout of battle 7 with 3 buildings",
                        "4 world objects on the grid", "sent BattleReport",
                        "received BattleReport for building 501 (18 cells)",
                        "quit (session complete)", "OnApplicationQuit"}));

    // What the server saw: the three client messages, decoded by the same schema.
    auto received = server->Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].name, "Login");
    EXPECT_EQ(received[0].args, nlohmann::json::array({"demo-account", "demo-token"}));
    EXPECT_EQ(received[1].name, "EnterBattle");
    EXPECT_EQ(received[2].name, "BattleReport");
    EXPECT_EQ(received[2].args[1], 501);
    EXPECT_EQ(received[2].args[2].size(), 18u);
}

}  // namespace
