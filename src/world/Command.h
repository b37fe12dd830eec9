#pragma once
// A command to a world object by id. Kept as data: nothing sends or reads these.
#include <cstdint>

namespace Kiv::B3::Base {

class Command {
public:
    virtual ~Command() = default;
    int32_t objectId = 0;
    int32_t commandId = 0;
    virtual void Clear() {}
};

}  // namespace Kiv::B3::Base
