// The network manager as Lua drives it: real Lua scripts on LuaJIT load the schema, connect to
// the development game server over 127.0.0.1, send by schema and receive "OnSocket" at the
// fixed step.
#include <gtest/gtest.h>

#include "support/LuaScript.h"
#include "NetFixtures.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "net/NetworkManager.h"
#include "util/Settings.h"

// SetUp calls this before any script runs, so that scripts can name NetworkManager, ByteBuffer and
// UnsafeByteBuffer.
void KivLuaBindings_net(Engine::LuaState& lua);

using namespace Kiv;
using namespace KivNetTest;
using KivServe::GameServer;
using Json = nlohmann::json;

namespace {

class NetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        // The client gets its own private key and the server's public key through the settings,
        // which must be in place before a test connects. The server receives its matching keys in
        // its constructor.
        Settings::Set(NetSession::kClientPrivateKeySetting, TestKeys::Get().clientPrivate);
        Settings::Set(NetSession::kServerPublicKeySetting, TestKeys::Get().serverPublic);
        server = std::make_unique<GameServer>(kSchema, TestKeys::Get().ServerKeys());
        // The server sends this message itself after a login, which is why a successful connection
        // gives Lua two messages, OnConnect and then OnLoginRsp.
        server->SetScript(Json::parse(R"({
            "on_login": [{"id": 2001, "args": [7, [{"id": 1, "name": "sword"}, {"id": 2, "name": "shield"}]]}]
        })"));
        server->SetHandler([](const GameServer::Message& m, std::vector<GameServer::Reply>& r) {
            // Two replies per chat, so two messages arrive in one chunk.
            if (m.id == 1002) {
                r.push_back({2002, m.args});
                r.push_back({2003, Json::array({"\x01\x02", m.args[0].get<double>() / 2})});
            }
        });
        port = server->Start();
        KivLuaBindings_net(lua);
        auto go = Engine::GameObject::Create("NetworkManager");
        mgr = go->AddComponent<NetworkManager>();
        lua.SetGlobal("mgr", mgr);
        lua.SetGlobal("PORT", port);
        lua.SetGlobal("SCHEMA", std::string(kSchema));
        // The default OnSocket stores each message in arrival order in got. Both are plain Lua
        // globals, so a test can reset the list or put in its own handler.
        Run(R"(
            got = {}
            function OnSocket(name, args) got[#got + 1] = {name = name, args = args} end
            function Names()
                local n = {}
                for i, m in ipairs(got) do n[i] = m.name end
                return table.concat(n, ",")
            end
        )");
    }
    void TearDown() override {
        server->Stop();
        // Settings are shared by the whole process, so the keys must not stay behind for other
        // tests.
        Settings::Clear();
        Engine::Debug::SetConsoleEcho(true);
    }
    void Run(const std::string& code) { KivTest::RunLua(lua, code); }
    // Counts from the last time a script set got to an empty table, not from the start of the
    // test.
    int Got() { return lua.Eval<int>("return #got"); }
    // Steps frames (each runs the fixed step) until Lua has n messages; bounded.
    bool StepUntilGot(int n) {
        return WaitUntil([&] {
            Engine::Step(0.02);
            return Got() >= n;
        });
    }

    // Members are destroyed in reverse order, so the fixture's manager reference and the server go
    // before the Lua state, and the engine runtime goes last.
    Engine::Runtime engine;
    Engine::LuaState lua;
    std::unique_ptr<GameServer> server;
    std::shared_ptr<NetworkManager> mgr;
    int port = 0;
};

}  // namespace

