#pragma once
// Memory figures for the console: the client's heap (the C++ allocator) and the whole process.
#include <cstdint>

namespace Kiv {

class DebugMemory {
public:
    // Bytes handed out by the allocator.
    static int64_t ClientHeapInUse();
    // Bytes the allocator holds from the system.
    static int64_t ClientHeapReserved();
    // Resident bytes of the process.
    static int64_t ProcessUsed();
    // Hands the allocator's free pages back to the system.
    static void CollectClientHeap();
    // How many collections ran (the figures alone cannot show one under ASan).
    static int64_t Collections();
};

}  // namespace Kiv
