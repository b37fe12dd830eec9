// Figures of the game connection: a typical message (ten fields and an array of twenty
// structures) packed from a Lua table and unpacked back into Lua tables, against lua-cjson
// encoding and decoding the same table in the same run; LZW decoding and RC4 in MB/s.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/lua/LuaState.h"
#include "net/ByteBuffer.h"
#include "net/LuaMessageCodec.h"
#include "net/SocketConfig.h"
#include "net/UnsafeByteBuffer.h"
#include "net/rc4.h"
#include "net/util/zlzw.h"

// Declared by hand so that Bench can open the linked-in module directly, without a search through
// require.
extern "C" int luaopen_cjson(lua_State* L);

namespace {

// The argument list lines up with MSG by position: ten single values, then the units, whose
// class_index 0 points at Unit in class_cfg. A change to either text needs the same change in the
// other.
const char* kSchema = R"({
  "function_cfg": {
    "3001": {"function_name": "OnBattleReport", "args": [
      {"type": 0, "class_index": -1}, {"type": 0, "class_index": -1}, {"type": 1, "class_index": -1},
      {"type": 3, "class_index": -1}, {"type": 0, "class_index": -1}, {"type": 1, "class_index": -1},
      {"type": 0, "class_index": -1}, {"type": 3, "class_index": -1}, {"type": 1, "class_index": -1},
      {"type": 0, "class_index": -1}, {"type": 65536, "class_index": 0}]}
  },
  "class_cfg": [
    {"class_name": "Unit", "field": [{"type": 0, "class_index": -1, "field_name": "id"},
                                      {"type": 1, "class_index": -1, "field_name": "name"},
                                      {"type": 0, "class_index": -1, "field_name": "level"},
                                      {"type": 3, "class_index": -1, "field_name": "hp"}]}
  ]
})";

// The hp values end in .5, which a double holds exactly, so the equality check on hp in Bench can
// hold after a trip through text. Unit 20 has level 7 and hp 1254.5.
const char* kMessage = R"(
  local units = {}
  for i = 1, 20 do
    units[i] = {id = 1000 + i, name = "unit_" .. i, level = i % 7 + 1, hp = 1234.5 + i}
  end
  MSG = {42, 7, "player_one", 3.25, 100, "guild of the north", 5, 0.75, "report", 9, units}
)";

// The Lua closures hold the raw address of this object, so it must not be moved or copied once
// built; TheBench keeps it in a static.
struct Bench {
    Engine::LuaState lua;
    Kiv::SocketConfig cfg = Kiv::SocketConfig::Parse(kSchema);
    const Kiv::SocketFunction* fn = nullptr;

    Bench() {
        // Pack and Unpack dereference fn without a check, so 3001 must stay a key of kSchema.
        fn = cfg.Find(3001);
        lua.DoString(kMessage, "=message");
        lua_State* L = lua.L();
        lua_pushcfunction(L, luaopen_cjson);
        lua_call(L, 0, 1);
        lua_setglobal(L, "cjson");
        // The object travels as upvalue 1 of each closure, which is where Self looks for it.
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &Bench::Pack, 1);
        lua_setglobal(L, "kpack");
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &Bench::Unpack, 1);
        lua_setglobal(L, "kunpack");
        // The loops run inside Lua, so a batch costs one call from C++. RunJson holds its
        // functions in locals, while RunKiv looks up kpack and kunpack as globals on each turn,
        // and that cost counts against the Kiv side.
        lua.DoString(R"(
            function RunKiv(n)
                local t
                for i = 1, n do t = kunpack(kpack(MSG)) end
                return t
            end
            function RunJson(n)
                local enc, dec, t = cjson.encode, cjson.decode
                for i = 1, n do t = dec(enc(MSG)) end
                return t
            end
        )",
                     "=loops");
        // Both must give back the same message.
        lua.DoString(R"(
            local a, b = RunKiv(1), RunJson(1)
            assert(a[3] == b[3] and a[11][20].name == b[11][20].name and a[11][20].hp == b[11][20].hp)
        )",
                     "=check");
    }
    static Bench* Self(lua_State* L) {
        return static_cast<Bench*>(lua_touserdata(L, lua_upvalueindex(1)));
    }
    // Packs the table at stack index 1 and returns the bytes as a Lua string without the first
    // four: a cursor at 100 gives 96 bytes. Unpack expects exactly this shortened form.
    static int Pack(lua_State* L) {
        Bench* b = Self(L);
        Kiv::UnsafeByteBuffer out;
        Kiv::LuaMessageCodec::Pack(L, 1, b->cfg, 3001, *b->fn, out);
        int32_t len = 0;
        const uint8_t* p = out.GetInternalBytes(len);
        // The length comes from the cursor, not from len. Lua copies the bytes, so the buffer may
        // die on return.
        lua_pushlstring(L, reinterpret_cast<const char*>(p) + 4, size_t(out.GetCursor() - 4));
        return 1;
    }
    // The string stays at stack index 1 throughout, which keeps the bytes behind s alive while
    // they are read. The one result is the argument table.
    static int Unpack(lua_State* L) {
        Bench* b = Self(L);
        size_t n = 0;
        const char* s = lua_tolstring(L, 1, &n);
        Kiv::ByteBuffer body(reinterpret_cast<const uint8_t*>(s), n);
        Kiv::LuaMessageCodec::PushArgs(L, b->cfg, *b->fn, body);
        return 1;
    }
    // Here fn is the name of a Lua global and hides the member. Asking for no results drops the
    // returned table, so the stack does not grow between batches.
    void Run(const char* fn, int n) {
        lua_State* L = lua.L();
        lua_getglobal(L, fn);
        lua_pushinteger(L, n);
        lua_call(L, 1, 0);
    }
};

