// World objects through Lua on a real LuaJIT host: shells from the pool, the registry by id, and
// the event channel to "LuaObjectCallbackDispatcher".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaClient.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaState.h"
#include "resources/PrefabPoolManager.h"
#include "world/CallbackList.h"
#include "world/CallbackManager.h"
#include "world/ObjectBase.h"
#include "world/ObjectManager.h"

// Each test gets a fresh runtime holding a pool component and a Lua host, drives the ObjectManager
// singleton mostly from scripts, and checks the outcome through Lua globals and in C++. Events run
// from TestUnit::Report through CallbackManager into the Lua global LuaObjectCallbackDispatcher;
// the binder adds a global Report so that scripts can start them too. The manager and the binder
// are static state shared by the tests, so TearDown empties both. Types and binder are set before
// the host starts, because scripts need them.
void KivLuaBindings_world(Engine::LuaState& lua);

namespace {

using Kiv::B3::Base::CallbackList;
using Kiv::B3::Base::CallbackManager;
using Kiv::B3::Base::ObjectBase;
using Kiv::B3::Base::ObjectManager;

// A world object kind that reports its events like a character does.
class TestUnit : public ObjectBase {
public:
    int resets = 0;
    int life = 0;  // set by Lua; a recycled shell must not carry it over once Reset clears it
    void Reset() override {
        ++resets;
        life = 0;
    }
    // The event carries _id, the number given to Init and not the shell's name, so a handler can
    // find the sender again with GetObject.
    void Report(int callbackId, int cbId) {
        CallbackList cb;
        cb.objectId = _id;
        cb.callbackId = callbackId;
        cb.parameters = std::vector<int32_t>{cbId};
        CallbackManager::instance().AddCallBackItem(cb);
    }
};

// A Lua host without an entry script: the tests run their scripts themselves.
class TestHost : public Engine::LuaClient {
public:
    void StartMain() override {}
};

struct ObjectsTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    std::shared_ptr<Engine::GameObject> poolObject;
    std::shared_ptr<Engine::LuaClient> host;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        ObjectManager::RegisterTypes();
        // Registered by its full name, but scripts may also create it by the short name TestUnit.
        Engine::TypeRegistry::Get().Register<TestUnit, ObjectBase>("Kiv.B3.Base.TestUnit");
        poolObject = Engine::GameObject::Create("Pool");
        poolObject->AddComponent<Kiv::PrefabPoolManager>();
        // The binder stays set until TearDown, so a second host started within one test gets the
        // same bindings.
        Engine::LuaClient::SetBinder([](Engine::LuaState& lua) {
            KivLuaBindings_world(lua);
            Engine::LuaGlobalFunction(lua, "Report", [](int id, int kind, int cbId) {
                // An unknown id or an object of another kind gives a null pointer here, and the
                // call then does nothing.
                auto unit =
                    std::dynamic_pointer_cast<TestUnit>(ObjectManager::Instance().GetObject(id));
                if (unit) unit->Report(kind, cbId);
            });
        });
        StartLua();
    }
    // Creates a new object and replaces host on each call. The new Lua state has none of the old
    // script globals, so a test must define its dispatcher again.
    void StartLua() {
        auto go = Engine::GameObject::Create("Lua");
        host = go->AddComponent<TestHost>();
        host->Init();
    }
    // Objects are cleared while the host and the runtime still exist, and the runtime goes last.
    // The null check covers a test that ends after dropping its host.
    void TearDown() override {
        ObjectManager::Instance().Clear();
        if (host) host->Destroy();
        Engine::LuaClient::SetBinder(nullptr);
        runtime.reset();
        Engine::Debug::SetConsoleEcho(true);
    }
    // Needs a running host: between host.reset() and the next StartLua there is no state to
    // return.
    Engine::LuaState& lua() { return *host->luaState(); }
};

