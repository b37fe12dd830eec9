/*
 * Runs a TCP socket on a background poll thread and hands what happens to the owner as queued
 * events. Connect starts PollThread, which connects and then loops over error check, send and
 * receive; Write and Read work on the two byte queues, and LoopEvent delivers the events on the
 * caller's thread. Both sides meet in Shared: locker guards the queues and the event list,
 * doneLock the question of who closes the socket at the end. A transport serves one connection and
 * cannot be reopened once closed.
 */
#include "net/NetTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "net/CircularByteBuffer.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const char* kClosedText = "Socket connection has been closed!";

std::shared_ptr<const NetError> SocketErrorFromErrno(int err, const char* what) {
    return std::make_shared<SocketException>(std::string(what) + ": " + std::strerror(err) + " (" +
                                             std::to_string(err) + ")");
}
}  // namespace

// Everything the poll thread touches lives here, owned jointly by the transport and the thread,
// so a transport discarded while its thread is still ending leaves nothing dangling. The thread
// alone closes the descriptor when the transport gave up waiting for it.
struct NetTransport::Shared {
    // Recursive because CheckSend and CheckReceive hold it while calling Push, which locks it
    // again.
    std::recursive_mutex locker;
    std::atomic<int> fd{-1};
    bool isIPv6 = false;
    CircularByteBuffer outputQueue{OUTPUT_QUEUE_DEFAULT_SIZE, 2.0f};
    CircularByteBuffer inputQueue{INPUT_QUEUE_DEFAULT_SIZE, 2.0f};
    std::vector<NetEvent*> netEvents;
    std::atomic<bool> isClosed{false};
    std::atomic<bool> isError{false};
    std::atomic<bool> connected{false};
    std::string ip;
    int32_t port = 0;
    uint8_t inputRawBuffer[RECEIVE_BUFFER_SIZE];

    std::mutex doneLock;
    std::condition_variable doneSignal;
    // Both flags are read and written under doneLock, so Close and the poll thread agree on which
    // of them closes the descriptor.
    bool threadDone = false;
    bool threadOwnsSocket = false;

    ~Shared() {
        for (NetEvent* ev : netEvents) delete ev;
    }

    // Adds a Read or Write count to the last queued event when that has the same type: reads of
    // 100 and 50 bytes become one of 150. Looking no further than the last event keeps the order,
    // and a sum beyond int32_t starts a new event. The merged event keeps its first time stamp.
    void Push(NetEventType type, int32_t payload) {
        std::lock_guard<std::recursive_mutex> lock(locker);
        if ((type == NetEventType::Read || type == NetEventType::Write) && !netEvents.empty()) {
            NetEvent* last = netEvents.back();
            int64_t sum = int64_t(last->intPayload) + payload;
            if (last->evType == type && sum <= INT32_MAX && sum >= INT32_MIN) {
                last->intPayload = int32_t(sum);
                return;
            }
        }
        netEvents.push_back(NetEvent::Bollow(type, nullptr, payload));
    }
    void Push(NetEventType type, std::shared_ptr<const NetError> error) {
        std::lock_guard<std::recursive_mutex> lock(locker);
        netEvents.push_back(NetEvent::Bollow(type, std::move(error), 0));
    }
    // Besides queueing the event it sets isError, which ends the poll loop and makes LoopEvent
    // close the transport.
    void Handle(std::shared_ptr<const NetError> error, bool disposed) {
        if (disposed)
            Push(NetEventType::Closed, 0);
        else if (error && dynamic_cast<const SocketException*>(error.get()))
            Push(NetEventType::SocketError, std::move(error));
        else
            Push(NetEventType::UnknownError, std::move(error));
        connected = false;
        isError = true;
    }
};

namespace {

using Shared = NetTransport::Shared;

// An error or hang-up counts as ready too, so that the caller's next socket call meets and reports
// it. A timeout of 0 asks without waiting.
bool PollFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, timeoutMs);
    return r > 0 && (p.revents & (events | POLLERR | POLLHUP));
}

