// The sample end to end, as `./kiv demo` runs it: kivpack packs content/ (the package and the
// next version's remote tree), kivserve serves the tree and the game server, kivclient walks the
// start-up, updates itself and runs the scripted session; the account it prints is checked here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "support/TempDir.h"

namespace {

struct Account {
    int exitCode = -1;
    std::string text;
    std::vector<std::pair<int, std::string>> states;  // frame entered, state
    std::vector<std::string> requests, downloaded, messages, path;
};

// Lines of the account's section that starts with `title`, up to the next unindented line.
std::vector<std::string> Section(const std::string& text, const std::string& title) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == title) {
            inside = true;
        } else if (inside && line.starts_with("  ")) {
            lines.push_back(line.substr(2));
        } else if (inside) {
            break;
        }
    }
    return lines;
}

// Runs the demo once into `dir` (a full run takes seconds: every check below reads this one).
Account RunDemo(const KivTest::TempDir& dir) {
    Account account;
    {
        const std::filesystem::path out = dir.path() / "demo";
        std::string cmd = std::string("bash ") + KIV_SOURCE_DIR + "/tools/demo/demo.sh --bin " +
                          KIV_BINARY_DIR + " --out " + out.string() + " --seconds 30 > " +
                          (dir.path() / "account.txt").string() + " 2>&1";
        int rc = std::system(cmd.c_str());
        account.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        account.text = dir.Read("account.txt");
        std::regex state(R"(^(\d+): (\w+)$)");
        for (const auto& line : Section(account.text, "start-up states (frame entered: state):")) {
            std::smatch m;
            if (std::regex_match(line, m, state))
                account.states.emplace_back(std::stoi(m[1]), m[2]);
        }
        account.requests =
            Section(account.text, "requests answered by kivserve (path, range, status, bytes):");
        account.downloaded = Section(account.text, "downloaded into the data folder:");
        account.messages = Section(account.text, "messages exchanged:");
        account.path = Section(account.text, "path:");
    }
    return account;
}

// The main road of the start-up, in order, at least one frame per state, and no error state on
// a road where kivserve answers every request.
void CheckStartup(const Account& account) {
    const std::vector<std::string> road = {"StateInitDebugDraw",
                                           "StateLoadAssetBundles",
                                           "StateLoadRemoteConfig",
                                           "StateInitI18n",
                                           "StateInitPrefabPool",
                                           "StateInitResourceMgr",
                                           "StateInitLoginScene",
                                           "StateGlobalSetting",
                                           "StateInitCrashLog",
                                           "StateCheckServerStateNew",
                                           "StateGetUpdateInfo",
                                           "StateGetServerListInfo",
                                           "StateInitGauge",
                                           "StateInitPaySdk",
                                           "StateInitAnalytics",
                                           "StateRepairAssets",
                                           "StateUpdateAssets",
                                           "StateUnloadPureAssetBundles",
                                           "StateInitGame",
                                           "StateReInitResourceManager",
                                           "StateInitNetworkManager",
                                           "StateInitAudioManager",
                                           "StateInitLuaEngine",
                                           "StateInitGameFinished",
                                           "StateGameLoop"};
    ASSERT_FALSE(account.states.empty());
    size_t next = 0;
    int lastFrame = -1;
    for (const auto& [frame, name] : account.states) {
        EXPECT_GT(frame, lastFrame) << name;
        lastFrame = frame;
        if (next < road.size() && name == road[next]) ++next;
        for (const char* error : {"StateTimeout", "StateConnectFailed", "StateUnknownError",
                                  "StateFileNotFound", "StateServerMaintain"})
            EXPECT_NE(name, error);
    }
    EXPECT_EQ(next, road.size()) << "missing " << (next < road.size() ? road[next] : "");
    EXPECT_EQ(account.states.back().second, "StateGameLoop");
}

