#include "frame/RuntimeInitialize.h"

#include <memory>

#include "engine/app/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "frame/Const.h"
#include "frame/GameManager.h"
#include "frame/Tag.h"
#include "frame/ioo.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"
#include "util/FileDebugger.h"

namespace Kiv {

namespace {
std::shared_ptr<IDebugger> g_console, g_file;
int g_engineHandler = 0;

// Adds a component by its registered name when that type exists in this build.
void AddByName(Engine::GameObject& go, const char* typeName) {
    if (Engine::TypeRegistry::Get().Find(typeName)) go.AddComponent(typeName);
}

// An instance of the built-in template, named like it (no clone suffix); null without one.
std::shared_ptr<Engine::GameObject> FromTemplate(const char* path, const char* name) {
    if (!Engine::Resources::IsMounted()) return nullptr;
    auto tmpl = Engine::Resources::Load<Engine::Template>(path);
    if (!tmpl) return nullptr;
    auto go = tmpl->Instantiate();
    if (go) go->set_name(name);
    return go;
}
}  // namespace

void RuntimeInitialize::BeforeSceneLoad() {
    Shutdown();
    g_console = std::make_shared<EngineDebugger>(LogLevel::All);
    Debugger::AddDebugger(g_console);
    // Engine messages of the exception kind reach the client's sinks; the others are the
    // console's own.
    g_engineHandler = Engine::Debug::AddHandler(
        [](Engine::LogType type, const std::string& message, const std::string& stackTrace) {
            if (type == Engine::LogType::Exception) Debugger::LogException(message, stackTrace);
        });
    Debugger::set_projectFolder(Engine::Application::dataPath());
    g_file = std::make_shared<FileDebugger>(Const::kLogFileName);
    Debugger::AddDebugger(g_file);
}

void RuntimeInitialize::Shutdown() {
    if (g_engineHandler) Engine::Debug::RemoveHandler(g_engineHandler);
    g_engineHandler = 0;
    if (g_console) Debugger::RemoveDebugger(g_console);
    if (g_file) Debugger::RemoveDebugger(g_file);
    g_console = g_file = nullptr;
}

void RuntimeInitialize::EnterGame() {
    Engine::Debug::SetRaiseAssertions(true);
    GameManager::RegisterType();
    // From the package's built-in templates; a package without them gets the same two objects
    // built here: the camera with its camera component, the manager with GameManager and
    // LanguageManager.
    auto camera = FromTemplate("Prefabs/MainCamera", "MainCamera");
    if (!camera) {
        camera = Engine::GameObject::Create("MainCamera");
        camera->set_tag(Tag::kMainCamera);
        AddByName(*camera, "Engine.Camera");
    }
    Engine::DontDestroyOnLoad(camera);
    ioo::set_mainCameraGo(camera);

    auto manager = FromTemplate("Prefabs/GameManager", "GameManager");
    if (!manager) {
        manager = Engine::GameObject::Create("GameManager");
        manager->set_tag(Tag::kGameManager);
        manager->AddComponent<GameManager>();
        AddByName(*manager, "LanguageManager");
    }
    Engine::DontDestroyOnLoad(manager);
    ioo::set_manager(manager);
}

}  // namespace Kiv
