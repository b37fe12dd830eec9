// kivclient: runs the client headless.
#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <thread>

#include "KivLuaBindingsAll.h"
#include "engine/app/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/lua/LuaClient.h"
#include "frame/lua/LuaEngine.h"
#include "frame/GameManager.h"
#include "frame/RuntimeInitialize.h"
#include "frame/fsm/IState.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "frame/startup/MachineGame.h"
#include "frame/startup/RemoteConfig.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"
#include "util/Settings.h"

namespace {

// The bundle road of the start-up until its states run here: the pool, the resource manager on
// the package's bundles (and the downloaded ones), then the Lua host, which reads "Main.lua"
// from the bundles and calls Main.
void StartFromBundles(Engine::Runtime& runtime, double dt) {
    auto poolObject = Engine::GameObject::Create("PrefabPoolManager");
    poolObject->AddComponent<Kiv::PrefabPoolManager>();
    Engine::DontDestroyOnLoad(poolObject);
    auto managerObject = Engine::GameObject::Create("ResourceManager");
    auto manager = managerObject->AddComponent<Kiv::ResourceManager>();
    Engine::DontDestroyOnLoad(managerObject);
    manager->AddSearchPath(Engine::Application::persistentDataPath() + "/resources");
    auto init = manager->StartCoroutine(manager->Initialize());
    for (int i = 0; i < 600 && !init.isDone(); ++i) runtime.Step(dt);
    if (!manager->isFinish()) {
        Kiv::Debugger::LogError("kivclient: the bundles of the package could not be read");
        return;
    }
    if (!manager->HasAsset("Assets/Code/BundleLua/Main.lua.bytes")) return;
    auto host = Kiv::LuaEngine::CreateHost();
    try {
        host->Init();
    } catch (const std::exception& e) {
        Kiv::Debugger::LogError("kivclient: Main.lua failed: {0}", e.what());
    }
}

// The package's built-in scenes ("Scenes/<name>" in its resources), for the scene loads by name.
void ServeBuiltInScenes() {
    Engine::SceneManager::AddSceneProvider(
        [](std::string_view name) -> std::shared_ptr<Engine::SceneAsset> {
            return Engine::Resources::Load<Engine::SceneAsset>("Scenes/" + std::string(name));
        });
}

// One line per start-up state entered, with the frame it was entered in.
class StartupTrace {
public:
    void AfterFrame(long frame) {
        auto machine = Kiv::ioo::gameControler();
        if (!machine) return;
        const auto& state = machine->CurState();
        if (!state || state == _last) return;
        _last = state;
        Kiv::Debugger::Log("kivclient: frame {0}: {1}", frame, Creator::FSM::ShortTypeName(*state));
    }

private:
    std::shared_ptr<Creator::FSM::IState> _last;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kiv client (headless)"};
    std::string packageDir, dataDir, logLevel = "All";
    long frames = -1;
    double seconds = -1, fps = 30;
    app.add_option("--package", packageDir, "folder of the built-in application package");
    app.add_option("--data", dataDir, "folder for persistent data");
    app.add_option("--frames", frames, "stop after this many frames");
    app.add_option("--seconds", seconds, "stop after this many seconds of game time");
    app.add_option("--fps", fps, "frames per second of the real clock (0: as fast as possible)");
    app.add_option("--log-level", logLevel, "lowest level logged");
    bool startup = false;
    std::string remoteConfig;
    app.add_flag("--startup", startup, "walk the start-up machine, one tick per frame");
    app.add_option("--remote-config", remoteConfig,
                   "remote configuration (JSON file) for --startup when the package has none");
    CLI11_PARSE(app, argc, argv);

    // The folders first: the file sink writes "log_info.txt" into the data store below them.
    if (!packageDir.empty() || !dataDir.empty()) {
        // Absolute: the built-in files are also read as addresses, which a relative path is not.
        std::error_code ec;
        if (!packageDir.empty()) packageDir = std::filesystem::absolute(packageDir, ec).string();
        if (!dataDir.empty()) dataDir = std::filesystem::absolute(dataDir, ec).string();
        Engine::Application::Roots roots;
        roots.streamingAssets = packageDir;
        roots.data = packageDir;
        roots.persistentData = !dataDir.empty() ? dataDir : packageDir + "/../data";
        roots.temporaryCache = roots.persistentData + "/cache";
        Engine::Application::SetRoots(roots);
    }
    // The console sink and the file sink before anything runs.
    Kiv::RuntimeInitialize::BeforeSceneLoad();
    // The package's settings (keys of the game connection, the list signature's public key),
    // overridable by a "Setting.txt" in the data folder.
    Kiv::Settings::Load(packageDir, Engine::Application::persistentDataPath());
    Engine::LuaClient::SetBinder(
        KivBindAllLua);  // every Lua state the client makes gets every binding
    // The program's engine; at the end it destroys every object (closing the Lua state).
    Engine::Runtime runtime;
    const double dt = fps > 0 ? 1.0 / fps : 1.0 / 30;
    if (!packageDir.empty()) {
        std::error_code ec;
        const std::string resources = packageDir + "/" + Engine::Resources::kResourcesFileName;
        if (std::filesystem::is_regular_file(resources, ec) && Engine::Resources::Mount(resources))
            ServeBuiltInScenes();
        // With --startup the start-up states bring up the bundles and the Lua host.
        if (!startup &&
            std::filesystem::is_regular_file(packageDir + "/asset_bundle/asset_bundle", ec))
            StartFromBundles(runtime, dt);
    }
    if (startup) {
        if (!remoteConfig.empty()) {
            std::ifstream in(remoteConfig, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            try {
                Kiv::RemoteConfig::LoadFromText(text.str());
            } catch (const std::exception& e) {
                Kiv::Debugger::LogError("kivclient: {0}: {1}", remoteConfig, e.what());
            }
        }
        Kiv::GameManager::SetMachineFactory([] { return std::make_shared<Kiv::MachineGame>(); });
        // The start-up sets up the login scene it finds loaded.
        if (Engine::SceneManager::CanLoad("login")) Engine::SceneManager::LoadScene("login");
    }
    // The kept camera and GameManager objects; GameManager ticks the machine once per frame.
    Kiv::RuntimeInitialize::EnterGame();
    long frame = 0;
    double t = 0;
    StartupTrace trace;
    if (startup) trace.AfterFrame(0);  // the entry state, entered with GameManager
    while ((frames < 0 || frame < frames) && (seconds < 0 || t < seconds)) {
        if (frames < 0 && seconds < 0) break;  // nothing runs yet without a stop condition
        ++frame;
        t += dt;
        runtime.Step(dt);
        if (startup) trace.AfterFrame(frame);
        if (Engine::Application::isQuitRequested()) break;
        if (fps > 0) std::this_thread::sleep_for(std::chrono::duration<double>(dt));
    }
    Kiv::Debugger::Log("kivclient: {0} frames{1}", frame,
                       Engine::Application::isQuitRequested() ? ", quit requested" : "");
    return 0;
}
