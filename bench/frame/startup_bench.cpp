// Figure of the start-up: frames and wall time from launch to StateGameLoop, with the package's
// bundles on disk, the hot update of a patch version from the resource server on loopback and
// the Lua host, printed beside the floor of one frame per state on the road (each state lasts
// at least one frame, so no run can take fewer frames than the road has moves).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "frame/GameManager.h"
#include "frame/RuntimeInitialize.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "frame/login/LoginView.h"
#include "frame/login/ProcessBarView.h"
#include "frame/startup/MachineGame.h"
#include "frame/startup/RemoteConfig.h"
#include "kivpack/BuildSet.h"
#include "kivpack/RemoteTree.h"
#include "kivserve/ResourceServer.h"
#include "update/AssetUpdater.h"
#include "update/UpdateInfo.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The component names here and in kLoginBg are plain text. LoginView and ProcessBarView are
// registered in main before any launch reads them.
const char* kLoginScene = R"({"roots":[{"name":"login_canvas","children":[
    {"name":"PnlLogin","components":[{"type":"Kiv.LoginView"}]}]}]})";
const char* kLoginBg = R"({"name":"PnlLoginBg","children":[
    {"name":"Nego_ProcessBar","components":[{"type":"Kiv.AssetUpdateMessage"},
                                            {"type":"Kiv.AssetRepairMessage"}]},
    {"name":"Nego_NetworkDelay","components":[{"type":"Kiv.NetWorkDelay"}],
     "children":[{"name":"TxtC_NetworkDelayTips","components":[{"type":"Engine.Text"}]}]}]})";

// The version goes only into the text of Main.lua. The sets for 1.0.0 and 1.0.1 therefore differ
// in that one asset, which has a bundle of its own, and the hot update has a real change to fetch.
KivPack::BuildSet Package(const std::string& version) {
    KivPack::BuildSet set;
    const std::string ui = "assets/ui/res_assetbundle";
    set.AddAsset("Assets/Font/readme.txt", "Engine.TextAsset", "font", "assets/font_assetbundle");
    set.AddAsset("Assets/UI/res/config/i18nJson.json", "Engine.TextAsset", "{}", ui);
    set.AddAsset("Assets/UI/res/prefab/PnlLoginBg.prefab", "Engine.GameObject", kLoginBg, ui);
    set.AddAsset("Assets/UI/res/prefab/CelProcessBar.prefab", "Engine.GameObject",
                 R"({"name":"CelProcessBar","components":[{"type":"Kiv.ProcessBarView"}]})", ui);
    set.AddAsset("Assets/UI/res/prefab/quitgame_root.prefab", "Engine.GameObject",
                 R"({"name":"quitgame_root"})", ui);
    set.AddAsset("Assets/Code/BundleLua/Main.lua.bytes", "Engine.TextAsset",
                 "version = '" + version + "'\nfunction Main() end\nfunction OnInitOK() end\n",
                 "assets/code/bundlelua_assetbundle");
    return set;
}

struct Run {
    int64_t frames = 0;
    size_t states = 0;  // states entered on the road, the entry one included
    double seconds = 0;
};

// The server side is built once and serves every launch; only the device's folders are rebuilt
// each time.
struct Setup {
    fs::path root;
    KivServe::ResourceServer server;