bool ConnectSocket(Shared& s) {
    addrinfo hints{};
    hints.ai_family = s.isIPv6 ? AF_INET6 : AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string port = std::to_string(s.port);
    int rc = ::getaddrinfo(s.ip.c_str(), port.c_str(), &hints, &list);
    if (rc != 0 || !list) {
        s.Handle(std::make_shared<SocketException>(std::string("No such host is known: ") + s.ip +
                                                   " (" + ::gai_strerror(rc) + ")"),
                 false);
        return false;
    }
    rc = ::connect(s.fd, list->ai_addr, list->ai_addrlen);
    // errno is saved before freeaddrinfo can change it.
    int err = rc == 0 ? 0 : errno;
    ::freeaddrinfo(list);
    if (rc != 0 && err != EINPROGRESS) {
        s.Handle(SocketErrorFromErrno(err, "connect"), false);
        return false;
    }
    // The connect runs without blocking so that a close is seen within a pass.
    while (rc != 0) {
        if (s.isClosed) return false;
        // Writable means the connect has ended, well or badly; SO_ERROR tells which. rc stays
        // nonzero, so the loop is left by the break or a return.
        if (PollFor(s.fd, POLLOUT, 1)) {
            socklen_t len = sizeof err;
            ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err != 0) {
                s.Handle(SocketErrorFromErrno(err, "connect"), false);
                return false;
            }
            break;
        }
    }
    s.connected = true;
    s.Push(NetEventType::Connected, 0);
    return true;
}

// Reading SO_ERROR also clears it, so a pending error is reported here, as OutBandDataError, and
// not again by send or recv.
bool CheckConnectError(Shared& s) {
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err != 0) {
        s.connected = false;
        s.Push(NetEventType::OutBandDataError, 0);
        return false;
    }
    return true;
}

bool CheckSend(Shared& s) {
    {
        std::lock_guard<std::recursive_mutex> lock(s.locker);
        if (s.outputQueue.Count() == 0) {
            s.outputQueue.TryShrink();
            return true;
        }
    }
    if (!PollFor(s.fd, POLLOUT, 0)) return true;
    std::lock_guard<std::recursive_mutex> lock(s.locker);
    const uint8_t* buffer = nullptr;
    int32_t offset = 0, count = 0;
    // buffer points into the queue's own storage, so the lock stays held until send and Drop are
    // done.
    s.outputQueue.CheckoutMaxContinuousBuffer(NetTransport::SEND_BUFFER_SIZE, buffer, offset,
                                              count);
    if (count == 0) return true;
    ssize_t sent = ::send(s.fd, buffer + offset, size_t(count), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
        s.Handle(SocketErrorFromErrno(errno, "send"), false);
        return false;
    }
    // A short send leaves the rest queued: with 600 of 1000 bytes sent, 400 wait for the next
    // pass.
    if (sent > 0) s.outputQueue.Drop(int32_t(sent));
    s.Push(NetEventType::Write, int32_t(sent));
    return true;
}

bool CheckReceive(Shared& s) {
    if (!PollFor(s.fd, POLLIN, 0)) return true;
    ssize_t got = ::recv(s.fd, s.inputRawBuffer, sizeof s.inputRawBuffer, MSG_DONTWAIT);
    // recv answers 0 when the peer has closed its side; bytes received earlier are already queued.
    if (got == 0) {
        s.connected = false;
        s.Push(NetEventType::Disconnected, 0);
        return false;
    }
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
        s.Handle(SocketErrorFromErrno(errno, "recv"), false);
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(s.locker);
    // Queued under one lock with the event, so the counts in Read events match bytes that are
    // really there.
    s.inputQueue.Enqueue(s.inputRawBuffer, int32_t(got), 0, int32_t(got));
    s.Push(NetEventType::Read, int32_t(got));
    return true;
}

// Takes its own reference to Shared, which keeps the state alive after the transport is gone. An
// exception leaving a thread would end the process, so standard exceptions are turned into error
// events.
void PollThread(std::shared_ptr<Shared> s) {
    try {
        if (ConnectSocket(*s)) {
            while (!s->isClosed && !s->isError) {
                if (!CheckConnectError(*s) || !CheckSend(*s) || !CheckReceive(*s)) break;
                bool wantSend;
                {
                    std::lock_guard<std::recursive_mutex> lock(s->locker);
                    // POLLOUT is asked for only with data waiting; an idle socket is usually
                    // writable and would make poll return at once, spinning the loop.
                    wantSend = s->outputQueue.Count() > 0;
                }
                // Waits at most 1 ms, waking early when there is something to do.
                pollfd p{s->fd, short(POLLIN | (wantSend ? POLLOUT : 0)), 0};
                ::poll(&p, 1, 1);
            }
        }
    } catch (const NetError& e) {
        s->Handle(std::make_shared<NetError>(e.FullText()), false);
    } catch (const std::exception& e) {
        s->Handle(std::make_shared<NetError>(e.what()), false);
    }
    std::lock_guard<std::mutex> lock(s->doneLock);
    s->threadDone = true;
    // If Close stopped waiting, the socket is this thread's to close; otherwise Close does it
    // after the join.
    if (s->threadOwnsSocket && s->fd >= 0) {
        ::shutdown(s->fd, SHUT_RDWR);
        ::close(s->fd);
        s->fd = -1;
    }
    s->doneSignal.notify_all();
}

}  // namespace

