#pragma once
// The static service locator: the kept camera and manager objects, the start-up machine and every
// manager component. Managers are plain references set by the start-up states; one whose object
// was destroyed reads as none.
//
// The typed getters are templates whose default type is the manager's class, so this header needs
// none of their headers: `ioo::resourceManager()` works wherever ResourceManager is complete.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "frame/fsm/Machine.h"

namespace Kiv {

class GameManager;
class LuaEngine;
class InputManager;
class LanguageManager;
class MeshBatchManager;
class LoadSceneMgr;
class ResourceManager;
class PrefabPoolManager;
class AudioManager;
class NetworkManager;
class Screenshots;

class ioo {
public:
    enum class Slot {
        luaEngine,
        inputManager,
        languageManager,
        batchManager,
        loadSceneMgr,
        resourceManager,
        prefabPoolManager,
        audioManager,
        networkManager,
        screenshots,
        kCount
    };

    // The instance of "Prefabs/GameManager".
    static std::shared_ptr<Engine::GameObject> manager();
    static void set_manager(std::shared_ptr<Engine::GameObject> go);
    // The GameManager component of `manager`, cached until either is gone.
    static std::shared_ptr<GameManager> gameManager();
    // The instance of "Prefabs/MainCamera".
    static std::shared_ptr<Engine::GameObject> mainCameraGo();
    static void set_mainCameraGo(std::shared_ptr<Engine::GameObject> go);
    // The camera component of `mainCameraGo` (registered type "Engine.Camera"), cached until either
    // is gone.
    static std::shared_ptr<Engine::Component> MainCamera();
    // The start-up machine; none after GameManager is destroyed.
    static std::shared_ptr<Creator::FSM::Machine> gameControler();
    static void set_gameControler(std::shared_ptr<Creator::FSM::Machine> machine);

    template <class T = LuaEngine>
    static std::shared_ptr<T> luaEngine() {
        return Get<T>(Slot::luaEngine);
    }
    template <class T = InputManager>
    static std::shared_ptr<T> inputManager() {
        return Get<T>(Slot::inputManager);
    }
    template <class T = LanguageManager>
    static std::shared_ptr<T> languageManager() {
        return Get<T>(Slot::languageManager);
    }
    template <class T = MeshBatchManager>
    static std::shared_ptr<T> batchManager() {
        return Get<T>(Slot::batchManager);
    }
    template <class T = LoadSceneMgr>
    static std::shared_ptr<T> loadSceneMgr() {
        return Get<T>(Slot::loadSceneMgr);
    }
    template <class T = ResourceManager>
    static std::shared_ptr<T> resourceManager() {
        return Get<T>(Slot::resourceManager);
    }
    template <class T = PrefabPoolManager>
    static std::shared_ptr<T> prefabPoolManager() {
        return Get<T>(Slot::prefabPoolManager);
    }
    template <class T = AudioManager>
    static std::shared_ptr<T> audioManager() {
        return Get<T>(Slot::audioManager);
    }
    template <class T = NetworkManager>
    static std::shared_ptr<T> networkManager() {
        return Get<T>(Slot::networkManager);
    }
    template <class T = Screenshots>
    static std::shared_ptr<T> screenshots() {
        return Get<T>(Slot::screenshots);
    }

    static void set_luaEngine(std::shared_ptr<Engine::Object> m) {
        Set(Slot::luaEngine, std::move(m));
    }
    static void set_inputManager(std::shared_ptr<Engine::Object> m) {
        Set(Slot::inputManager, std::move(m));
    }
    static void set_languageManager(std::shared_ptr<Engine::Object> m) {
        Set(Slot::languageManager, std::move(m));
    }
    static void set_batchManager(std::shared_ptr<Engine::Object> m) {
        Set(Slot::batchManager, std::move(m));
    }
    static void set_loadSceneMgr(std::shared_ptr<Engine::Object> m) {
        Set(Slot::loadSceneMgr, std::move(m));
    }
    static void set_resourceManager(std::shared_ptr<Engine::Object> m) {
        Set(Slot::resourceManager, std::move(m));
    }
    static void set_prefabPoolManager(std::shared_ptr<Engine::Object> m) {
        Set(Slot::prefabPoolManager, std::move(m));
    }
    static void set_audioManager(std::shared_ptr<Engine::Object> m) {
        Set(Slot::audioManager, std::move(m));
    }
    static void set_networkManager(std::shared_ptr<Engine::Object> m) {
        Set(Slot::networkManager, std::move(m));
    }
    static void set_screenshots(std::shared_ptr<Engine::Object> m) {
        Set(Slot::screenshots, std::move(m));
    }

    // The transform of the object tagged "MainUI", searched again when the cache is empty or gone;
    // throws when no object carries the tag.
    static Engine::Transform* MainUI();
    // The transform of the object tagged "GuiCamera", searched on every read; null without one.
    static Engine::Transform* guiCamera();

    // Untyped access by slot (Lua); none for a destroyed object.
    static std::shared_ptr<Engine::Object> Get(Slot slot);
    static void Set(Slot slot, std::shared_ptr<Engine::Object> object);
    // Forgets everything (tests; a new engine).
    static void Reset();

private:
    template <class T>
    static std::shared_ptr<T> Get(Slot slot) {
        return std::dynamic_pointer_cast<T>(Get(slot));
    }
};

}  // namespace Kiv
