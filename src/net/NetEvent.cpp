/*
 * Hands out events from a shared pool and takes them back, so frequent socket events need few
 * allocations; one mutex guards the pool, and borrowing and returning may happen on different
 * threads.
 */
#include "net/NetEvent.h"

#include <mutex>
#include <vector>

#include "net/NetClock.h"

namespace Kiv {

namespace {
// Shared by every transport: an old transport's thread may still be ending while a new one runs.
std::mutex g_poolLock;
std::vector<NetEvent*>& Pool() {
    // Never destroyed, so a thread still ending at process exit finds the vector valid.
    static auto* pool = new std::vector<NetEvent*>();
    return *pool;
}
}  // namespace

NetEvent* NetEvent::Bollow(NetEventType type, std::shared_ptr<const NetError> ex, int32_t payload) {
    NetEvent* ev = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_poolLock);
        auto& pool = Pool();
        if (!pool.empty()) {
            ev = pool.back();
            pool.pop_back();
        }
    }
    if (!ev) ev = new NetEvent();
    ev->evType = type;
    ev->exPayload = std::move(ex);
    ev->intPayload = payload;
    ev->happenTicks = NetClock::NowTicks();
    return ev;
}

bool NetEvent::Repay(NetEvent* ev) {
    if (!ev) return false;
    ev->intPayload = 0;
    // The error is released before pooling, so an idle event does not keep it alive; this happens
    // even when the pool is full.
    ev->exPayload.reset();
    ev->happenTicks = 0;
    std::lock_guard<std::mutex> lock(g_poolLock);
    auto& pool = Pool();
    if (int(pool.size()) >= MAX_POOL_NUM) return false;
    pool.push_back(ev);
    return true;
}

size_t NetEvent::PoolCount() {
    std::lock_guard<std::mutex> lock(g_poolLock);
    return Pool().size();
}

void NetEvent::ClearPool() {
    std::lock_guard<std::mutex> lock(g_poolLock);
    for (NetEvent* ev : Pool()) delete ev;
    Pool().clear();
}

}  // namespace Kiv
