/*
 * Serves GET requests with one accept thread and one worker thread per connection. Each worker
 * runs HandleOne in a loop, which parses a request, logs it, takes the next queued fault of its
 * path, looks up the content and sends the answer, bent by that fault. Content, faults, the log
 * and the open descriptors are shared under _mutex, which is released while sending, receiving or
 * stalling. Waits watch _running and _stallGeneration, so that Stop and ReleaseStalls can end them
 * early.
 */
#include "kivserve/ResourceServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "kivserve/LoopbackListener.h"

namespace KivServe {

namespace {

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a vanished client into an
// error return instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Fault::WithStatus can inject any code, so unlisted ones get a neutral phrase.
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 416:
            return "Range Not Satisfiable";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// "bytes=a-" or "bytes=a-b"; false when the header is not a single range of that form.
bool ParseRange(const std::string& header, int64_t& first, int64_t& last) {
    if (header.rfind("bytes=", 0) != 0) return false;
    std::string spec = header.substr(6);
    size_t dash = spec.find('-');
    // A leading dash is the suffix form ("bytes=-500") and a comma means several ranges. Both are
    // rejected, and HandleOne then answers with the whole file.
    if (dash == std::string::npos || dash == 0 || spec.find(',') != std::string::npos) return false;
    try {
        size_t used = 0;
        first = std::stoll(spec.substr(0, dash), &used);
        // stoll stops at the first non-digit, so comparing the used length rejects text such as
        // "12x-".
        if (used != dash || first < 0) return false;
        std::string tail = spec.substr(dash + 1);
        if (tail.empty()) {
            // An open end is marked by -1, which HandleOne replaces with the last offset of the
            // file.
            last = -1;
        } else {
            last = std::stoll(tail, &used);
            if (used != tail.size() || last < first) return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

ResourceServer::ResourceServer() = default;

ResourceServer::~ResourceServer() {
    Stop();
}

void ResourceServer::OpenListener(int port) {
    _listenFd = LoopbackListener::Open(port, 64, _port, "");
}

int ResourceServer::Start(int port) {
    if (_running) return _port;
    // Opened before _running is set, so a failed listen throws with the server still stopped and
    // Start can be tried again.
    OpenListener(port);
    _running = true;
    _acceptThread = std::thread([this] { AcceptLoop(); });
    return _port;
}

std::string ResourceServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

void ResourceServer::Stop() {
    // The exchange lets one caller through; a second Stop, or the destructor after Stop, returns
    // here.
    if (!_running.exchange(false)) return;
    ReleaseStalls();
    int fd = _listenFd.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    // The accept thread has to end first: after this join no new worker or descriptor can appear
    // behind the lists handled below.
    if (_acceptThread.joinable()) _acceptThread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Wakes workers blocked in recv or send. It only shuts down; each worker closes its own
        // descriptor.
        for (int open : _openFds) ::shutdown(open, SHUT_RDWR);
        workers.swap(_workers);
    }
    // Joined outside the lock, because a finishing worker needs _mutex in Serve and would
    // otherwise deadlock with this thread.
    for (auto& w : workers) w.join();
}

// Only the listener goes away; accepted connections carry on. Listening again reuses _port, so the
// base URL stays valid, and does nothing if the server is stopped or already listening.
void ResourceServer::SetRefuseConnections(bool refuse) {
    if (refuse) {
        int fd = _listenFd.exchange(-1);
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    } else if (_listenFd < 0 && _running) {
        OpenListener(_port);
    }
}

void ResourceServer::AcceptLoop() {
    while (_running) {
        int lfd = _listenFd;
        if (lfd < 0) {
            // Refusing connections: idle until a listener returns or the server stops.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd p{lfd, POLLIN, 0};
        // The short timeout makes the loop look at _running and _listenFd again even when no
        // client comes.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard<std::mutex> lock(_mutex);
        _openFds.push_back(fd);
        // Finished threads stay in _workers until Stop joins them.
        _workers.emplace_back([this, fd] { Serve(fd); });
    }
}

void ResourceServer::Serve(int fd) {
    // Kept across requests, since one recv may also deliver the start of the next request.
    std::string buffer;
    while (_running && HandleOne(fd, buffer)) {
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // Removal and close share one lock. Otherwise Stop could shut down a number that the system
    // had already given to another descriptor.
    _openFds.erase(std::remove(_openFds.begin(), _openFds.end(), fd), _openFds.end());
    ::close(fd);
}

// Returns a copy, so later changes to the stored file do not affect an answer under way. Folders
// are tried in the order they were added, and one without the file passes the search on to the
// next.
std::optional<std::string> ResourceServer::Lookup(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _files.find(path);
    if (it != _files.end()) return it->second;
    for (const auto& [prefix, dir] : _dirs) {
        if (path.rfind(prefix, 0) != 0) continue;
        std::string rel = path.substr(prefix.size());
        while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
        // Never leave the served folder.
        std::filesystem::path p = std::filesystem::path(rel).lexically_normal();
        // Normalising first resolves inner steps: "a/../b" becomes "b" and is served, while
        // "a/../../b" becomes "../b" and is skipped.
        if (rel.empty() || p.is_absolute() || p.string().rfind("..", 0) == 0) continue;
        std::ifstream in(dir / p, std::ios::binary);
        if (!in || std::filesystem::is_directory(dir / p)) continue;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return std::nullopt;
}

// Answers one request and returns whether the connection may carry another; false makes Serve
// close it.
bool ResourceServer::HandleOne(int fd, std::string& buffer) {
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > 64 * 1024) return false;
        char chunk[4096];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // Zero means the client closed, the usual end of a kept-alive connection.
        if (n <= 0) return false;
        buffer.append(chunk, size_t(n));
    }
    std::string head = buffer.substr(0, end);
    buffer.erase(0, end + 4);

    std::istringstream lines(head);
    std::string requestLine;
    std::getline(lines, requestLine);
    if (!requestLine.empty() && requestLine.back() == '\r') requestLine.pop_back();
    std::istringstream rl(requestLine);
    RequestRecord rec;
    std::string target, version;
    rl >> rec.method >> target >> version;
    // The query is dropped for lookup, faults and log alike: "/a.ab?v=2" counts as "/a.ab".
    rec.path = target.substr(0, target.find('?'));
    // Connections persist by default from HTTP/1.1 on; a "Connection: close" header below
    // overrides this.
    bool keepAlive = version != "HTTP/1.0";
    int64_t contentLength = 0;
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon), value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (strcasecmp(name.c_str(), "Range") == 0) rec.range = value;
        if (strcasecmp(name.c_str(), "Connection") == 0 && strcasecmp(value.c_str(), "close") == 0)
            keepAlive = false;
        if (strcasecmp(name.c_str(), "Content-Length") == 0)
            contentLength = std::atoll(value.c_str());
    }
    // Discard a request body (only GET is served).
    while (int64_t(buffer.size()) < contentLength) {
        char chunk[4096];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, size_t(n));
    }
    buffer.erase(0, size_t(contentLength));

    std::optional<Fault> fault;
    size_t logIndex = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Starts and ends draw from the same counter, which gives the total order that
        // MaxConcurrent relies on.
        rec.startSeq = ++_seq;
        // Logged at once, so a test sees a request that is still being answered (a stall).
        logIndex = _log.size();
        _log.push_back(rec);
        auto it = _faults.find(rec.path);
        if (it != _faults.end() && !it->second.empty()) {
            fault = it->second.front();
            // A fault is used up by the request that takes it, even if the answer turns out to be
            // 404 or 405.
            it->second.pop_front();
        }
    }
    auto finish = [&](bool keep) {
        std::lock_guard<std::mutex> lock(_mutex);
        rec.endSeq = ++_seq;
        // ClearRequests may have emptied the log meanwhile, leaving this index to another request.
        // The start number is never reused, so it tells whether the entry is still this one.
        if (logIndex < _log.size() && _log[logIndex].startSeq == rec.startSeq) _log[logIndex] = rec;
        return keep;
    };

