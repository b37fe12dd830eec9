// 1,000 characters turning their "head" each frame: one engine step over their updates, per
// character, against plain loops of virtual calls in the same run (one doing nothing, one doing
// the same turn on a bare quaternion). Goal: at most 5x the plain loop doing the same turn.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "world/character/Character.h"

namespace {

using Kiv::B3::Base::Character;

constexpr int kCount = 1000;

// A character whose model has a turning part, turning half a degree a frame; a finished turn
// starts again.
class TurningUnit : public Character {
public:
    void Build() {
        _model = Engine::GameObject::Create("model");
        auto head = Engine::GameObject::Create("head");
        head->transform()->SetParent(_model->transform(), false);
        _model->transform()->SetParent(transform(), false);
        SetupActionPart(_model.get());
        SetAutoRotateHead(0, 350, true, 0.5f);
    }
    std::shared_ptr<Engine::GameObject> GetModel() const override { return _model; }

protected:
    void Update() override {
        Character::Update();
        ChackUpdateScale();
        if (IsAutoFinish()) SetAutoRotateHead(0, 350, true, 0.5f);
    }

private:
    std::shared_ptr<Engine::GameObject> _model;
};

struct Units {
    Engine::Runtime engine;
    std::vector<std::shared_ptr<TurningUnit>> units;
    Units() {
        for (int i = 0; i < kCount; ++i) {
            auto go = Engine::GameObject::Create("unit");
            auto u = go->AddComponent<TurningUnit>();
            u->Build();
            units.push_back(u);
        }
        engine.Step(0.02);  // Start runs once
    }
};

void BM_CharactersTurning(benchmark::State& state) {
    Units w;
    for (auto _ : state) w.engine.Step(0.02);
    benchmark::DoNotOptimize(w.units.front()->ActionPartRot());
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The baselines: the same number of objects behind a virtual call.
struct Plain {
    virtual ~Plain() = default;
    virtual void Update() = 0;
};
struct Empty : Plain {
    int n = 0;
    void Update() override { ++n; }
};
struct BareTurn : Plain {
    float cur = 0;
    Engine::Quaternion rot = Engine::Quaternion::identity();
    void Update() override {
        const float prev = cur;
        cur = prev + 0.5f;
        if (Character::IsRotateCross(prev, cur, 350, true)) {
            rot = Engine::Quaternion::AngleAxis(350, Engine::Vector3::up());
            cur = 0;
        } else {
            rot = Engine::Quaternion::AngleAxis(cur, Engine::Vector3::up());
        }
    }
};

template <class T>
void RunPlain(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<T>());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(objects.front().get());
    state.SetItemsProcessed(state.iterations() * kCount);
}
void BM_PlainVirtualEmpty(benchmark::State& state) {
    RunPlain<Empty>(state);
}
void BM_PlainVirtualTurn(benchmark::State& state) {
    RunPlain<BareTurn>(state);
}

BENCHMARK(BM_CharactersTurning)->Repetitions(3);
BENCHMARK(BM_PlainVirtualTurn)->Repetitions(3);
BENCHMARK(BM_PlainVirtualEmpty)->Repetitions(3);

const bool kReported = WorldBench::AddReport([](const WorldBench::Times& times) {
    auto c = times.find("BM_CharactersTurning"), t = times.find("BM_PlainVirtualTurn"),
         e = times.find("BM_PlainVirtualEmpty");
    if (c == times.end() || t == times.end() || e == times.end()) return;
    const double perChar = c->second / kCount * 1e9, perTurn = t->second / kCount * 1e9,
                 perEmpty = e->second / kCount * 1e9;
    std::printf(
        "%d characters updating and turning: %.2f ns per character per frame; plain virtual "
        "loop doing the same turn %.2f ns: %.2fx (goal <= 5x); empty virtual call %.2f ns: "
        "%.1fx\n",
        kCount, perChar, perTurn, perChar / perTurn, perEmpty, perChar / perEmpty);
});

}  // namespace
