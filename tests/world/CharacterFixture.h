/*
 * Gives a test a running engine with resource bundles on disk, an object pool, a resource manager
 * and a Lua state. SetUp builds these in order of need: bundles are written before the manager
 * reads them, and the binder is set before the Lua host starts. Step drives both the engine and
 * the clock the asset code reads, so tests control time. Derived fixtures join in through
 * AddAssets and BindLua, which SetUp calls at the right moments. TearDown clears the static state
 * again, because settings, clock and binder hold lambdas that point to the fixture.
 */
#pragma once
// Characters on a real engine: a resource manager over bundles written by kivpack's writer
// (WorldCatalogue), the object pool, and a LuaJIT host whose "LuaObjectCallbackDispatcher" the
// tests write. TestSoldier is a character kind that builds its model from the catalogue and, like
// the moving kinds, runs the timed scale and the path watch each frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorldCatalogue.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaClient.h"
#include "engine/lua/LuaState.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/NavMeshAgent.h"
#include "resources/AssetWrap.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"
#include "util/Debugger.h"
#include "world/ObjectManager.h"
#include "world/character/Character.h"

void KivLuaBindings_world(Engine::LuaState& lua);
void KivLuaBindings_world_character(Engine::LuaState& lua);

namespace KivTest {

class TestSoldier : public Kiv::B3::Base::Character {
public:
    // Read once, in Init, so it must be set before that; a later change does not replace the
    // model.
    std::string modelPath = WorldCatalogue::kSoldier;
    // Switch this off to call WatchPath by hand; otherwise Update runs the watch in the same frame
    // as well.
    bool watchPath = true;

    // The model has to be spawned before InitGua, which works on its transform. It is attached
    // without keeping its world position and then moved to the local origin, so it stands exactly
    // where the unit stands.
    void Init(int32_t id) override {
        Character::Init(id);
        _model = WorldCatalogue::Spawn(modelPath);
        _model->transform()->SetParent(transform(), false);
        _model->transform()->set_localPosition({0, 0, 0});
        InitGua(_model->transform());
        InitAnimationPlayer();
    }
    // The model goes back to the catalogue before the base class takes the unit apart, and the
    // pointer is dropped so that GetModel no longer returns it.
    void Destroy() override {
        WorldCatalogue::Despawn(_model);
        _model.reset();
        Character::Destroy();
    }
    std::shared_ptr<Engine::GameObject> GetModel() const override { return _model; }
    // The agent is added on the first request, so a soldier that never moves can be without one.
    // The game object owns it; the pointer is for use, not for keeping.
    Engine::NavMeshAgent* Agent() {
        auto agent = GetComponent<Engine::NavMeshAgent>();
        if (!agent) agent = gameObject()->AddComponent<Engine::NavMeshAgent>();
        return agent.get();
    }
    void Goto(const Engine::Vector3& dest, float range) override {
        // The qualified name is needed because this override hides the base overload that takes an
        // agent.
        ObjectBase::Goto(Agent(), dest, range);
    }
    // The path watch of one frame, for tests that drive the agent by hand.
    void WatchPath() { CheckRefindPath(GetComponent<Engine::NavMeshAgent>().get()); }
    float lastDistance() const { return _lastDis; }

protected:
    void Update() override {
        Character::Update();
        ChackUpdateScale();
        if (watchPath) WatchPath();
    }

private:
    std::shared_ptr<Engine::GameObject> _model;
};

class TestHost : public Engine::LuaClient {
public:
    // Left empty so that the host brings up Lua without starting a main script; the tests run
    // their own Lua code.
    void StartMain() override {}
};

class CharacterFixture : public ::testing::Test {
protected:
    // An eighth of a second is exact in binary, so eight steps add up to precisely 1 s without
    // rounding error.
    static constexpr double kStep = 0.125;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        log = std::make_shared<Lines>();
        Kiv::Debugger::AddDebugger(log);
        Kiv::B3::Base::Character::RegisterTypes();
        // The type registry outlives a single test while SetUp runs for each one; the static local
        // makes the registration happen once per process.
        static const bool registered = [] {
            Engine::TypeRegistry::Get().Register<TestSoldier, Kiv::B3::Base::Character>(
                "Kiv.B3.Base.TestSoldier");
            return true;
        }();
        (void)registered;
        WorldCatalogue::ResetCounts();
        Engine::NavMesh::RemoveAllNavMeshData();

