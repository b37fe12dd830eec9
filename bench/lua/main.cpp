// Lua binding figures, each with its baseline measured in the same run:
//  (1) a bound instance method with two number arguments called from a Lua loop, ns per call,
//      against a hand-written lua_CFunction doing the same work (resolve the handle, read two
//      numbers, call, push the result); goal at most 1.5x.
//  (2) Util.JsonDecode of a 1 MB JSON document into Lua tables, MB/s, against lua-cjson decoding
//      the same text in the same state; goal at least 1.0x.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"

void KivLuaBindings_frame_lua(Engine::LuaState& lua);

namespace {

struct Mixer : Engine::Object {
    double bias = 0.5;
    double Mix(double a, double b) { return a * bias + b; }
};

constexpr int kCallsPerLoop = 1000000;

int MixRaw(lua_State* L) {
    auto self = Engine::LuaDetail::ToObject(L, 1, &Engine::LuaClassInfo::Of<Mixer>(), false);
    if (!self) return luaL_error(L, "bad self");
    double a = luaL_checknumber(L, 2);
    double b = luaL_checknumber(L, 3);
    lua_pushnumber(L, static_cast<Mixer*>(self.get())->Mix(a, b));
    return 1;
}

struct Fixture {
    Engine::LuaState lua;
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>();
    Engine::LuaFunction bound, raw, ours, cjson;
    std::string document;

    Fixture() {
        Engine::LuaClass<Mixer>(lua, "Bench.Mixer").Method("Mix", &Mixer::Mix);
        // The raw function sits in the same class table, so both are found the same way.
        lua_State* L = lua.L();
        lua.PushPath("Bench.Mixer");
        lua_pushstring(L, "MixRaw");
        lua_pushcfunction(L, MixRaw);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        lua.SetGlobal("mixer", mixer);
        const char* loop = R"(
            local name, n = ...
            return function()
                local o, s = mixer, 0
                for i = 1, n do s = s + o[name](o, i, 2) end
                return s
            end
        )";
        bound =
            lua.Load(loop, "=loop").Call<Engine::LuaFunction>(std::string("Mix"), kCallsPerLoop);
        raw =
            lua.Load(loop, "=loop").Call<Engine::LuaFunction>(std::string("MixRaw"), kCallsPerLoop);

        KivLuaBindings_frame_lua(lua);
        lua.DoString("package.cpath = '/usr/lib/x86_64-linux-gnu/lua/5.1/?.so;' .. package.cpath");
        document = MakeDocument(1 << 20);
        lua.SetGlobal("TEXT", document);
        ours = lua.Eval<Engine::LuaFunction>(
            "local decode, text = Util.JsonDecode, TEXT return function() return decode(text) end");
        cjson = lua.Eval<Engine::LuaFunction>(
            "local decode, text = require('cjson').decode, TEXT return function() return "
            "decode(text) end");
    }

    // Records of the kinds the server lists and configuration tables carry, to about `size` bytes.
    static std::string MakeDocument(size_t size) {
        std::string s = "[";
        for (int i = 0; s.size() < size; ++i) {
            if (i) s += ",";
            s += "{\"id\":" + std::to_string(100000000 + i * 7919) + ",\"name\":\"unit_" +
                 std::to_string(i) + "\",\"level\":" + std::to_string(i % 60) +
                 ",\"hp\":" + std::to_string(0.25 + (i % 100) / 128.0) + ",\"pos\":[" +
                 std::to_string(i % 196) + "," + std::to_string((i * 3) % 196) +
                 ",-1.5],\"flags\":{\"boss\":" + (i % 9 ? "false" : "true") +
                 ",\"elite\":true,\"note\":null},\"tags\":[\"a\",\"bb\",\"ccc\"],"
                 "\"desc\":\"攻击力 +12% \\\"暴击\\\" \\u00e9\\n\"}";
        }
        return s + "]";
    }
};

Fixture& F() {
    static Fixture* f = new Fixture();
    return *f;
}

void BM_BoundMethod(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(F().bound.Call<double>());
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
void BM_RawCFunction(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(F().raw.Call<double>());
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
void BM_JsonDecode(benchmark::State& state) {
    for (auto _ : state) F().ours.Call<void>();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(F().document.size()));
}
void BM_CjsonDecode(benchmark::State& state) {
    for (auto _ : state) F().cjson.Call<void>();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(F().document.size()));
}
BENCHMARK(BM_BoundMethod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CjsonDecode)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so the ratios come from this run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            double t = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                seconds[r.run_name.function_name] = t;
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                seconds[r.run_name.function_name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The figures and their baselines run interleaved, several times, and the medians count: a
    // busy machine then slows both sides alike.
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5",
                inter = "--benchmark_enable_random_interleaving=true",
                aggr = "--benchmark_report_aggregates_only=true";
    if (argc == 1) {
        args.push_back(reps.data());
        args.push_back(inter.data());
        args.push_back(aggr.data());
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    F();  // set up outside the timings
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& s = reporter.seconds;
    if (s.count("BM_BoundMethod") && s.count("BM_RawCFunction")) {
        double bound = s["BM_BoundMethod"] / kCallsPerLoop * 1e9,
               raw = s["BM_RawCFunction"] / kCallsPerLoop * 1e9;
        std::printf(
            "bound method call: %.1f ns per call; raw lua_CFunction: %.1f ns; ratio %.2fx (goal <= "
            "1.5x)\n",
            bound, raw, bound / raw);
    }
    if (s.count("BM_JsonDecode") && s.count("BM_CjsonDecode")) {
        double mb = static_cast<double>(F().document.size()) / (1024.0 * 1024.0);
        double ours = mb / s["BM_JsonDecode"], cjson = mb / s["BM_CjsonDecode"];
        std::printf(
            "JSON to Lua tables: %.1f MB/s; lua-cjson: %.1f MB/s; ratio %.2fx (goal >= 1.0x)\n",
            ours, cjson, ours / cjson);
    }
    benchmark::Shutdown();
    return 0;
}
