// The development flow: kivserve writes a fresh key pair, the client reads its half from the
// package's "Setting.txt", and a server started from files accepts the login.
#include <gtest/gtest.h>

#include "NetFixtures.h"
#include "kivserve/GameServerOptions.h"
#include "support/TempDir.h"
#include "util/Settings.h"

using namespace KivNetTest;

// Writes a key pair, a schema and a script into a temporary directory, starts a server from those
// files and logs in a client whose keys come from the loaded settings. The login answer arrives
// only if both halves of the generated pair fit together.
TEST(KivServeGameOptions, GeneratedKeysAndSettingsLetTheClientLogIn) {
    KivTest::TempDir dir;
    KivServe::GenerateKeyFiles(dir.path().string());
    dir.Write("schema.json", kSchema);
    dir.Write("script.json", R"({"on_login": [{"id": 2002, "args": [1, "welcome"]}]})");
    KivServe::GameServerOptions o;
    // Port 0 lets the system pick a free port; the client reads the real one from server->port().
    o.port = 0;
    o.schema = (dir / "schema.json").string();
    o.script = (dir / "script.json").string();
    o.keys = (dir / "server_keys.json").string();
    auto server = KivServe::StartGameServer(o);
    ASSERT_TRUE(server);

    // Must run before the session below is built, since that takes its keys from the settings.
    Kiv::Settings::Load(dir.path(), dir / "no-data");
    Kiv::NetSession session;  // keys from the settings
    std::vector<std::string> inits;
    std::vector<std::vector<uint8_t>> messages;
    session.SetInitedCallBack([&](const std::string& m) { inits.push_back(m); });
    session.SetMessageReceiver([&](std::vector<uint8_t> m) { messages.push_back(std::move(m)); });
    session.ConnectServer("127.0.0.1", server->port());
    ASSERT_TRUE(WaitUntil([&] {
        session.Update();
        return !messages.empty();
    }));
    EXPECT_EQ(inits, std::vector<std::string>{""});
    Kiv::Settings::Clear();

    // The copy keeps port 0, so it cannot clash with the running server.
    KivServe::GameServerOptions missing = o;
    missing.keys = (dir / "nope.json").string();
    EXPECT_THROW(KivServe::StartGameServer(missing), std::runtime_error);
    KivServe::GameServerOptions none;
    EXPECT_EQ(KivServe::StartGameServer(none), nullptr);
}
