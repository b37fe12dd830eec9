// A process killed at any moment of an update leaves files from which the next start finishes
// with every bundle correct. The update runs in a child process (this test binary run again
// with a filter) that is killed with SIGKILL at random times.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "UpdateFixture.h"
#include "engine/app/Application.h"
#include "engine/core/Debug.h"

extern char** environ;

namespace KivTest {
namespace {

namespace fs = std::filesystem;
using KivServe::Fault;
using S = Kiv::UpdateInfo::UpdateState;

// The child: runs one update against the given roots and server, then exits.
TEST(UpdateChild, Run) {
    const char* root = std::getenv("KIV_CHILD_ROOT");
    if (!root) GTEST_SKIP() << "only run as the child of UpdateKillTest";
    Engine::Debug::SetConsoleEcho(false);
    fs::path dir(root);
    Engine::Application::SetRoots({(dir / "persistent").string(), (dir / "streaming").string(),
                                   (dir / "cache").string(), (dir / "data").string()});
    Engine::Application::SetVersion("1.4.2");
    Kiv::AssetUpdater::ResetServices();
    const std::string version = std::getenv("KIV_CHILD_VERSION");
    Kiv::AssetUpdater::services().remotePatchVersion = [version] { return version; };
    Kiv::AssetUpdater::services().needUpdateApp = [] { return false; };
    Kiv::AssetUpdater::partSize = std::atoll(std::getenv("KIV_CHILD_PART"));
    Engine::Runtime engine;
    Kiv::AssetUpdater::Instance()->BeginInvoke(std::getenv("KIV_CHILD_URL"));
    for (int i = 0; i < 20000; ++i) {
        engine.Step(0.02);
        auto s = Kiv::UpdateInfo::Instance().state;
        if (s == S::ShowEnterGame || s == S::Ended) break;
        usleep(500);
    }
}

struct UpdateKillTest : UpdateTest {
    // Starts the child and kills it after `millis`; true when it was still running then.
    bool RunChildAndKill(int millis, int64_t part) {
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::vector<std::string> env = {
            "KIV_CHILD_ROOT=" + dir.path().string(), "KIV_CHILD_URL=" + Root(),
            "KIV_CHILD_VERSION=" + remoteVersion, "KIV_CHILD_PART=" + std::to_string(part)};
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp, argv;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=UpdateChild.Run";
        argv = {self.data(), filter.data(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(millis));
        bool running = ::kill(pid, SIGKILL) == 0;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return running && WIFSIGNALED(status);
    }
};

TEST_F(UpdateKillTest, BundleDownloadsSurviveKills) {
    WriteFile(B("IsAllPackage"), "1");
    RemoteVersion remote{"1.0.3", {}};
    for (int i = 0; i < 8; ++i)
        remote.bundles["b" + std::to_string(i) + ".ab"] = {Bytes(60000 + i * 7000, i), ""};
    remote.Publish(server);
    // Slow the bundles down so that kills land in the middle of transfers.
    for (const auto& [path, b] : remote.bundles)
        for (int k = 0; k < 40; ++k)
            server.AddFault("/res/asset_bundle/" + path + "." + Md5(b.bytes),
                            Fault::Throttle(400000));
    std::mt19937 rng(7);
    int killed = 0;
    for (int round = 0; round < 8; ++round)
        killed += RunChildAndKill(60 + int(rng() % 300), 52428800);
    EXPECT_GT(killed, 0);
    server.ClearFaults();
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    for (const auto& [path, b] : remote.bundles) EXPECT_EQ(Digest(D(path)), Md5(b.bytes)) << path;
    EXPECT_EQ(ReadFile(D("asset_bundle_list.json")), remote.List().ToJson());
    EXPECT_FALSE(Exists(TR("asset_bundle_list.json")));
}

TEST_F(UpdateKillTest, PackageDownloadAndUnpackSurviveKills) {
    WriteFile(B("IsAllPackage"), "0");
    RemoteVersion remote{"1.0.3", {}};
    for (int i = 0; i < 12; ++i)
        remote.bundles["p" + std::to_string(i) + ".ab"] = {Bytes(50000, 100 + i), ""};
    remote.Publish(server);
    for (int k = 0; k < 60; ++k)
        server.AddFault("/res/asset_bundle/1_0_3.patch", Fault::Throttle(600000));
    std::mt19937 rng(11);
    int killed = 0;
    for (int round = 0; round < 8; ++round)
        killed += RunChildAndKill(50 + int(rng() % 400), 100000);
    EXPECT_GT(killed, 0);
    server.ClearFaults();
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    for (const auto& [path, b] : remote.bundles) EXPECT_EQ(Digest(D(path)), Md5(b.bytes)) << path;
    EXPECT_EQ(ReadFile(D("version")), "1.0.3");
}

}  // namespace
}  // namespace KivTest