// Built on first use, which both benchmarks do before their timed loop, so set-up and the check
// are not measured.
Bench& TheBench() {
    static Bench b;
    return b;
}

// One iteration is 100 messages, so rates multiply by this: 200,000 ns per iteration is 500,000
// messages per second.
constexpr int kBatch = 100;

void BM_KivPackUnpack(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) b.Run("RunKiv", kBatch);
    state.counters["msgs/s"] =
        benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KivPackUnpack);

void BM_CjsonEncodeDecode(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) b.Run("RunJson", kBatch);
    state.counters["msgs/s"] =
        benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CjsonEncodeDecode);

// The fixed seed gives the same messages on every run. Whole messages are added until total is
// reached, so the result may run slightly past it.
std::vector<uint8_t> MessageStream(size_t total, std::vector<uint8_t>& compressed) {
    // Server messages as the codec writes them: ids, counts, texts and numbers.
    std::mt19937 rng(7);
    std::vector<uint8_t> plain;
    zwriter* w = zwriter_create();
    zwriter_init(w, 12);
    while (plain.size() < total) {
        Kiv::UnsafeByteBuffer m;
        m.WriteInt(3001);
        int units = 5 + int(rng() % 20);
        m.WriteInt(units);
        for (int i = 0; i < units; ++i) {
            // Ids come from 50 values and names from 30, so the stream repeats itself and gives
            // LZW something to shorten.
            m.WriteInt(int32_t(1000 + rng() % 50));
            m.WriteString("unit_" + std::to_string(rng() % 30));
            m.WriteInt(int32_t(rng() % 8));
            m.WriteDouble(double(rng() % 5000) / 4);
        }
        std::string bytes = m.ToBytes();
        plain.insert(plain.end(), bytes.begin(), bytes.end());
        zwriter_fwrite(w, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    // The output belongs to the writer, so it is copied before the writer is released.
    compressed.assign(zwriter_data(w), zwriter_data(w) + zwriter_length(w));
    zwriter_deinit(w);
    zwriter_free(w);
    return plain;
}

void BM_LzwDecode(benchmark::State& state) {
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> plain = MessageStream(4 << 20, compressed);
    zreader* r = zreader_create();
    for (auto _ : state) {
        zreader_init(r, 12);
        size_t out = 0;
        // Feeds the data in pieces of at most 10,240 bytes: 25,000 bytes would go in as 10,240,
        // 10,240 and 4,520.
        for (size_t at = 0; at < compressed.size(); at += 10240) {
            int blocks = zreader_read(r, compressed.data() + at,
                                      std::min<size_t>(10240, compressed.size() - at));
            // Only lengths are added up, so the check below compares the total size and not the
            // content. They are read before zreader_clear.
            for (int i = 0; i < blocks; ++i) out += zreader_eob_length(r, i);
            zreader_clear(r);
        }
        if (out != plain.size()) state.SkipWithError("LZW output differs");
        benchmark::DoNotOptimize(out);
    }
    zreader_deinit(r);
    zreader_free(r);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
    state.counters["ratio"] = double(plain.size()) / double(compressed.size());
}
BENCHMARK(BM_LzwDecode)->Unit(benchmark::kMillisecond);

// Transforms the same buffer in place, over and over. The bytes change on each turn, but RC4 does
// the same work per byte whatever their value.
void BM_Rc4(benchmark::State& state) {
    std::vector<uint8_t> data(1 << 20, 0x5a);
    Kiv::rc4 cipher;
    cipher.rc4_key = 0x12345678;
    cipher.CreateContext();
    for (auto _ : state) {
        cipher.RC4_Transform(data.data(), data.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_Rc4)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so the ratio can be printed after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;
    // Times are kept in each benchmark's own unit. The message benchmarks use the default,
    // nanoseconds, and the 1e9 in main depends on that.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a filter, or one that failed, has no entry, and then no ratio is
    // printed.
    auto kiv = reporter.perIteration.find("BM_KivPackUnpack");
    auto json = reporter.perIteration.find("BM_CjsonEncodeDecode");
    if (kiv != reporter.perIteration.end() && json != reporter.perIteration.end() &&
        kiv->second > 0) {
        // Time of the baseline over time of the codec, so higher is better: 300,000 ns against
        // 100,000 ns gives 3.00x.
        double ratio = json->second / kiv->second;
        std::printf(
            "pack+unpack of the typical message: %.0f msgs/s; lua-cjson: %.0f msgs/s; "
            "ratio %.2fx (goal: at least 2x)\n",
            kBatch * 1e9 / kiv->second, kBatch * 1e9 / json->second, ratio);
    }
    benchmark::Shutdown();
    return 0;
}
