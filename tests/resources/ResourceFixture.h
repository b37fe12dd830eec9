/*
 * Static hooks for paths, language, time and logging are pointed at the fixture's own members in
 * SetUp and cleared in TearDown, so tests don't see each other's state. A test normally calls
 * Install to put bundles on disk, then Initialize, which creates the manager through rm() and
 * steps frames until its routine is done. Simulated time moves only through Step, which drives the
 * asset clock and the engine together.
 */
#pragma once
// A resource manager on a fresh engine, with its built-in and download roots in a temporary
// folder, and bundles written there by kivpack's writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "kivpack/BuildSet.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"
#include "util/Debugger.h"

namespace KivTest {

// Every client log line, for the duration of a test.
class LogLines : public Kiv::IDebugger {
public:
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
    bool Has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts lines, not occurrences: a line holding the text twice adds 1.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
};

class ResourceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        log = std::make_shared<LogLines>();
        Kiv::Debugger::AddDebugger(log);
        // Routines that fail log through the engine's console.
        engineLog =
            Engine::Debug::AddHandler([this](Engine::LogType, const std::string& m,
                                             const std::string&) { log->lines.push_back(m); });
        auto& s = Kiv::ResourceManager::settings();
        // Starts from default settings, so that nothing set by an earlier test carries over.
        s = {};
        s.streamingAssetsPath = [this] { return (dir / "streaming").string(); };
        s.persistentDataPath = [this] { return (dir / "data").string(); };
        s.appLanguageName = [this] { return language; };
        Kiv::AssetWrap::SetClock([this] { return now; });
        Engine::AssetBundle::SetAsyncDelayFrames(1);
    }
    void TearDown() override {
        // The manager goes first, while the settings, clock and log it may use are still in place.
        if (managerObject) Engine::Runtime::Current().DestroyImmediate(managerObject.get());
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::RemoveHandler(engineLog);
        Kiv::ResourceManager::settings() = {};
        Kiv::AssetWrap::SetClock(nullptr);
        for (auto& b : Engine::AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
        Engine::Debug::SetConsoleEcho(true);
    }

    std::filesystem::path BuiltIn() const { return dir / "streaming/asset_bundle"; }
    std::filesystem::path Download() const { return dir / "data/resources"; }

    // The manager, created on first use (Awake reads the roots).
    Kiv::ResourceManager& rm() {
        if (!manager) {
            managerObject = Engine::GameObject::Create("ResourceManager");
            manager = managerObject->AddComponent<Kiv::ResourceManager>();
            manager->AddSearchPath(Download().string());
        }
        return *manager;
    }

    // Destroys the manager; the next rm() makes a new one.
    void Recreate() {
        // Both pointers are reset because rm() tests manager. The new manager has not been
        // initialized, so Initialize has to run again.
        if (managerObject) Engine::Runtime::Current().DestroyImmediate(managerObject.get());
        managerObject.reset();
        manager.reset();
    }

    // Writes the set to the built-in root and runs Initialize to its end.
    void Install(const KivPack::BuildSet& set, const std::filesystem::path& root = {}) {
        // This only writes files; the caller runs Initialize afterwards. An empty root means
        // BuiltIn().
        set.Write(root.empty() ? BuiltIn() : root);
    }
    // Gives up after maxFrames steps, by default 10 x 0.02 = 0.2 s. The result is the manager's
    // own flag, not the routine's isDone.
    bool Initialize(int maxFrames = 10) {
        auto routine = rm().StartCoroutine(rm().Initialize());
        for (int i = 0; i < maxFrames && !routine.isDone(); ++i) Step();
        return rm().isFinish();
    }
    void Step(int frames = 1, double dt = 0.02) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the engine, so code running in a frame already reads that
            // frame's time.
            now += dt;
            engine.Step(dt);
        }
    }
    std::shared_ptr<Kiv::BundleWrap> Bundle(const std::string& name) {
        auto& map = rm().loadedAssetBundles();
        // Uses find because operator[] would insert an empty entry for a bundle that is not
        // loaded.
        auto it = map.find(name);
        return it == map.end() ? nullptr : it->second;
    }
    // Returns -1 for a bundle that is not loaded, which keeps it apart from a loaded one with a
    // retain count of 0.
    int Count(const std::string& name) {
        auto b = Bundle(name);
        return b ? b->GetRetainCount() : -1;
    }

    // Declared first and so destroyed last, after the object pointers below have been released.
    Engine::Runtime engine;
    TempDir dir;
    std::shared_ptr<LogLines> log;
    int engineLog = 0;
    std::string language = "English";
    double now = 0;
    std::shared_ptr<Engine::GameObject> managerObject;
    std::shared_ptr<Kiv::ResourceManager> manager;
};

}  // namespace KivTest