    if (fault && fault->kind == Fault::Kind::DelayHeaders) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(fault->millis);
        // Remembers the generation at the start of the wait, so a release ends waits already
        // running but not later ones.
        uint64_t gen = _stallGeneration;
        while (_running && gen == _stallGeneration && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::string status, headers, body;
    int code = 200;
    std::optional<std::string> content;
    if (rec.method != "GET") {
        code = 405;
    } else if (fault && fault->kind == Fault::Kind::Status) {
        // Decided before the lookup, so an injected status works for paths that have no content
        // too.
        code = fault->status;
        body = fault->body;
    } else if (!(content = Lookup(rec.path))) {
        code = 404;
        body = "<html><body>404 Not Found</body></html>";
    }
    if (content) {
        std::string& file = *content;
        if (fault && fault->kind == Fault::Kind::Corrupt && fault->bytes < int64_t(file.size()))
            file[size_t(fault->bytes)] ^= 0x5a;
        int64_t len = int64_t(file.size()), first = 0, last = -1;
        bool ranged = !rec.range.empty() && ParseRange(rec.range, first, last) &&
                      !(fault && fault->kind == Fault::Kind::IgnoreRange);
        if (ranged) {
            // Also covers an empty file, where no offset can be satisfied.
            if (first >= len) {
                code = 416;
                headers += "Content-Range: bytes */" + std::to_string(len) + "\r\n";
            } else {
                // An end past the file is clamped: "bytes=900-5000" of a 1000-byte file sends
                // 900-999, which is 100 bytes.
                if (last < 0 || last >= len) last = len - 1;
                if (fault && fault->kind == Fault::Kind::WrongContentRange) {
                    // Moves the start for header and body together, so they agree with each other
                    // but not with the request: "bytes=500-" of 1000 bytes with a fault start of 0
                    // yields "bytes 0-999/1000".
                    first = std::min<int64_t>(fault->bytes, len - 1);
                }
                code = 206;
                headers += "Content-Range: bytes " + std::to_string(first) + "-" +
                           std::to_string(last) + "/" + std::to_string(len) + "\r\n";
                body = file.substr(size_t(first), size_t(last - first + 1));
            }
        } else {
            body = std::move(file);
        }
    }
    rec.status = code;
    {
        // Stored before anything is sent, so a request that is still stalling already shows its
        // status.
        std::lock_guard<std::mutex> lock(_mutex);
        if (logIndex < _log.size() && _log[logIndex].startSeq == rec.startSeq)
            _log[logIndex].status = code;
    }
    // Content-Length states the full body even when a fault will cut it, which is how the client
    // can notice the loss.
    std::string out = "HTTP/1.1 " + std::to_string(code) + " " + Reason(code) + "\r\n" + headers +
                      "Content-Length: " + std::to_string(body.size()) + "\r\n" +
                      (keepAlive ? "" : "Connection: close\r\n") + "\r\n";
    if (!SendAll(fd, out.data(), out.size())) {
        rec.cut = true;
        return finish(false);
    }

    int64_t limit = int64_t(body.size());
    bool cutAfter = false;
    if (fault &&
        (fault->kind == Fault::Kind::CloseAfter || fault->kind == Fault::Kind::ResetAfter ||
         fault->kind == Fault::Kind::StallAfter)) {
        // With a 1000-byte body and StallAfter(300), 300 bytes go out under a Content-Length of
        // 1000.
        limit = std::min<int64_t>(fault->bytes, limit);
        cutAfter = true;
    }
    int64_t perSecond = (fault && fault->kind == Fault::Kind::Throttle) ? fault->bytes : 0;
    int64_t sent = 0;
    // A throttled body goes out in twentieths of a second: 1000 bytes per second means 50 bytes,
    // then a 50 ms pause. The minimum of 1 keeps the loop moving at tiny rates. Unthrottled bodies
    // use large steps, so _running is still checked between them.
    const int64_t step = perSecond > 0 ? std::max<int64_t>(1, perSecond / 20) : 256 * 1024;
    while (sent < limit) {
        int64_t n = std::min(step, limit - sent);
        if (!SendAll(fd, body.data() + sent, size_t(n))) {
            rec.bodyBytesSent = sent;
            rec.cut = true;
            return finish(false);
        }
        sent += n;
        if (perSecond > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!_running) break;
    }
    rec.bodyBytesSent = sent;
    if (cutAfter) {
        rec.cut = true;
        if (fault->kind == Fault::Kind::StallAfter) {
            uint64_t gen = _stallGeneration;
            // The cap frees the worker even if nobody releases the stall.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (_running && gen == _stallGeneration && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (fault->kind == Fault::Kind::ResetAfter) {
            // A zero linger time only takes effect at close, which Serve performs once this
            // returns false.
            linger lg{1, 0};  // close with RST
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        }
        return finish(false);
    }
    return finish(keepAlive);
}

void ResourceServer::Put(const std::string& path, std::string bytes) {
    std::lock_guard<std::mutex> lock(_mutex);
    _files[path] = std::move(bytes);
}

void ResourceServer::Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _files.erase(path);
}

void ResourceServer::ServeDirectory(const std::string& urlPrefix,
                                    const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _dirs.emplace_back(urlPrefix, dir);
}

void ResourceServer::AddFault(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Queued behind earlier faults of the same path; other paths are unaffected.
    _faults[path].push_back(std::move(fault));
}

void ResourceServer::ClearFaults() {
    std::lock_guard<std::mutex> lock(_mutex);
    _faults.clear();
}

void ResourceServer::ReleaseStalls() {
    // Takes no lock; waiting workers notice the changed number within about 5 ms.
    ++_stallGeneration;
}

std::vector<RequestRecord> ResourceServer::Requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _log;
}

void ResourceServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(_mutex);
    _log.clear();
}

// Sweeps over starts (+1) and ends (-1) in sequence order and keeps the highest running sum.
// Requests spanning 1-3, 2-5 and 4-6 give 1, 2, 1, 2, 1, 0, so the peak is 2.
int ResourceServer::MaxConcurrent(const std::string& prefix) const {
    std::vector<std::pair<uint64_t, int>> events;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& r : _log) {
            if (r.path.rfind(prefix, 0) != 0) continue;
            events.emplace_back(r.startSeq, +1);
            // A request still running has no end number and stays counted to the end of the sweep.
            if (r.endSeq) events.emplace_back(r.endSeq, -1);
        }
    }
    std::sort(events.begin(), events.end());
    int now = 0, peak = 0;
    for (const auto& e : events) peak = std::max(peak, now += e.second);
    return peak;
}

}  // namespace KivServe
