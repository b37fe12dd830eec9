// Figures of the bundle layer:
//  1. open a bundle of 1,000 assets past its prefix and load every asset by path;
//  2. cold start: read a 20,000-entry catalogue (Base64 of gzip of JSON) into the lookup table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "kivpack/BuildSet.h"
#include "resources/AssetList.h"
#include "resources/EncryRes.h"
#include "resources/ResourceManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path dir;
    std::string bundleName = "assets/bench/many_assetbundle";
    std::vector<std::string> paths;
    std::string catalogueText;

    Fixture() {
        // The process id keeps two runs at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("kiv_bench_resources_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        KivPack::BuildSet set;
        for (int i = 0; i < 1000; ++i) {
            std::string path = "Assets/Bench/Many/asset_" + std::to_string(i) + ".bytes";
            // Sizes run from 200 to 1,999 bytes, each filled with one letter. Asset 100 gets 200 +
            // 3700 % 1800 = 300 bytes of 'w'.
            std::string payload(200 + (i * 37) % 1800, char('a' + i % 26));
            set.AddAsset(path, "Engine.TextAsset", payload, bundleName);
            paths.push_back(path);
        }
        set.Write(dir);

        Kiv::AssetList list;
        list.platform = "android";
        // Each asset has its own folder, but twenty in a row share a bundle, which makes 1,000
        // bundles. Entry 45 is b45/model_45.prefab in b2_assetbundle.
        for (int i = 0; i < 20000; ++i)
            list.files.emplace_back(
                "assets/prefabs/building/b" + std::to_string(i) + "/model_" + std::to_string(i) +
                    ".prefab",
                "assets/prefabs/building/b" + std::to_string(i / 20) + "_assetbundle");
        catalogueText = list.Encode();
        Engine::WriteFileAtomic(dir / "asset_list.json", catalogueText);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// A missing file throws from file_size. If the open fails the result is empty, and a short read is
// cut to the bytes actually read.
std::string ReadAll(const fs::path& path) {
    std::string out(fs::file_size(path), '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    size_t n = f ? std::fread(out.data(), 1, out.size(), f) : 0;
    if (f) std::fclose(f);
    out.resize(n);
    return out;
}

// Built by whichever benchmark runs first, before its timed loop, then shared. The folder is
// deleted when the static is destroyed at exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_OpenBundleAndLoad1000(benchmark::State& state) {
    auto& f = fixture();
    const fs::path file = f.dir / f.bundleName;
    // The length of the prefix is worked out from the bundle's name, so this must be the name the
    // bundle was built under.
    const uint64_t offset = uint64_t(Kiv::EncryRes::GetEncryLength(f.bundleName));
    for (auto _ : state) {
        auto bundle = Engine::AssetBundle::LoadFromFile(file, offset);
        size_t bytes = 0;
        for (const auto& p : f.paths)
            bytes += bundle->LoadAsset<Engine::TextAsset>(p)->bytes().size();
        benchmark::DoNotOptimize(bytes);
        // Unloading the assets too makes the next iteration load them afresh. Its cost is part of
        // the measured time.
        bundle->Unload(true);
    }
}
BENCHMARK(BM_OpenBundleAndLoad1000)->Unit(benchmark::kMillisecond);

void BM_ReadCatalogue20000(benchmark::State& state) {
    auto& f = fixture();
    // Declared before the object and manager, so it exists when they are created and is destroyed
    // after them.
    Engine::Runtime runtime;
    auto object = Engine::GameObject::Create("ResourceManager");
    auto manager = object->AddComponent<Kiv::ResourceManager>();
    for (auto _ : state) {
        // The file is read again on each turn, so the figure covers disk read, decoding and
        // building the table.
        manager->SetCatalogueFromText(ReadAll(f.dir / "asset_list.json"));
        benchmark::DoNotOptimize(manager->asset2Bundle().size());
    }
}
BENCHMARK(BM_ReadCatalogue20000)->Unit(benchmark::kMillisecond);

class Capture : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Converts to milliseconds, taking any other unit as nanoseconds: 2,500,000 ns becomes
        // 2.5. A benchmark registered in microseconds or seconds would need its own factor.
        for (const auto& r : runs)
            ms[r.benchmark_name()] =
                r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1.0 : 1e-6);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Engine::Debug::SetConsoleEcho(false);
    benchmark::Initialize(&argc, argv);
    Capture capture;
    benchmark::RunSpecifiedBenchmarks(&capture);
    // A benchmark that did not run gives 0, so its line still prints, as 0.000 ms.
    auto get = [&](const char* name) {
        auto it = capture.ms.find(name);
        return it == capture.ms.end() ? 0.0 : it->second;
    };
    // No baseline exists for these two figures; they are printed as they are.
    std::printf("open a bundle of 1000 assets and load all: %.3f ms\n",
                get("BM_OpenBundleAndLoad1000"));
    std::printf("cold start: read a 20000-entry catalogue into the resource manager: %.3f ms\n",
                get("BM_ReadCatalogue20000"));
    benchmark::Shutdown();
    return 0;
}
