/*
 * Implements the caller's side of one exchange: it builds the request, starts it and hands out the
 * result. Send takes one of two paths: a file is read in full on the calling thread, while any
 * other URL goes to WebClient with a shared pointer to this object. Result fields are written and
 * read under _mutex because another thread may fill them while the caller polls. Finish stores the
 * outcome first and raises the done flag last, so a caller that has seen isDone reads a complete
 * result.
 */
#include "engine/web/WebRequest.h"

#include <strings.h>

#include <fstream>
#include <iterator>

#include "engine/web/WebClient.h"

namespace Engine {

WebRequest::WebRequest(std::string url, std::string method)
    : _url(std::move(url)), _method(std::move(method)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, so make_shared cannot reach it. The object must still be born
    // inside a shared_ptr, because Send and Abort call shared_from_this.
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "GET"));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::string contentType) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "POST"));
    r->_body = std::move(body);
    r->_contentType = std::move(contentType);
    return r;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    for (auto& h : _requestHeaders) {
        // The match ignores case and keeps the first spelling and position: setting "range" after
        // "Range" changes only the value.
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) {
            h.second = value;
            return;
        }
    }
    _requestHeaders.emplace_back(name, value);
}

void WebRequest::Send() {
    // _sent is never cleared, so an object serves one exchange and a repeat needs a new one.
    if (_sent) return;
    _sent = true;
    // "file://" URLs and plain paths (the device form of built-in files) are read directly.
    if (_url.rfind("file://", 0) == 0 || (!_url.empty() && _url.front() == '/')) {
        SendFileUrl();
        return;
    }
    WebClient::Instance().Start(shared_from_this());
}

void WebRequest::SendFileUrl() {
    std::string path = _url.rfind("file://", 0) == 0 ? _url.substr(7) : _url;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Code 0 with the network flag marks a failure without an answer. The body stays empty and
        // the expected size stays at -1.
        Finish(0, "Cannot open file " + path, true, false);
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _received = std::move(bytes);
        _downloaded = _received.size();
        _expected = int64_t(_received.size());
    }
    // A file that was read reports 200, so callers can test it like a web answer. isDone is
    // already true when Send returns.
    Finish(200, "", false, false);
}

void WebRequest::Abort() {
    // Before Send this has no effect and does not prevent a later Send; after completion the
    // stored result is kept.
    if (!_sent || isDone()) return;
    _abortRequested = true;
    WebClient::Instance().Abort(shared_from_this());
}

void WebRequest::Dispose() {
    Abort();
}

float WebRequest::downloadProgress() const {
    // This test comes first so that a failed request, or one of unknown length, also ends at 1.
    if (isDone()) return 1.0f;
    int64_t total = expectedBytes();
    // Covers the unknown length of -1 and also 0, which would divide by zero.
    if (total <= 0) return 0.0f;
    double p = double(downloadedBytes()) / double(total);
    // 50 of 200 bytes gives 0.25; more bytes than announced are capped at 1.
    return p > 1.0 ? 1.0f : float(p);
}

int64_t WebRequest::responseCode() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _responseCode;
}

std::string WebRequest::error() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _error;
}

bool WebRequest::isNetworkError() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _networkError;
}

bool WebRequest::isHttpError() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _httpError;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string value;
    // The loop runs to the end, so with repeated headers the last value wins. GetResponseHeaders
    // keeps them all.
    for (const auto& h : _responseHeaders)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) value = h.second;
    return value;
}

std::vector<std::pair<std::string, std::string>> WebRequest::GetResponseHeaders() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _responseHeaders;
}

std::string WebRequest::data() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
}

std::string WebRequest::TakeData() {
    std::lock_guard<std::mutex> lock(_mutex);
    return std::move(_received);
}

void WebRequest::Finish(int64_t code, std::string error, bool networkError, bool httpError) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _responseCode = code;
        _error = std::move(error);
        _networkError = networkError;
        _httpError = httpError;
    }
    // The release store pairs with the acquire load in isDone, making the fields written above
    // visible to a thread that sees true.
    _done.store(true, std::memory_order_release);
}

}  // namespace Engine
