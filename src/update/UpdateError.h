#pragma once
// Error codes of the hot update and the split downloader, and the rules that derive them from a
// finished request, an error text, a response code or an exception.
#include <cstdint>
#include <exception>
#include <string_view>

namespace Engine {
class WebRequest;
}

namespace Kiv {

enum class UpdateError : int32_t {
    None = 0,
    Md5Error = 1,
    FileNotFound = 2,
    Timeout = 3,
    CustomTimeout = 4,
    ConnectFailure = 5,
    KeepAliveFailure = 6,
    UnknownError = 7,
    RangeNotSatisfiable = 8,
    DiskNotEnough = 9,
};

const char* UpdateErrorName(UpdateError error);

struct UpdateErrors {
    // A network error maps by its error text; an HTTP error status and success by the code.
    static UpdateError FromRequest(const Engine::WebRequest& request);
    static UpdateError FromText(std::string_view error);
    static UpdateError FromCode(int64_t code);
    static UpdateError FromException(const std::exception& e);
};

}  // namespace Kiv