TEST_F(ObjectsTest, ShellsAreCreatedFoundAndRemovedById) {
    lua().DoString(R"(
        om = ObjectManager.Instance
        a = om:CreateObject("7", "Kiv.B3.Base.TestUnit")
        a:Init(7)
        b = om:CreateObject("8", "TestUnit")
        b:Init(8)
        b:SetPosition(Vector3(4.9, 0, 0))
        near = a:GetSelectObjectList()
        b:SetPosition(Vector3(5, 0, 0))
        far = a:GetSelectObjectList()
        found = om:GetObject(8) == b
        missing = om:GetObject(99) == nil
        b:Destroy()
        gone = om:GetObject(8) == nil
        c = om:CreateObject("9", "TestUnit")  -- the parked shell comes back
        c:Init(8)                              -- and the freed id is taken again
    )");
    auto& om = ObjectManager::Instance();
    // The list includes the asking object: a and b at 4.9 units make 2, and a alone makes 1.
    EXPECT_EQ(lua().Eval<int>("return #near"), 2);
    EXPECT_EQ(lua().Eval<int>("return #far"), 1);  // exactly 5 units away is outside
    EXPECT_TRUE(lua().GetGlobal<bool>("found"));
    EXPECT_TRUE(lua().GetGlobal<bool>("missing"));
    EXPECT_TRUE(lua().GetGlobal<bool>("gone"));
    auto proto = om.Prototype("Kiv.B3.Base.TestUnit");
    ASSERT_TRUE(proto);
    EXPECT_EQ(proto->name(), "7");  // named after the first shell of its type
    auto c = om.GetObject(8);
    ASSERT_TRUE(c);
    // Name and id are independent: the reused shell takes the new name 9, while Init registers it
    // under 8.
    EXPECT_EQ(c->gameObject()->name(), "9");
    EXPECT_TRUE(c->gameObject()->activeSelf());
    // The entries are a under 7 and c under 8; the prototype is not counted.
    EXPECT_EQ(om.Entries().size(), 2u);
}

TEST_F(ObjectsTest, RegistryErrorsReachLua) {
    lua().DoString(R"(
        om = ObjectManager.Instance
        a = om:CreateObject("1", "TestUnit")
        a:Init(1)
        b = om:CreateObject("2", "TestUnit")
        dup = pcall(function() b:Init(1) end)
        absent = pcall(function() om:RemoveObject(42) end)
        owner = om:GetObject(1) == a
        unknownType = pcall(function() om:CreateObject("3", "NoSuchType") end)
        om:AddExplodeConfigOneItem("k", "p1", 70)
        om:AddExplodeConfigOneItem("k", "p2", 40)
        om:AddExplodeConfigOneItem("k", "p3", 10)
        cfg = om:GetExplodeConfig("k")
        noKey = pcall(function() om:GetDamageEffect("none") end)
    )");
    // A C++ failure arrives as a Lua error, which pcall turns into false.
    EXPECT_FALSE(lua().GetGlobal<bool>("dup"));
    EXPECT_FALSE(lua().GetGlobal<bool>("absent"));
    // The refused Init(1) leaves the first holder of the id in place.
    EXPECT_TRUE(lua().GetGlobal<bool>("owner"));
    EXPECT_FALSE(lua().GetGlobal<bool>("unknownType"));
    // A missing key raises an error here, whereas GetObject answers nil for an unknown id.
    EXPECT_FALSE(lua().GetGlobal<bool>("noKey"));
    // Calls with the same key append to one config, and both lists keep call order, so p3 and 10
    // share index 3.
    EXPECT_EQ(lua().Eval<std::string>("return table.concat(cfg.pathList, ',')"), "p1,p2,p3");
    EXPECT_EQ(lua().Eval<int>("return cfg.hpList[3]"), 10);
}

