// One Engine::Step over 10,000 active components that each have an Update, against a plain loop of
// virtual calls over the same components. Prints ns per component update and the ratio (goal: at
// most 5x), both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace {

constexpr int kComponents = 10000;

// A virtual call the optimiser cannot drop: the counter is read after the run.
struct Ticker : Engine::Behaviour {
    int64_t ticks = 0;
    void Update() override { ++ticks; }
    void Tick() { Update(); }
};

struct World {
    Engine::Runtime engine;
    std::vector<std::shared_ptr<Ticker>> tickers;
    World() {
        tickers.reserve(kComponents);
        // A hundred objects of a hundred components, so the objects are not all alike in memory.
        for (int o = 0; o < kComponents / 100; ++o) {
            auto go = Engine::GameObject::Create("o");
            for (int c = 0; c < 100; ++c) tickers.push_back(go->AddComponent<Ticker>());
        }
        engine.Step(0.0);  // Start runs once
    }
};

double g_stepNs = 0, g_loopNs = 0;

void BM_EngineStep(benchmark::State& state) {
    World w;
    for (auto _ : state) w.engine.Step(0.0);  // no fixed step: Update and LateUpdate passes only
    benchmark::DoNotOptimize(w.tickers.front()->ticks);
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kComponents,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    World w;
    std::vector<Engine::Component*> plain;
    for (auto& t : w.tickers) plain.push_back(t.get());
    for (auto _ : state) {
        for (Engine::Component* c : plain) static_cast<Ticker*>(c)->Tick();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(w.tickers.front()->ticks);
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kComponents,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            double ns = r.GetAdjustedRealTime() / kComponents;  // time unit is ns
            if (r.benchmark_name().find("BM_EngineStep") == 0) g_stepNs = ns;
            if (r.benchmark_name().find("BM_PlainVirtualLoop") == 0) g_loopNs = ns;
        }
    }
};

}  // namespace

BENCHMARK(BM_EngineStep)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_stepNs > 0 && g_loopNs > 0) {
        std::printf(
            "engine step: %.2f ns per component update; plain virtual loop: %.2f ns; ratio %.2fx "
            "(goal <= 5x)\n",
            g_stepNs, g_loopNs, g_stepNs / g_loopNs);
    }
    return 0;
}
