/*
 * Runs HTTP requests on one background thread through libcurl's multi interface. Start and Abort
 * put requests in queues under a mutex and wake the thread. Run takes the queues over, Begin sets
 * up a curl handle for each request, and the callbacks fill in the answer as it arrives. End
 * releases the handle and reports the outcome through WebRequest::Finish. Apart from the wakeups,
 * the multi handle is used by other threads only before the pump thread starts or after it has
 * been joined.
 */
#include "engine/web/WebClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/web/WebRequest.h"

namespace Engine {

namespace {

std::string Trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    // Text made up of blanks only, or empty, gives an empty string.
    if (b == std::string::npos) return {};
    return s.substr(b, e - b + 1);
}

}  // namespace

struct WebClient::Impl {
    CURLM* multi = nullptr;
    std::thread thread;
    mutable std::mutex mutex;  // guards the queues and `running`
    std::vector<std::shared_ptr<WebRequest>> toStart, toAbort;
    std::vector<std::shared_ptr<WebRequest>> active;  // touched by the pump thread only
    // A copy of active.size() that other threads can read without touching the vector itself.
    std::atomic<int> activeCount{0};
    bool stop = false;

    // curl calls this on the pump thread for each piece of the body. Returning anything but the
    // length received makes curl fail the transfer, which is how a requested abort takes effect
    // here.
    static size_t OnBody(char* ptr, size_t size, size_t n, void* user) {
        auto* req = static_cast<WebRequest*>(user);
        size_t len = size * n;
        if (req->_abortRequested.load(std::memory_order_relaxed)) return 0;
        std::lock_guard<std::mutex> lock(req->_mutex);
        if (req->_received.empty() && req->_expected > 0)
            req->_received.reserve(size_t(req->_expected.load()));
        req->_received.append(ptr, len);
        req->_downloaded.fetch_add(len, std::memory_order_relaxed);
        return len;
    }

