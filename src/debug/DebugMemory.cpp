/*
 * Reads glibc's allocator counters and the process's resident size, and trims the heap on request,
 * counting each trim.
 */
#include "debug/DebugMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

namespace Kiv {

int64_t DebugMemory::ClientHeapInUse() {
    struct mallinfo2 info = mallinfo2();
    // uordblks leaves out blocks that were mapped separately, so hblkhd adds them.
    return int64_t(info.uordblks + info.hblkhd);
}

int64_t DebugMemory::ClientHeapReserved() {
    struct mallinfo2 info = mallinfo2();
    return int64_t(info.arena + info.hblkhd);
}

int64_t DebugMemory::ProcessUsed() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    // The figures are pages, resident second; an unreadable file gives 0.
    if (!(statm >> size >> resident)) return 0;
    return resident * int64_t(sysconf(_SC_PAGESIZE));
}

namespace {
std::atomic<int64_t> collections{0};
}  // namespace

void DebugMemory::CollectClientHeap() {
    malloc_trim(0);
    ++collections;
}

int64_t DebugMemory::Collections() {
    return collections;
}

}  // namespace Kiv