// A failed socket call does not throw: it queues an error event and leaves fd at -1, which the
// other methods take as having no socket.
NetTransport::NetTransport(bool isIPv6, NetworkEventCallback callback)
    : _s(std::make_shared<Shared>()), _eventCallback(std::move(callback)) {
    _s->isIPv6 = isIPv6;
    _s->outputQueue.ShrinkThresold(OUTPUT_QUEUE_SHRINK_THRESOLD);
    _s->inputQueue.ShrinkThresold(INPUT_QUEUE_SHRINK_THRESOLD);
    int fd = ::socket(isIPv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        _s->Handle(SocketErrorFromErrno(errno, "socket"), false);
        return;
    }
    int size = SEND_BUFFER_SIZE;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    size = RECEIVE_BUFFER_SIZE;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    _s->fd = fd;
}

NetTransport::~NetTransport() {
    if (!_s->isClosed) {
        try {
            Close();
        } catch (...) {
        }
    }
    // A std::thread destroyed while joinable would terminate the process.
    if (_pollThread.joinable()) _pollThread.detach();
}

void NetTransport::ThrowIfClosed() const {
    if (_s->isClosed) throw ObjectDisposedException(kClosedText);
}

bool NetTransport::isClosed() const {
    return _s->isClosed;
}
bool NetTransport::isError() const {
    return _s->isError;
}
bool NetTransport::Connected() const {
    return _s->fd >= 0 && _s->connected;
}
bool NetTransport::HasSocket() const {
    return _s->fd >= 0;
}

// The derived kinds are tested before NetError, which would match them too and lose the difference
// between the event types.
void NetTransport::HandleException(const std::exception* e) {
    if (!e) {
        _s->Handle(nullptr, false);
        return;
    }
    if (dynamic_cast<const ObjectDisposedException*>(e)) {
        _s->Handle(nullptr, true);
    } else if (auto* se = dynamic_cast<const SocketException*>(e)) {
        _s->Handle(std::make_shared<SocketException>(*se), false);
    } else if (auto* ne = dynamic_cast<const NetError*>(e)) {
        _s->Handle(std::make_shared<NetError>(ne->FullText()), false);
    } else {
        _s->Handle(std::make_shared<NetError>(e->what()), false);
    }
}

// Works once per transport; without a socket or after a first start it returns silently. The
// address is stored before the thread starts, so the thread can read it without a lock.
void NetTransport::Connect(const std::string& ip, int32_t port) {
    ThrowIfClosed();
    if (_s->fd < 0 || _s->connected || _threadStarted) return;
    _s->ip = ip;
    _s->port = port;
    try {
        _pollThread = std::thread(PollThread, _s);
        _threadStarted = true;
    } catch (const std::exception& e) {
        HandleException(&e);
    }
}

void NetTransport::Write(const uint8_t* data, size_t length) {
    Write(data, length, 0, int32_t(length));
}

// Queues the bytes for the poll thread to send. A failed enqueue becomes an error event, while a
// closed transport throws.
void NetTransport::Write(const uint8_t* data, size_t dataLength, int32_t offset, int32_t length) {
    ThrowIfClosed();
    if (_s->fd < 0 || length == 0) return;
    try {
        std::lock_guard<std::recursive_mutex> lock(_s->locker);
        _s->outputQueue.Enqueue(data, int32_t(dataLength), offset, length);
    } catch (const std::exception& e) {
        HandleException(&e);
    }
}

std::optional<std::vector<uint8_t>> NetTransport::Read(int32_t count) {
    ThrowIfClosed();
    try {
        std::lock_guard<std::recursive_mutex> lock(_s->locker);
        std::vector<uint8_t> out = _s->inputQueue.Dequeue(count);
        if (_s->inputQueue.Count() == 0) _s->inputQueue.TryShrink();
        return out;
    } catch (const std::exception& e) {
        HandleException(&e);
        return std::nullopt;
    }
}

void NetTransport::LoopEvent() {
    ThrowIfClosed();
    if (_threadStarted) {
        std::lock_guard<std::mutex> lock(_s->doneLock);
        // Queued behind earlier events, so a Disconnected or socket error that explains the end
        // comes first. Push takes locker while doneLock is held; code holding locker must not then
        // wait for doneLock, or the two threads could block each other.
        if (_s->threadDone) _s->Push(NetEventType::RunningError, 0);
    }
    std::vector<NetEvent*> events;
    {
        std::lock_guard<std::recursive_mutex> lock(_s->locker);
        // Taken out under the lock but delivered without it, so the callback can call Read, Write
        // or Close while the poll thread goes on queueing.
        if (_eventCallback && !_s->netEvents.empty()) events.swap(_s->netEvents);
    }
    int32_t result = 0;
    if (!events.empty()) {
        try {
            result = _eventCallback(events);
        } catch (...) {
            std::lock_guard<std::recursive_mutex> lock(_s->locker);
            for (NetEvent* ev : events)
                if (!NetEvent::Repay(ev)) delete ev;
            throw;
        }
        size_t i = 0;
        for (; i < events.size(); ++i)
            if (!NetEvent::Repay(events[i])) break;
        // Starts at the event the pool refused: if the pool takes one of three, i stops at 1 and
        // events 1 and 2 are deleted.
        for (; i < events.size(); ++i) delete events[i];
    }
    // The callback may have closed the transport already, and a second Close would throw.
    if ((result != 0 || _s->isError) && !_s->isClosed) Close();
}