// The development keys are made at pack time: the package carries the client's half and the
// list signature's public key, never a private key of the server or of the signer.
void CheckKeys(const std::filesystem::path& out) {
    auto text = Engine::ReadFileBytes(out / "package/Setting.txt");
    ASSERT_TRUE(text);
    auto settings = nlohmann::json::parse(*text);
    for (const char* key :
         {"net_client_private_key", "net_server_public_key", "bundle_list_public_key", "web_url"})
        EXPECT_TRUE(settings.contains(key)) << key;
    EXPECT_NE(settings.value("bundle_list_public_key", "").find("BEGIN PUBLIC KEY"),
              std::string::npos);
    auto server = nlohmann::json::parse(*Engine::ReadFileBytes(out / "keys/server_keys.json"));
    const std::string serverPrivate = server.at("server_private_key");
    ASSERT_FALSE(serverPrivate.empty());
    for (const auto& e : std::filesystem::recursive_directory_iterator(out / "package")) {
        if (!e.is_regular_file()) continue;
        auto bytes = Engine::ReadFileBytes(e.path()).value_or("");
        EXPECT_EQ(bytes.find(serverPrivate), std::string::npos) << e.path();
        EXPECT_EQ(bytes.find("PRIVATE KEY-----"), std::string::npos) << e.path();
    }
    EXPECT_TRUE(
        std::filesystem::exists(out / "server/res/asset_bundle/asset_bundle_list_1_0_1.json.sig"));
}

// Only the bundle that differs in 1.0.1 is fetched (besides the manifest, which the update always
// writes with the lists), by its digest name, after the signed list; every request answered 200.
void CheckUpdate(const Account& account) {
    EXPECT_EQ(account.downloaded,
              (std::vector<std::string>{"asset_bundle", "assets/code/bundlelua/demo_assetbundle",
                                        "(patch version now 1.0.1)"}));
    std::vector<std::string> bundles;
    bool signature = false;
    for (const auto& r : account.requests) {
        EXPECT_NE(r.find(" 200 "), std::string::npos) << r;
        if (r.starts_with("/res/asset_bundle/asset_bundle_list_1_0_1.json.sig ")) signature = true;
        if (r.starts_with("/res/asset_bundle/assets/")) bundles.push_back(r.substr(0, r.find(' ')));
    }
    EXPECT_TRUE(signature);
    ASSERT_EQ(bundles.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        bundles[0],
        std::regex(R"(/res/asset_bundle/assets/code/bundlelua/demo_assetbundle\.[0-9a-f]{32})")))
        << bundles[0];
}

void CheckSession(const Account& account) {
    ASSERT_FALSE(account.messages.empty());
    EXPECT_TRUE(account.messages[0].starts_with("connecting to 127.0.0.1:"));
    EXPECT_EQ(std::vector<std::string>(account.messages.begin() + 1, account.messages.end()),
              (std::vector<std::string>{
                  "connected", "sent Login", "received Notice \"welcome to the demo server\"",
                  "received LoginReply uid 10001: Welcome, demo-player", "sent EnterBattle",
                  "received BattleLayout of battle 7 with 3 buildings", "sent BattleReport",
                  "received BattleReport for building 501 (18 cells)"}));
    ASSERT_EQ(account.path.size(), 2u);
    EXPECT_EQ(account.path[0], "4 world objects on the grid");
    EXPECT_TRUE(account.path[1].starts_with("path found to building 501, 18 cells: (2,2) "))
        << account.path[1];
    EXPECT_TRUE(account.path[1].ends_with(" (19,11)")) << account.path[1];
}

TEST(DemoRoad, RunsTheSampleEndToEnd) {
    KivTest::TempDir dir;
    const Account account = RunDemo(dir);
    SCOPED_TRACE(account.text);
    // 0: every step reached; 1: the account names the step that was not; 2: no demo at all.
    ASSERT_TRUE(account.exitCode == 0 || account.exitCode == 1);
    {
        SCOPED_TRACE("start-up");
        CheckStartup(account);
    }
    {
        SCOPED_TRACE("keys");
        CheckKeys(dir.path() / "demo");
    }
    {
        SCOPED_TRACE("hot update");
        CheckUpdate(account);
    }
    {
        SCOPED_TRACE("session");
        CheckSession(account);
    }
    EXPECT_EQ(account.exitCode, 0);
}

}  // namespace
