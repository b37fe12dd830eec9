#pragma once
// The game server's side of the message codec: message bodies to and from JSON values by the
// same schema the client loads. Arguments are a JSON array in schema order; a structure is an
// object keyed by field names (or an array by position); TYPE_BUFF values are strings of bytes.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "net/SocketConfig.h"

namespace KivServe {

class MessageJsonCodec {
public:
    static std::vector<uint8_t> Encode(const Kiv::SocketConfig& cfg, int32_t id,
                                       const nlohmann::json& args);
    // Throws std::runtime_error on an unknown id or a body that does not match the schema.
    static nlohmann::json Decode(const Kiv::SocketConfig& cfg, const uint8_t* data, size_t length,
                                 int32_t& id);
};

}  // namespace KivServe
