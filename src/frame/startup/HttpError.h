#pragma once
// The failure kinds of a start-up request; the machine's string "Error" holds their names.

namespace Kiv {

enum class HttpError : int {
    Success = 0,
    FileNotFound = 1,
    RangeNotSatisfiable = 2,
    Timeout = 3,
    ConnectFailure = 4,
    KeepAliveFailure = 5,
    UnknownError = 6,
};

const char* HttpErrorName(HttpError error);

}  // namespace Kiv