TEST_F(NetworkManagerTest, LuaLogsInSendsBySchemaAndReceivesOnSocket) {
    Run("mgr:InitSocketJson(SCHEMA) mgr:SendConnect('127.0.0.1', PORT)");
    ASSERT_TRUE(StepUntilGot(2));
    Run(R"(
        assert(Names() == "OnConnect,OnLoginRsp", Names())
        assert(got[1].args[1] == "" and #got[1].args == 1)
        local rsp = got[2].args
        assert(rsp[1] == 7 and #rsp[2] == 2 and rsp[2][2].name == "shield" and rsp[2][1].id == 1)
        assert(mgr:IsConnectSuccess() and mgr:GetErrorMsg() == "")
        got = {}
        for i = 1, 12 do mgr:PackServerProxy(1002, {i, "line " .. i}) end
    )");
    // 12 chats with two replies each make 24 messages.
    ASSERT_TRUE(StepUntilGot(24));
    // Replies keep their order, so chat i sits at 2i - 1 and its blob at 2i; for i = 3 these are
    // got[5] and got[6], and the blob holds 1.5.
    Run(R"(
        for i = 1, 12 do
            local chat, blob = got[2 * i - 1], got[2 * i]
            assert(chat.name == "OnChat" and chat.args[1] == i and chat.args[2] == "line " .. i)
            assert(blob.name == "OnBlob" and blob.args[1] == "\1\2" and blob.args[2] == i / 2)
        end
    )");
    // Just the 12 chats are counted; the login made while connecting is not among them.
    ASSERT_EQ(server->ReceivedCount(), 12u);
    EXPECT_EQ(server->Received()[11].args, Json::array({12, "line 12"}));
    // A buffer built in Lua goes out as one payload.
    Run(R"(
        local b = UnsafeByteBuffer.New()
        b:WriteInt(1002) b:WriteInt(99) b:WriteString("raw")
        mgr:SendMessage(b)
        local w = ByteBuffer.New()
        w:WriteInt(1001) w:WriteString("hero") w:WriteInt(3)
        mgr:SendMessage(w)
    )");
    // Two hand-built buffers follow the 12 chats, so the count must reach 14 and they land at
    // indexes 12 and 13. Each starts with its message id, which the server uses to pick the schema
    // entry and decode the rest.
    ASSERT_TRUE(WaitUntil([&] {
        Engine::Step(0.02);
        return server->ReceivedCount() == 14;
    }));
    EXPECT_EQ(server->Received()[12].args, Json::array({99, "raw"}));
    EXPECT_EQ(server->Received()[13].name, "Login");
}

TEST_F(NetworkManagerTest, ConnectionOutcomesReachOnSocket) {
    // Nothing is pumped before a schema is loaded.
    Run("mgr:SendConnect('127.0.0.1', PORT)");
    for (int i = 0; i < 20; ++i) Engine::Step(0.02);
    EXPECT_EQ(Got(), 0);
    Run("mgr:InitSocketJson(SCHEMA)");
    // The connect result and the login reply were held back during the 20 steps, not lost, and
    // arrive once the schema is there.
    ASSERT_TRUE(StepUntilGot(2));
    Run("mgr:SendConnect('127.0.0.1', PORT)");  // already connected: only an error log
    EXPECT_EQ(lua.Eval<int>("return #got"), 2);
    server->DropConnections(true);  // the server closes: resume is not allowed afterwards
    // Waiting for exactly the third message also shows that the repeated connect above queued
    // nothing, since got[3] must be OnDisconnect.
    ASSERT_TRUE(StepUntilGot(3));
    Run(R"(
        local m = got[3]
        assert(m.name == "OnDisconnect", m.name)
        assert(m.args[1]:match("^%[%d%d%d%d%-%d%d%-%d%d %d%d%-%d%d%-%d%d%.%d%d%d%] server disconnect$"), m.args[1])
        assert(mgr:GetErrorMsg() == m.args[1])
        assert(not mgr:IsConnectSuccess() and not mgr:AllowReconnect())
        mgr:SendConnect('127.0.0.1', 1)
    )");
    // A failed connect arrives under the same name as a successful one. Lua tells them apart by
    // the argument: an empty string means success, and other text is the error.
    ASSERT_TRUE(StepUntilGot(4));
    Run(R"(
        assert(got[4].name == "OnConnect" and got[4].args[1]:find("Connection refused"), got[4].args[1])
    )");
}

TEST_F(NetworkManagerTest, UnknownIdsAreDroppedAndAFailingHandlerLosesNothingElse) {
    // Events go straight into the queue, so no connection is needed. The helper reads the id off
    // the buffer before AddEvent, which leaves the reader at the first argument.
    Run(R"(
        mgr:InitSocketJson(SCHEMA)
        local calls = 0
        function OnSocket(name, args)
            calls = calls + 1
            got[#got + 1] = {name = name, args = args}
            if name == "OnChat" and args[1] == 2 then error("handler failed") end
        end
        local function event(id, n)
            local w = ByteBuffer.New()
            w:WriteInt(id) w:WriteInt(n) w:WriteString("t")
            local r = ByteBuffer.New(w:ToBytes())
            r:ReadInt()
            NetworkManager.AddEvent(id, r)
        end
        event(2002, 1) event(4444, 0) event(2002, 2) event(2002, 3)
    )");
    Engine::Step(0.02);  // the failing handler ends this fixed step; the rest waits
    EXPECT_EQ(Got(), 2);
    // The first step delivered 1, dropped 4444 and recorded 2 before its handler failed. This step
    // picks up at 3, so the failed event is not delivered again.
    Engine::Step(0.02);
    EXPECT_EQ(Got(), 3);
    Run("assert(got[3].args[1] == 3)");
    EXPECT_EQ(NetworkManager::QueuedEvents(), 0u);
    // A schema that defines a reserved id is refused and the old one stays.
    Run(R"(
        local ok, err = pcall(mgr.InitSocketJson, mgr, '{"function_cfg": {"101": {"function_name": "Mine"}}}')
        assert(not ok and tostring(err):find("same key"), tostring(err))
        local ok2, err2 = pcall(mgr.PackServerProxy, mgr, 9999, {})
        assert(not ok2 and tostring(err2):find("no schema entry"), tostring(err2))
    )");
}

TEST_F(NetworkManagerTest, DestroyClearsTheQueueAndLogsOut) {
    Run("mgr:InitSocketJson(SCHEMA) mgr:SendConnect('127.0.0.1', PORT)");
    // One message is enough to know that the connection is up; the login reply may still be on its
    // way.
    ASSERT_TRUE(StepUntilGot(1));
    // The empty buffer could not supply a chat's arguments, but no frame is stepped after this, so
    // it is not decoded.
    NetworkManager::AddEvent(2002, std::make_shared<ByteBuffer>(std::vector<uint8_t>{}));
    Engine::DestroyImmediate(mgr->gameObject());
    // The queue is static and outlives the manager, so leftovers would reach the next one.
    EXPECT_EQ(NetworkManager::QueuedEvents(), 0u);
    // The fixture's shared pointer keeps the manager object alive after its game object is
    // destroyed, so its connection can still be asked.
    EXPECT_TRUE(mgr->connection().IsClosed());
}
