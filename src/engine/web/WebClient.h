#pragma once
// The background pump of every WebRequest: one thread, one curl multi handle, many transfers.
#include <memory>

namespace Engine {

class WebRequest;

class WebClient {
public:
    static WebClient& Instance();
    void Start(std::shared_ptr<WebRequest> request);
    void Abort(const std::shared_ptr<WebRequest>& request);
    // Number of transfers in flight (for tests and diagnostics).
    int ActiveCount() const;
    ~WebClient();

private:
    WebClient();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