    // The order matters: the built set must be on disk before WriteRemoteTree reads it, and the
    // server is started before its address is written into updateinfo.json.
    Setup() {
        std::random_device rd;
        root = fs::temp_directory_path() / ("kivbench-startup-" + std::to_string(rd()));
        fs::create_directories(root);
        Package("1.0.1").Write(root / "built");
        KivPack::WriteRemoteTree(root / "built", "1.0.1", root / "remote");
        server.Start();
        server.ServeDirectory("/patch", root / "remote");
        server.Put("/res/serverstate", "1\n");
        // These values must agree with the other entries: key "k" picks info_server_k.json,
        // resource_url ends in the /patch folder served above, and patch_version 1.0.1 is newer
        // than the 1.0.0 package that Launch installs.
        server.Put("/res/android/updateinfo.json",
                   R"({"serverList_key":"k","white_list":"","patch_version":"1.0.1",)"
                   R"("min_app_version":"1.0.0","resource_url":")" +
                       server.BaseUrl() + R"(/patch"})");
        server.Put("/res/serverList/info_server_k.json", R"({"servers":[1]})");
    }
    // The server stops before the files it serves are deleted. The error_code overload keeps a
    // failed delete from throwing out of the destructor.
    ~Setup() {
        server.Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A fresh install: the package on disk, empty data folders, then launch to the game loop.
    // fps > 0 paces the frames as a device would; 0 runs them back to back.
    Run Launch(double fps) {
        // remove_all accepts a folder that does not exist, so the first launch takes the same path
        // as later ones.
        for (const char* sub : {"persistent", "cache", "streaming", "data"}) {
            fs::remove_all(root / sub);
            fs::create_directories(root / sub);
        }
        Package("1.0.0").Write(root / "streaming/asset_bundle");
        Engine::Application::SetRoots({(root / "persistent").string(),
                                       (root / "streaming").string(), (root / "cache").string(),
                                       (root / "data").string()});
        // Preferences and update info live outside the folders wiped above, so they are cleared
        // separately; otherwise a later launch would not be a fresh install.
        Engine::PlayerPrefs::DeleteAll();
        Kiv::UpdateInfo::Release();
        // "res" and "android" have to match the /res/android/ paths put on the server in the
        // constructor.
        Kiv::RemoteConfig::LoadFromText(R"({"resource_ip":")" + server.BaseUrl() +
                                        R"(/","resource_path":"res","platform":"android"})");
        Run run;
        // The clock starts after the folders are prepared and stops while the runtime is still
        // alive, so neither set-up nor teardown counts.
        const auto start = Clock::now();
        {
            // The inner scope destroys the runtime before the bundles are unloaded below.
            Engine::Runtime runtime;
            Engine::SceneManager::RegisterScene("login", kLoginScene);
            Engine::SceneManager::LoadScene("login");
            Kiv::RuntimeInitialize::EnterGame();
            // Gives an empty string while there is no machine or no current state, which the loop
            // treats as not yet arrived.
            auto state = [] {
                auto m = Kiv::ioo::gameControler();
                return m && m->CurState() ? Creator::FSM::ShortTypeName(*m->CurState())
                                          : std::string();
            };
            std::string last = state();
            run.states = 1;
            auto next = Clock::now();
            // The frame limit ends a launch that never reaches the game loop.
            while (last != "StateGameLoop" && run.frames < 100000) {
                if (fps > 0) {
                    // Each deadline is counted from the last deadline, not from the current time,
                    // so late wake-ups do not add up. After a frame longer than 16.7 ms at 60 fps,
                    // the next sleep is shorter or returns at once.
                    next += std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(1.0 / fps));
                    std::this_thread::sleep_until(next);
                }
                // Unpaced frames still advance game time by 1/30 s, however little wall time they
                // take.
                runtime.Step(fps > 0 ? 1.0 / fps : 1.0 / 30);
                ++run.frames;
                const std::string now = state();
                // The state is compared once per Step. If the entry state is A and five steps then
                // show A, A, B, B, C, frames is 5, states is 3 and the floor is 2.
                if (now != last) ++run.states, last = now;
            }
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        // Loaded bundles and the ioo state outlast the runtime, so they are dropped here for the
        // next launch to start without them.
        for (auto& b : Engine::AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
        Kiv::ioo::Reset();
        return run;
    }
};

Setup* g_setup = nullptr;
// Each holds the last launch of its benchmark, so main prints that launch and not an average.
Run g_fast, g_paced;

// Reports the seconds taken by Launch itself as manual time, which leaves out rebuilding the
// folders. The counters come from the last launch, as out is overwritten on each turn.
void Measure(benchmark::State& state, double fps, Run& out) {
    for (auto _ : state) {
        out = g_setup->Launch(fps);
        state.SetIterationTime(out.seconds);
    }
    state.counters["frames"] = double(out.frames);
    state.counters["floor"] = double(out.states - 1);
}

// Frames back to back: the wall time is the work of the road (and the waits on loopback).
void BM_LaunchToGameLoop_Unpaced(benchmark::State& state) {
    Measure(state, 0, g_fast);
}
// Frames at 60 per second, as on a device: the frame count is what a player waits.
void BM_LaunchToGameLoop_60fps(benchmark::State& state) {
    Measure(state, 60, g_paced);
}
// The iteration count is fixed so that the library does not repeat whole launches until it has
// enough samples.
BENCHMARK(BM_LaunchToGameLoop_Unpaced)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_LaunchToGameLoop_60fps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    Engine::Debug::SetConsoleEcho(false);
    Kiv::LoginView::RegisterType();
    Kiv::ProcessBarView::RegisterType();
    // Each call makes a new machine, so launches do not share one. The sceneName must match the
    // scene that Launch registers.
    Kiv::GameManager::SetMachineFactory([] {
        auto m = std::make_shared<Kiv::MachineGame>();
        m->blackboard().AddData("sceneName", std::string("login"));
        return m;
    });
    Setup setup;
    g_setup = &setup;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [label, run] : {std::pair<const char*, const Run&>{"unpaced", g_fast},
                                     std::pair<const char*, const Run&>{"60 fps", g_paced}}) {
        // If a filter skipped the benchmark, states is 0 and the floor is -1; the check below then
        // prints a ratio of 0 instead of dividing.
        const int64_t floor = int64_t(run.states) - 1;
        std::printf(
            "launch to StateGameLoop, %s (fresh install, hot update from loopback, Lua): %lld "
            "frames over %zu states, %.1f ms; floor of one frame per state: %lld frames; ratio "
            "to the floor %.2fx\n",
            label, static_cast<long long>(run.frames), run.states, run.seconds * 1000,
            static_cast<long long>(floor), floor > 0 ? double(run.frames) / double(floor) : 0.0);
    }
    return 0;
}