void NetTransport::Close() {
    ThrowIfClosed();
    // Set first, since the poll loop checks it on each pass and ends; the wait below would
    // otherwise run its full time.
    _s->isClosed = true;
    if (_s->fd < 0) return;
    bool threadDone = true;
    if (_threadStarted) {
        std::unique_lock<std::mutex> lock(_s->doneLock);
        _s->doneSignal.wait_for(lock, std::chrono::milliseconds(WAIT_POLL_THREAD_CLOSE_MS),
                                [&] { return _s->threadDone; });
        threadDone = _s->threadDone;
        // A thread still inside a name lookup closes the socket itself when it ends; closing
        // it here could hand its number to another socket under the thread's feet.
        if (!threadDone) _s->threadOwnsSocket = true;
    }
    if (_threadStarted) {
        if (threadDone)
            _pollThread.join();
        else
            _pollThread.detach();
    }
    // From here the descriptor belongs to the poll thread and must not be touched.
    if (!threadDone) return;
    if (_s->connected) {
        if (::shutdown(_s->fd, SHUT_RDWR) != 0 && errno != ENOTCONN)
            Debugger::LogWarning(std::string("shutdown: ") + std::strerror(errno));
    }
    ::close(_s->fd);
    _s->fd = -1;
    _s->connected = false;
}

void NetTransport::SetNoDelay(bool on) {
    if (_s->fd < 0) return;
    int v = on ? 1 : 0;
    if (::setsockopt(_s->fd, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) != 0)
        Debugger::LogWarning(std::string("TCP_NODELAY: ") + std::strerror(errno));
}

void NetTransport::SetKeepLive(uint32_t keepLiveMS, uint32_t keepLiveIntervalMS) {
    ThrowIfClosed();
    if (_s->fd < 0) return;
    // The platform takes whole seconds for the idle time and the probe interval.
    int on = 1;
    // Rounds up to whole seconds, with 1 as the least: 500 ms becomes 1499 / 1000 = 1, 2000 ms
    // becomes 2999 / 1000 = 2, and 0 is raised to 1.
    int idle = int(std::max<uint32_t>(1, (keepLiveMS + 999) / 1000));
    int interval = int(std::max<uint32_t>(1, (keepLiveIntervalMS + 999) / 1000));
    if (::setsockopt(_s->fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0 ||
        ::setsockopt(_s->fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0 ||
        ::setsockopt(_s->fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0)
        Debugger::LogWarning(std::string("keep-alive: ") + std::strerror(errno));
}

void NetTransport::SetReuseAddr(bool on) {
    ThrowIfClosed();
    if (_s->fd < 0) return;
    int v = on ? 1 : 0;
    if (::setsockopt(_s->fd, SOL_SOCKET, SO_REUSEADDR, &v, sizeof v) != 0)
        Debugger::LogWarning(std::string("SO_REUSEADDR: ") + std::strerror(errno));
}

void NetTransport::SetLinger(bool enable, int32_t timeoutSecs) {
    if (_s->fd < 0) return;
    linger l{enable ? 1 : 0, timeoutSecs};
    if (::setsockopt(_s->fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) != 0)
        Debugger::LogWarning(std::string("SO_LINGER: ") + std::strerror(errno));
}

void NetTransport::PushEvent(NetEventType type, int32_t payload) {
    _s->Push(type, payload);
}

void NetTransport::PushEvent(NetEventType type, std::shared_ptr<const NetError> error) {
    _s->Push(type, std::move(error));
}

// A snapshot: the poll thread may change the count as soon as the lock is released.
int32_t NetTransport::InputCount() const {
    std::lock_guard<std::recursive_mutex> lock(_s->locker);
    return _s->inputQueue.Count();
}

int32_t NetTransport::OutputCount() const {
    std::lock_guard<std::recursive_mutex> lock(_s->locker);
    return _s->outputQueue.Count();
}

size_t NetTransport::PendingEventCount() const {
    std::lock_guard<std::recursive_mutex> lock(_s->locker);
    return _s->netEvents.size();
}

}  // namespace Kiv
