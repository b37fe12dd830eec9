#pragma once
// The message codec between Lua tables and message bodies, by the schema: packs an argument
// table into an outgoing body and builds the Lua tables of an incoming one directly on the Lua
// stack. Part of the folder's Lua face (beside LuaBindings.cpp), so this header names the Lua
// state only by declaration.
#include <cstdint>

#include "net/ByteBuffer.h"
#include "net/SocketConfig.h"
#include "net/UnsafeByteBuffer.h"

struct lua_State;

namespace Kiv {

class LuaMessageCodec {
public:
    // Writes the id and the arguments of the table at `index` into `out`. Reports the logged
    // assertions of a wrong argument count and of nil arguments and goes on; throws
    // std::runtime_error for a value that cannot be packed.
    static void Pack(lua_State* L, int index, const SocketConfig& cfg, int32_t id,
                     const SocketFunction& fn, UnsafeByteBuffer& out);
    // Reads the arguments of `fn` from `body` (positioned after the id) and pushes their table.
    // Throws (leaving the stack as it was) on a truncated body or a count that cannot fit.
    static void PushArgs(lua_State* L, const SocketConfig& cfg, const SocketFunction& fn,
                         ByteBuffer& body);
    // Calls the global "OnSocket"(function_name, args) in protected mode; Lua errors and
    // unpacking errors arrive as exceptions, the stack restored.
    static void Deliver(lua_State* L, const SocketConfig& cfg, const SocketFunction& fn,
                        ByteBuffer& body);
};

}  // namespace Kiv
