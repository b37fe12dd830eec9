// The message decoder on untrusted bodies into a real LuaJIT state: every count is bounded by
// the bytes left, nesting is capped, and the Lua stack is left as it was.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/lua/LuaState.h"
#include "net/ByteBuffer.h"
#include "net/LuaMessageCodec.h"
#include "net/SocketConfig.h"
#include "util/Debugger.h"

namespace {
// Decodes the input as the arguments of one of the four functions in this schema. The first byte
// picks the function and the rest is the message body, which PushArgs turns into Lua values. The
// parsed schema and the Lua state are built once and kept between runs, so a value left on the
// stack by one run would carry over into the next.
const char* kSchema = R"({
  "function_cfg": {
    "1": {"function_name": "A", "args": [{"type": 0, "class_index": -1}, {"type": 1, "class_index": -1},
                                        {"type": 3, "class_index": -1}, {"type": 5, "class_index": -1}]},
    "2": {"function_name": "B", "args": [{"type": 65536, "class_index": -1}, {"type": 65537, "class_index": -1},
                                        {"type": 65536, "class_index": 0}]},
    "3": {"function_name": "C", "args": [{"type": 0, "class_index": 1}, {"type": 4, "class_index": -1}]},
    "4": {"function_name": "D", "args": [{"type": 65536, "class_index": 2}]}
  },
  "class_cfg": [
    {"class_name": "P", "field": [{"type": 0, "class_index": -1, "field_name": "id"},
                                   {"type": 1, "class_index": -1, "field_name": "name"}]},
    {"class_name": "Q", "field": [{"type": 65536, "class_index": 0, "field_name": "ps"},
                                   {"type": 65539, "class_index": -1, "field_name": "ds"}]},
    {"class_name": "Empty", "field": []}
  ]
})";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Kiv::SocketConfig cfg = [] {
        Kiv::SocketConfig c = Kiv::SocketConfig::Parse(kSchema);
        c.AddReserved();
        return c;
    }();
    static Engine::LuaState lua;
    Kiv::Debugger::useLog = false;
    if (size < 1) return 0;
    // Gives 1 to 4, the keys of function_cfg: a byte of 6 picks 3, function C. The result is
    // dereferenced unchecked, so the modulus must match the schema.
    const Kiv::SocketFunction* fn = cfg.Find(1 + data[0] % 4);
    Kiv::ByteBuffer body{std::vector<uint8_t>(data + 1, data + size)};
    lua_State* L = lua.L();
    int top = lua_gettop(L);
    try {
        Kiv::LuaMessageCodec::PushArgs(L, cfg, *fn, body);
        // Success leaves one value to pop. A throw skips this line, so PushArgs must then have
        // restored the stack itself, which the check below verifies.
        lua_pop(L, 1);
    } catch (const std::exception&) {
    }
    if (lua_gettop(L) != top) __builtin_trap();
    lua.Collect();
    return 0;
}
