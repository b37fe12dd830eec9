// Figures of the hot update:
//  - verifying (MD5) 2,000 bundle files of 500 MB in all, on one thread and on every core, each
//    with its ratio to md5sum over the same files in the same run;
//  - downloading 300 bundles of 200 MB in all from the resource server on loopback with the
//    update's three workers, with the ratio to curl fetching the same URLs three at a time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "kivserve/ResourceServer.h"
#include "update/AssetUpdater.h"
#include "update/UpdateFiles.h"
#include "util/ThreadPool.h"
#include "util/Util.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Set once in main from the directory that mkdtemp creates, before the files and the benchmarks
// use it; main removes the whole tree at the end.
fs::path g_root;
std::vector<std::string> g_files;
// Wall seconds, overwritten by each benchmark on its iteration and read by main after the run to
// form the ratios.
double g_md5One = 0, g_md5All = 0, g_md5sum = 0, g_download = 0, g_curl = 0;

// Builds repeatable pseudo-random content: the same seed gives the same bytes. Words of four bytes
// are filled while a whole word fits, so the last n % 4 bytes stay zero; a 699050-byte bundle ends
// in two zero bytes.
std::string Bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    std::mt19937 rng(seed);
    for (size_t i = 0; i + 4 <= n; i += 4) {
        uint32_t v = rng();
        std::memcpy(&s[i], &v, 4);
    }
    return s;
}

double Seconds(Clock::time_point a) {
    return std::chrono::duration<double>(Clock::now() - a).count();
}

// The time covers starting the shell as well as the command itself. A failing command is reported
// on stderr and its time is still returned.
double RunShell(const std::string& command) {
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
    return Seconds(start);
}

void MakeVerifyFiles() {
    fs::create_directories(g_root / "verify");
    // 524,288,000 / 2000 gives exactly 262,144 bytes a file, so nothing is lost to rounding.
    const size_t count = 2000, total = size_t(500) << 20, each = total / count;
    for (size_t i = 0; i < count; ++i) {
        auto path = g_root / "verify" / ("b" + std::to_string(i) + ".ab");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its path is recorded. The index as seed makes the contents differ.
        std::ofstream(path, std::ios::binary) << Bytes(each, uint32_t(i));
        g_files.push_back(path.string());
    }
}

void BM_VerifyOneThread(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        for (const auto& f : g_files) benchmark::DoNotOptimize(Kiv::UpdateFiles::Md5OfFile(f));
        g_md5One = Seconds(start);
    }
    // 500 is the total of MakeVerifyFiles in units of 2^20 bytes; it has to follow any change of
    // the total there.
    state.counters["MB/s"] = 500.0 / g_md5One;
}

void BM_VerifyAllCores(benchmark::State& state) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one. The
    // pool is built outside the timed part, so starting its threads does not count.
    Kiv::ThreadPool pool(std::max(1u, std::thread::hardware_concurrency()));
    for (auto _ : state) {
        auto start = Clock::now();
        // The tasks hold a reference to this counter, so the iteration must not leave this scope
        // before the wait below has seen every file counted.
        std::atomic<size_t> done{0};
        for (const auto& f : g_files)
            pool.Queue([&done, f] {
                benchmark::DoNotOptimize(Kiv::UpdateFiles::Md5OfFile(f));
                ++done;
            });
        // Completion is polled, so the measured time can run past the last hash by about one
        // sleep.
        while (done.load() < g_files.size())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        g_md5All = Seconds(start);
    }
    state.counters["MB/s"] = 500.0 / g_md5All;
}

void BM_Md5sum(benchmark::State& state) {
    for (auto _ : state)
        g_md5sum = RunShell("cd '" + (g_root / "verify").string() + "' && md5sum *.ab > /dev/null");
    state.counters["MB/s"] = 500.0 / g_md5sum;
}

struct Tree {
    KivServe::ResourceServer server;
    std::vector<std::string> urls;
};
// Created by MakeTree, read by both download benchmarks, and stopped and deleted by main.
Tree* g_tree = nullptr;

void MakeTree() {
    g_tree = new Tree;
    g_tree->server.Start();
    Kiv::ABList list;
    // 209,715,200 / 300 rounds down to 699,050 bytes, so the bundles add up to 200 bytes less than
    // the nominal total.
    const size_t count = 300, each = (size_t(200) << 20) / count;
    for (size_t i = 0; i < count; ++i) {
        std::string bytes = Bytes(each, uint32_t(10000 + i));
        std::string name = "d/b" + std::to_string(i) + ".ab";
        std::string md5 = Kiv::Util::md5(bytes);
        // The size and the MD5 are taken while the bytes are still here; Put below moves them
        // away.
        list.files[name] = {md5, int64_t(bytes.size()), ""};
        std::string path = "/res/asset_bundle/" + name + "." + md5;
        g_tree->urls.push_back(g_tree->server.BaseUrl() + path);
        g_tree->server.Put(path, std::move(bytes));
    }
    // The 9_9_9 in these names matches the version 9.9.9 that BM_UpdateDownload reports as the
    // remote patch. The bundle list is serialised only after the loop has filled it.
    g_tree->server.Put("/res/asset_bundle/asset_list_9_9_9.json", "catalogue");
    g_tree->server.Put("/res/asset_bundle/asset_bundle_list_9_9_9.json", list.ToJson());
    g_tree->server.Put("/res/asset_bundle/asset_bundle_9_9_9", "manifest");
}