    // curl passes one header line per call, line ending included. The length must be returned in
    // full, or the transfer fails.
    static size_t OnHeader(char* ptr, size_t size, size_t n, void* user) {
        auto* req = static_cast<WebRequest*>(user);
        size_t len = size * n;
        std::string line(ptr, len);
        std::lock_guard<std::mutex> lock(req->_mutex);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (after a redirect or a 100 Continue): the earlier headers and
            // any body of that earlier answer are not part of the result.
            req->_responseHeaders.clear();
            req->_received.clear();
            req->_downloaded = 0;
            req->_expected = -1;
            size_t sp1 = line.find(' ');
            if (sp1 != std::string::npos) {
                size_t sp2 = line.find(' ', sp1 + 1);
                // For "HTTP/1.1 404 Not Found" the code is read after the first space as 404, and
                // the text after the second space is the reason. A status line without a reason
                // leaves it empty.
                req->_responseCode = std::atoll(line.c_str() + sp1 + 1);
                req->_statusReason = sp2 == std::string::npos ? "" : Trim(line.substr(sp2 + 1));
            }
            return len;
        }
        // Splits at the first colon, so a value may contain more of them. The blank line that ends
        // the headers has none and is skipped. Repeated names are kept as separate entries.
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = Trim(line.substr(0, colon));
            std::string value = Trim(line.substr(colon + 1));
            if (strcasecmp(name.c_str(), "Content-Length") == 0)
                req->_expected = std::atoll(value.c_str());
            req->_responseHeaders.emplace_back(std::move(name), std::move(value));
        }
        return len;
    }

    // Runs on the pump thread. curl is given raw pointers to the request, and the shared_ptr put
    // in active is what keeps them valid until End.
    void Begin(const std::shared_ptr<WebRequest>& req) {
        CURL* easy = curl_easy_init();
        req->_easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, req->_url.c_str());
        // Lets Run find the request again from the handle of a finished transfer.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, req.get());
        // Keeps curl from using signals for its timeouts, which does not work well with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects need their own list, so that an answer cannot lead to another scheme.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, req.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, req.get());
        // With a limit of 0 the redirect answer itself is the result. Going over a positive limit
        // ends in a curl error, which End reports as a network error.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, req->redirectLimit > 0 ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(req->redirectLimit));
        // Seconds become milliseconds, 5 giving 5000. At 0 or below, curl's own default stays in
        // force.
        if (req->timeout > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(req->timeout) * 1000L);
        if (req->connectTimeout > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(req->connectTimeout) * 1000L);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
        if (req->_method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // curl does not copy the body, so _body must stay unchanged until the transfer ends.
            // The size is passed separately, so the body may contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req->_body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req->_body.size()));
        }
        curl_slist* headers = nullptr;
        bool hasType = false;
        for (const auto& h : req->_requestHeaders) {
            if (strcasecmp(h.first.c_str(), "Content-Type") == 0) hasType = true;
            headers = curl_slist_append(headers, (h.first + ": " + h.second).c_str());
        }
        // A Content-Type among the request headers wins over _contentType; this avoids sending
        // both.
        if (req->_method == "POST" && !hasType && !req->_contentType.empty())
            headers = curl_slist_append(headers, ("Content-Type: " + req->_contentType).c_str());
        // curl would otherwise wait for "100 Continue" on larger posts.
        headers = curl_slist_append(headers, "Expect:");
        // curl uses the list during the transfer without copying it, so it is kept here for End to
        // free.
        req->_headerList = headers;
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_multi_add_handle(multi, easy);
        active.push_back(req);
        activeCount = int(active.size());
    }

    void End(WebRequest* raw, CURLcode result) {
        auto it =
            std::find_if(active.begin(), active.end(), [&](auto& r) { return r.get() == raw; });
        // A request that is no longer active has already been finished, so a late abort does
        // nothing.
        if (it == active.end()) return;
        // Holds the request alive after its entry in active is erased.
        std::shared_ptr<WebRequest> req = *it;
        active.erase(it);
        activeCount = int(active.size());
        CURL* easy = static_cast<CURL*>(req->_easy);
        long code = 0;
        // The response code must be read before the cleanup destroys the handle.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(static_cast<curl_slist*>(req->_headerList));
        req->_easy = nullptr;
        req->_headerList = nullptr;

        std::string error;
        bool network = false, http = false;
        // Tested before the curl result: an abort through OnBody comes back as a write error,
        // which would otherwise hide the real cause.
        if (req->_abortRequested) {
            error = "Request aborted";
            network = true;
        } else if (result != CURLE_OK) {
            network = true;
            switch (result) {
                case CURLE_COULDNT_CONNECT:
                case CURLE_COULDNT_RESOLVE_HOST:
                case CURLE_COULDNT_RESOLVE_PROXY:
                    error = "Cannot connect to destination host";
                    break;
                case CURLE_OPERATION_TIMEDOUT:
                    error = "Request timeout";
                    break;
                case CURLE_RECV_ERROR:
                case CURLE_PARTIAL_FILE:
                case CURLE_GOT_NOTHING:
                case CURLE_SEND_ERROR:
                    error = "Failed to receive data";
                    break;
                default:
                    error = curl_easy_strerror(result);
            }
        } else if (code >= 400) {
            http = true;
            std::string reason;
            {
                std::lock_guard<std::mutex> lock(req->_mutex);
                reason = req->_statusReason;
            }
            error = "HTTP/1.1 " + std::to_string(code) + (reason.empty() ? "" : " " + reason);
        }
        int64_t finalCode = code;
        if (network && code == 0) finalCode = 0;
        req->Finish(finalCode, std::move(error), network, http);
    }

    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<WebRequest>> starts, aborts;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) break;
                // Swapping empties the queues quickly, so callers of Start and Abort do not wait
                // while curl works.
                starts.swap(toStart);
                aborts.swap(toAbort);
            }
            for (auto& r : starts) Begin(r);
            for (auto& r : aborts) End(r.get(), CURLE_ABORTED_BY_CALLBACK);
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                WebRequest* raw = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
                // The result is read from msg before End runs, because removing the handle makes
                // msg invalid.
                End(raw, msg->data.result);
            }
            // Sleeps until there is socket activity, a wakeup or the time limit, which is longer
            // when nothing is active.
            curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 50, nullptr);
        }
        while (!active.empty()) End(active.front().get(), CURLE_ABORTED_BY_CALLBACK);
    }
};

WebClient& WebClient::Instance() {
    static WebClient client;
    return client;
}

WebClient::WebClient() : _impl(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _impl->multi = curl_multi_init();
    // Started last, since Run uses the multi handle at once.
    _impl->thread = std::thread([this] { _impl->Run(); });
}

WebClient::~WebClient() {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->stop = true;
    }
    curl_multi_wakeup(_impl->multi);
    // The thread must be gone before the multi handle is cleaned up, as Run ends its remaining
    // transfers on it.
    _impl->thread.join();
    curl_multi_cleanup(_impl->multi);
}

void WebClient::Start(std::shared_ptr<WebRequest> request) {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->toStart.push_back(std::move(request));
    }
    // Cuts the poll in Run short, which could otherwise wait up to a second when idle.
    curl_multi_wakeup(_impl->multi);
}

void WebClient::Abort(const std::shared_ptr<WebRequest>& request) {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        // Not begun yet: drop it from the start queue and finish it here.
        auto& q = _impl->toStart;
        auto it = std::find(q.begin(), q.end(), request);
        if (it != q.end()) {
            q.erase(it);
            request->Finish(0, "Request aborted", true, false);
            return;
        }
        // The pump thread has already taken this request, so ending it is left to that thread,
        // which owns the curl handle.
        _impl->toAbort.push_back(request);
    }
    curl_multi_wakeup(_impl->multi);
}

// Counts the requests begun and not yet ended; those still waiting in the start queue are not
// included.
int WebClient::ActiveCount() const {
    return _impl->activeCount.load();
}

}  // namespace Engine
