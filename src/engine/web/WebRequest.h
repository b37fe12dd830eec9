#pragma once
// One HTTP exchange (or a read of a file URL), advanced in the background by WebClient and
// polled by the main thread: isDone, live byte counts, status, error text, headers and body.
//
//   auto req = Engine::WebRequest::Get("http://127.0.0.1:8080/a.json");
//   req->timeout = 5;
//   req->SetRequestHeader("Range", "bytes=100-");
//   req->Send();
//   ... each frame: if (req->isDone()) { req->responseCode(); req->error(); req->text(); }
//
// Error texts: "Cannot connect to destination host" (refused, unresolved), "Failed to receive
// data" (connection broken while receiving), "Request timeout" (the whole-request time-out),
// "Request aborted" (Abort), "HTTP/1.1 <code> <reason>" for statuses of 400 and above (with
// isHttpError), curl's own text for anything else (isNetworkError).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = "application/octet-stream");
    ~WebRequest();

    const std::string& url() const { return _url; }
    const std::string& method() const { return _method; }

    // Set before Send. Headers go out in the order first set; setting a name again replaces it.
    void SetRequestHeader(const std::string& name, const std::string& value);
    int timeout = 0;         // seconds for the whole request; 0 means none
    int connectTimeout = 0;  // seconds to establish the connection; 0 means curl's default
    int redirectLimit = 32;  // 0: redirects are not followed (the 3xx answer is the result)

    // Starts the exchange; a second call does nothing.
    void Send();
    // Stops the exchange; the bytes received so far stay readable. isDone becomes true soon after.
    void Abort();
    // Abort and give up interest in the result.
    void Dispose();

    bool isSent() const { return _sent; }
    bool isDone() const { return _done.load(std::memory_order_acquire); }
    uint64_t downloadedBytes() const { return _downloaded.load(std::memory_order_relaxed); }
    // Content-Length of the current answer, or -1 when unknown.
    int64_t expectedBytes() const { return _expected.load(std::memory_order_relaxed); }
    // 0..1 while running with a known length; 1 when done.
    float downloadProgress() const;

    // Valid once done (status and headers are readable while running too).
    int64_t responseCode() const;
    std::string error() const;
    bool isNetworkError() const;
    bool isHttpError() const;
    // Case-insensitive; empty when absent. Headers of the final answer after redirects.
    std::string GetResponseHeader(const std::string& name) const;
    std::vector<std::pair<std::string, std::string>> GetResponseHeaders() const;

    // The body received so far (all of it once done, or the part before an abort or failure).
    std::string data() const;
    std::string text() const { return data(); }
    // Moves the body out (for large downloads); later data() calls see what arrives afterwards.
    std::string TakeData();

private:
    friend class WebClient;
    WebRequest(std::string url, std::string method);
    void SendFileUrl();
    void Finish(int64_t code, std::string error, bool networkError, bool httpError);

    std::string _url, _method, _body, _contentType;
    std::vector<std::pair<std::string, std::string>> _requestHeaders;
    bool _sent = false;

    std::atomic<bool> _done{false};
    std::atomic<bool> _abortRequested{false};
    std::atomic<uint64_t> _downloaded{0};
    std::atomic<int64_t> _expected{-1};

    mutable std::mutex _mutex;  // guards everything below (written by the client's thread)
    std::string _received;
    int64_t _responseCode = 0;
    std::string _statusReason;
    std::vector<std::pair<std::string, std::string>> _responseHeaders;
    std::string _error;
    bool _networkError = false, _httpError = false;

    void* _easy = nullptr;  // curl handle, owned by WebClient's thread
    void* _headerList = nullptr;
};

}  // namespace Engine