void BM_UpdateDownload(benchmark::State& state) {
    for (auto _ : state) {
        fs::path dir = g_root / "client";
        // Clearing the client directory keeps bundles of an earlier run from being found in place
        // of a download.
        fs::remove_all(dir);
        fs::create_directories(dir / "streaming/asset_bundle");
        std::ofstream(dir / "streaming/asset_bundle/IsAllPackage") << "1";
        // The local list is empty, so it holds none of the 300 bundles that the server's list
        // names.
        std::ofstream(dir / "streaming/asset_bundle/asset_bundle_list.json")
            << Kiv::ABList().ToJson();
        Engine::Application::SetRoots({(dir / "persistent").string(), (dir / "streaming").string(),
                                       (dir / "cache").string(), (dir / "data").string()});
        Engine::Application::SetVersion("1.0.0");
        Kiv::AssetUpdater::ResetServices();
        Kiv::AssetUpdater::services().remotePatchVersion = [] { return std::string("9.9.9"); };
        Kiv::AssetUpdater::services().needUpdateApp = [] { return false; };
        // The loop below waits on this singleton's state; a ShowEnterGame left from before would
        // end it at once.
        Kiv::UpdateInfo::Release();
        Engine::Runtime engine;
        auto start = Clock::now();
        Kiv::AssetUpdater::Instance()->BeginInvoke(g_tree->server.BaseUrl() + "/res");
        using S = Kiv::UpdateInfo::UpdateState;
        // Plays the game's main loop. The engine is told that 1/60 s passes per step, while the
        // real pause is about 200 microseconds, so frame pacing adds little to the download time.
        // An update error ends the wait.
        while (Kiv::UpdateInfo::Instance().state != S::ShowEnterGame) {
            engine.Step(1.0 / 60);
            if (Kiv::AssetUpdater::HasInstance() && Kiv::AssetUpdater::Instance()->isError) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        g_download = Seconds(start);
    }
    state.counters["MB/s"] = 200.0 / g_download;
}

void BM_CurlDownload(benchmark::State& state) {
    for (auto _ : state) {
        fs::path out = g_root / "curl";
        fs::remove_all(out);
        fs::create_directories(out);
        std::string cmd = "cd '" + out.string() + "' && curl -s --parallel --parallel-max 3";
        // Each -o names the output of the URL that follows it, so the pairs must stay together.
        // The command is built before RunShell starts its clock.
        for (size_t i = 0; i < g_tree->urls.size(); ++i)
            cmd += " -o b" + std::to_string(i) + " '" + g_tree->urls[i] + "'";
        g_curl = RunShell(cmd);
    }
    state.counters["MB/s"] = 200.0 / g_curl;
}

}  // namespace

// One iteration does the whole job. Real time is needed because the work of several of these
// benchmarks runs in other threads or processes, which the main thread's CPU time would miss.
BENCHMARK(BM_VerifyOneThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifyAllCores)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5sum)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateDownload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlDownload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    Engine::Debug::SetConsoleEcho(false);
    std::string t = (fs::temp_directory_path() / "kivbench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so t holds the real name only after this call.
    if (!::mkdtemp(t.data())) return 1;
    g_root = t;
    // The benchmark bodies read g_files and g_tree, so both are filled before the run.
    MakeVerifyFiles();
    MakeTree();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Ratios are baseline time over own time, so above 1 means faster: 1.0 s for md5sum against
    // 0.8 s here prints 1.25x.
    std::printf(
        "\nverify 2000 files / 500 MB, one thread: %.3f s, ratio to md5sum %.2fx (goal >= 1)\n",
        g_md5One, g_md5sum / g_md5One);
    std::printf(
        "verify 2000 files / 500 MB, %u threads: %.3f s, ratio to md5sum %.2fx (goal >= 3)\n",
        std::thread::hardware_concurrency(), g_md5All, g_md5sum / g_md5All);
    std::printf(
        "download 300 bundles / 200 MB, 3 workers: %.3f s, ratio to curl %.2fx (goal >= 0.9)\n",
        g_download, g_curl / g_download);
    g_tree->server.Stop();
    delete g_tree;
    fs::remove_all(g_root);
    return 0;
}
