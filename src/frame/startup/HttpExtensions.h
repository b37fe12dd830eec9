#pragma once
// Classification of finished requests into HttpError.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/web/WebRequest.h"
#include "frame/startup/HttpError.h"

namespace Kiv {

class HttpExtensions {
public:
    // 200/206/0 Success, 404 FileNotFound, 416 RangeNotSatisfiable, other positive UnknownError;
    // -1009/-1005 KeepAliveFailure, -1004 ConnectFailure, -1001 Timeout, other negative
    // UnknownError.
    static HttpError GetHttpError(int64_t code);
    // Exact texts: none/"" Success, "Failed to receive data" and "Cannot connect to destination
    // host" ConnectFailure, "Request timeout" Timeout, anything else UnknownError.
    static HttpError GetHttpError(const std::optional<std::string>& error);
    static HttpError GetHttpError(const char* error) {
        return GetHttpError(error ? std::optional<std::string>(error) : std::nullopt);
    }
    // A finished request: by its error text when it failed on the network or with a status of
    // 400 and above, else by its response code.
    static HttpError GetHttpError(const Engine::WebRequest& request);
};

}  // namespace Kiv