TEST_F(ObjectsTest, EventsReachLuaInOrderWithTheirCallbackId) {
    lua().DoString(R"(
        got = {}
        function LuaObjectCallbackDispatcher(cb)
            got[#got + 1] = cb.objectId .. ":" .. cb.callbackId .. ":" .. cb.parameters[1]
        end
        om = ObjectManager.Instance
        u = om:CreateObject("5", "TestUnit")
        u:Init(5)
        Report(5, CallbackCs2LuaType.OnEffectAction, 31)
        Report(5, CallbackCs2LuaType.OnEndAction, 31)
    )");
    // Each item reads object id, callback id, first parameter. OnEffectAction arrives as 6 and
    // OnEndAction as 2, in the order reported and not sorted by number.
    EXPECT_EQ(lua().Eval<std::string>("return table.concat(got, ' ')"), "5:6:31 5:2:31");
}

TEST_F(ObjectsTest, EventsAreDroppedWhileLuaIsDown) {
    auto unit = std::dynamic_pointer_cast<TestUnit>(
        ObjectManager::Instance().CreateObject("3", "TestUnit"));
    unit->Init(3);
    // Before the dispatcher exists, the event is lost.
    unit->Report(1, 10);
    lua().DoString(R"(
        got = {}
        function LuaObjectCallbackDispatcher(cb) got[#got + 1] = cb.parameters[1] end
    )");
    unit->Report(1, 11);
    // Only 11 is there: the lost 10 is not replayed, and delivery happens inside Report, without a
    // frame step.
    EXPECT_EQ(lua().Eval<std::string>("return table.concat(got, ',')"), "11");
    // With the host gone the cached dispatcher is dead: nothing is called, nothing crashes.
    host->Destroy();
    host.reset();
    unit->Report(1, 12);
    // A new host: the dispatcher is looked up again.
    StartLua();
    lua().DoString(R"(
        got = {}
        function LuaObjectCallbackDispatcher(cb) got[#got + 1] = cb.parameters[1] end
    )");
    unit->Report(1, 13);
    // The 12 reported between the hosts was dropped, not queued for the new one.
    EXPECT_EQ(lua().Eval<std::string>("return table.concat(got, ',')"), "13");
}

TEST_F(ObjectsTest, HandlerMayRemoveTheObjectInsideItsCallback) {
    // The global fail is unset at first, so the first event skips the error. The handler destroys
    // the unit while its Report is still running; the shared pointer in the bound Report function
    // keeps the unit alive until that call returns.
    lua().DoString(R"(
        seen = 0
        function LuaObjectCallbackDispatcher(cb)
            if fail then error('boom') end
            seen = seen + 1
            ObjectManager.Instance:GetObject(cb.objectId):Destroy()
        end
        u = ObjectManager.Instance:CreateObject("4", "TestUnit")
        u:Init(4)
        Report(4, 2, 1)
    )");
    EXPECT_EQ(lua().GetGlobal<int>("seen"), 1);
    EXPECT_EQ(ObjectManager::Instance().GetObject(4), nullptr);
    // A Lua error in the handler reaches the code that reported the event.
    lua().DoString("fail = true");
    auto unit = std::dynamic_pointer_cast<TestUnit>(
        ObjectManager::Instance().CreateObject("6", "TestUnit"));
    unit->Init(6);
    // Dispatch is synchronous, so the handler's error surfaces as a C++ exception from this very
    // call.
    EXPECT_THROW(unit->Report(1, 1), Engine::LuaError);
}

TEST_F(ObjectsTest, ClearDestroysEveryObjectAndPrototype) {
    lua().DoString(R"(
        om = ObjectManager.Instance
        for i = 1, 3 do om:CreateObject(tostring(i), "TestUnit"):Init(i) end
        list = om:GetObjectList()
        for id, o in pairs(list) do o:Destroy() end  -- a copy: safe to destroy while walking
        om:CreateObject("4", "TestUnit"):Init(4)
    )");
    auto& om = ObjectManager::Instance();
    // Objects 1 to 3 were destroyed through the copied list, which leaves only 4.
    EXPECT_EQ(om.Entries().size(), 1u);
    om.Clear();
    EXPECT_TRUE(om.Entries().empty());
    EXPECT_EQ(om.Prototype("Kiv.B3.Base.TestUnit"), nullptr);
}

}  // namespace
