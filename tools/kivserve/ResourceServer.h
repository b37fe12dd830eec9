#pragma once
// A small HTTP/1.1 server for the resource tree: GET with byte ranges over files in memory or in a
// folder, on 127.0.0.1. Written on plain sockets so tests can inject faults at byte level and see
// every request it answered.
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace KivServe {

struct Fault {
    enum class Kind {
        CloseAfter,         // headers and full Content-Length, `bytes` body bytes, then FIN
        ResetAfter,         // the same, then RST
        StallAfter,         // `bytes` body bytes, then silence until released or stopped
        DelayHeaders,       // wait `millis` before answering normally
        Status,             // answer `status` with `body`
        IgnoreRange,        // answer 200 with the whole file even to a ranged request
        WrongContentRange,  // a 206 whose body and Content-Range start at `bytes` instead
        Corrupt,            // flip the byte at offset `bytes` (same size, other digest)
        Throttle,           // send at most `bytes` per second
    };
    Kind kind = Kind::Status;
    int64_t bytes = 0;
    int millis = 0;
    int status = 0;
    std::string body;

    static Fault Make(Kind k, int64_t bytes = 0, int millis = 0, int status = 0,
                      std::string body = {}) {
        Fault f;
        f.kind = k;
        f.bytes = bytes;
        f.millis = millis;
        f.status = status;
        f.body = std::move(body);
        return f;
    }
    static Fault CloseAfter(int64_t n) { return Make(Kind::CloseAfter, n); }
    static Fault ResetAfter(int64_t n) { return Make(Kind::ResetAfter, n); }
    static Fault StallAfter(int64_t n) { return Make(Kind::StallAfter, n); }
    static Fault DelayHeaders(int ms) { return Make(Kind::DelayHeaders, 0, ms); }
    static Fault WithStatus(int code, std::string body) {
        return Make(Kind::Status, 0, 0, code, std::move(body));
    }
    static Fault IgnoreRange() { return Make(Kind::IgnoreRange); }
    static Fault WrongContentRange(int64_t start) { return Make(Kind::WrongContentRange, start); }
    static Fault Corrupt(int64_t offset) { return Make(Kind::Corrupt, offset); }
    static Fault Throttle(int64_t bytesPerSecond) { return Make(Kind::Throttle, bytesPerSecond); }
};

struct RequestRecord {
    std::string method;
    std::string path;   // as requested, without the query
    std::string range;  // the Range header, empty when absent
    int status = 0;
    int64_t bodyBytesSent = 0;
    bool cut = false;  // the connection was closed or reset before the whole body went out
    uint64_t startSeq = 0, endSeq = 0;  // order of start and end among all requests (0: running)
};

class ResourceServer {
public:
    ResourceServer();
    ~ResourceServer();
    ResourceServer(const ResourceServer&) = delete;
    ResourceServer& operator=(const ResourceServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port). Returns the port.
    int Start(int port = 0);
    void Stop();
    int port() const { return _port; }
    std::string BaseUrl() const;

    // Content: a file in memory at a URL path ("/res/asset_bundle/a.ab"), or every file below a
    // folder under a URL prefix. Memory content wins over folders.
    void Put(const std::string& path, std::string bytes);
    void Remove(const std::string& path);
    void ServeDirectory(const std::string& urlPrefix, const std::filesystem::path& dir);

    // Faults for the next requests of a path, in order: the first queued fault applies to the
    // next request of that path, the second to the one after, and so on.
    void AddFault(const std::string& path, Fault fault);
    void ClearFaults();
    // While refusing, nothing listens: clients see the connection refused.
    void SetRefuseConnections(bool refuse);
    // Ends every stall now.
    void ReleaseStalls();

    std::vector<RequestRecord> Requests() const;
    void ClearRequests();
    // Largest number of requests answered at the same time whose path starts with `prefix`.
    int MaxConcurrent(const std::string& prefix = "/") const;

private:
    void AcceptLoop();
    void Serve(int fd);
    bool HandleOne(int fd, std::string& buffer);
    std::optional<std::string> Lookup(const std::string& path) const;
    void OpenListener(int port);

    std::atomic<bool> _running{false};
    std::atomic<int> _listenFd{-1};
    int _port = 0;
    std::thread _acceptThread;

    mutable std::mutex _mutex;
    std::map<std::string, std::string> _files;
    std::vector<std::pair<std::string, std::filesystem::path>> _dirs;
    std::map<std::string, std::deque<Fault>> _faults;
    std::vector<RequestRecord> _log;
    std::vector<std::thread> _workers;
    std::vector<int> _openFds;
    uint64_t _seq = 0;
    std::atomic<uint64_t> _stallGeneration{0};
};

}  // namespace KivServe