        auto& s = Kiv::ResourceManager::settings();
        // Starts from default settings, so nothing set by an earlier test carries over.
        s = {};
        s.streamingAssetsPath = [this] { return (dir / "streaming").string(); };
        s.persistentDataPath = [this] { return (dir / "data").string(); };
        Kiv::AssetWrap::SetClock([this] { return now; });
        auto assets = WorldCatalogue::Assets();
        // Called from SetUp and not from a constructor, so the override of a derived fixture is
        // the one that runs. It must come before Write, or the added models would be missing from
        // the bundles.
        AddAssets(assets);
        assets.Write(dir / "streaming/asset_bundle");
        poolObject = Engine::GameObject::Create("PrefabPoolManager");
        pool = poolObject->AddComponent<Kiv::PrefabPoolManager>();
        managerObject = Engine::GameObject::Create("ResourceManager");
        manager = managerObject->AddComponent<Kiv::ResourceManager>();
        auto init = manager->StartCoroutine(manager->Initialize());
        // Initialisation is a coroutine and advances as frames are stepped. The limit of ten
        // frames turns a hang into a failed assertion.
        for (int i = 0; i < 10 && !init.isDone(); ++i) Step();
        ASSERT_TRUE(manager->isFinish());

        // Init on the host needs this in place. The shared bindings come first, because
        // TestSoldier names Character as its base class.
        Engine::LuaClient::SetBinder([this](Engine::LuaState& lua) {
            KivLuaBindings_world(lua);
            KivLuaBindings_world_character(lua);
            BindLua(lua);
            Engine::LuaClass<TestSoldier>(lua, "Kiv.B3.Base.TestSoldier")
                .Base<Kiv::B3::Base::Character>()
                .Method("InitAssetPath",
                        [](TestSoldier& u, const std::string& p) { u.modelPath = p; });
        });
        auto go = Engine::GameObject::Create("Lua");
        host = go->AddComponent<TestHost>();
        host->Init();
        // The services outlive scene changes, as the client's own do.
        for (const auto& kept : {poolObject, managerObject, go}) Engine::DontDestroyOnLoad(kept);
    }
    void TearDown() override {
        // World objects go first, while the Lua host, the pool and the engine they may use are
        // still there.
        Kiv::B3::Base::ObjectManager::Instance().Clear();
        // The host is null if the assertion in SetUp failed, since TearDown still runs then.
        if (host) host->Destroy();
        Engine::LuaClient::SetBinder(nullptr);
        Engine::NavMesh::RemoveAllNavMeshData();
        // The engine is ended before settings, clock and log are taken away, so code that runs
        // during its shutdown still finds them.
        runtime.reset();
        Kiv::ResourceManager::settings() = {};
        Kiv::AssetWrap::SetClock(nullptr);
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }

    // Fixtures of other world objects add their models to the same bundles.
    virtual void AddAssets(KivPack::BuildSet& set) {}
    // And their classes for Lua.
    virtual void BindLua(Engine::LuaState& lua) {}

    void Step(int frames = 1, double dt = kStep) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the engine does, so code run in the frame already sees the
            // new time.
            now += dt;
            runtime->Step(dt);
        }
    }
    Engine::LuaState& lua() { return *host->luaState(); }

    // A unit made the way Lua makes one: a shell, its model path, then Init.
    std::shared_ptr<TestSoldier> Make(int id, const std::string& model = WorldCatalogue::kSoldier) {
        auto unit = std::dynamic_pointer_cast<TestSoldier>(
            Kiv::B3::Base::ObjectManager::Instance().CreateObject(std::to_string(id),
                                                                  "TestSoldier"));
        // The path is set between creation and Init, because Init spawns the model from it.
        unit->modelPath = model;
        unit->Init(id);
        return unit;
    }

    struct Lines : Kiv::IDebugger {
        std::vector<std::string> lines;
        void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
        // Counts the messages that contain the text, not its occurrences: a message with the text
        // twice adds 1.
        int Count(const std::string& part) const {
            int n = 0;
            for (const auto& l : lines) n += l.find(part) != std::string::npos;
            return n;
        }
    };

    // Created with the fixture itself, so the engine exists before SetUp creates its first game
    // object.
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    TempDir dir;
    double now = 0;
    std::shared_ptr<Lines> log;
    std::shared_ptr<Engine::GameObject> poolObject, managerObject;
    std::shared_ptr<Kiv::PrefabPoolManager> pool;
    std::shared_ptr<Kiv::ResourceManager> manager;
    std::shared_ptr<Engine::LuaClient> host;
};

}  // namespace KivTest
