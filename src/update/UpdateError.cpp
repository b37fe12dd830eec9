/*
 * Maps the different ways a request can fail onto one error enum. FromRequest chooses between the
 * text and the code rules, while FromException serves failures that were thrown. Whatever no rule
 * recognises becomes UnknownError, and the original text goes to the log because the enum cannot
 * carry it.
 */
#include "update/UpdateError.h"

#include "engine/web/WebRequest.h"
#include "util/Debugger.h"

namespace Kiv {

const char* UpdateErrorName(UpdateError error) {
    switch (error) {
        case UpdateError::None:
            return "None";
        case UpdateError::Md5Error:
            return "Md5Error";
        case UpdateError::FileNotFound:
            return "FileNotFound";
        case UpdateError::Timeout:
            return "Timeout";
        case UpdateError::CustomTimeout:
            return "CustomTimeout";
        case UpdateError::ConnectFailure:
            return "ConnectFailure";
        case UpdateError::KeepAliveFailure:
            return "KeepAliveFailure";
        case UpdateError::UnknownError:
            return "UnknownError";
        case UpdateError::RangeNotSatisfiable:
            return "RangeNotSatisfiable";
        case UpdateError::DiskNotEnough:
            return "DiskNotEnough";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UnknownError";
}

// The network check must come first: a failed request whose response code is 0 would otherwise
// come out of FromCode as None.
UpdateError UpdateErrors::FromRequest(const Engine::WebRequest& request) {
    // A status of 400 and above is classified by its code: its error text is only the status
    // line, which would make every 404 and 416 an unknown error.
    if (request.isNetworkError()) return FromText(request.error());
    if (request.isHttpError()) {
        Debugger::Log("Error: {0}", request.error());
        return FromCode(request.responseCode());
    }
    return FromCode(request.responseCode());
}

UpdateError UpdateErrors::FromText(std::string_view error) {
    if (error.empty()) return UpdateError::None;
    Debugger::Log("Error: {0}", error);
    // These are exact, case-sensitive matches, so a reworded engine message falls through to
    // UnknownError.
    if (error == "Failed to receive data" || error == "Cannot connect to destination host")
        return UpdateError::ConnectFailure;
    if (error == "Request timeout") return UpdateError::Timeout;
    return UpdateError::UnknownError;
}

UpdateError UpdateErrors::FromCode(int64_t code) {
    switch (code) {
        // Code 0 counts as success here, as do a full and a partial reply.
        case 0:
        case 200:
        case 206:
            return UpdateError::None;
        case 404:
            return UpdateError::FileNotFound;
        case 416:
            return UpdateError::RangeNotSatisfiable;
        case -1009:
        case -1005:
            return UpdateError::KeepAliveFailure;
        case -1004:
            return UpdateError::ConnectFailure;
        case -1001:
            return UpdateError::Timeout;
        default:
            return UpdateError::UnknownError;
    }
}

// The exception's type is not examined; its text survives only in the log.
UpdateError UpdateErrors::FromException(const std::exception& e) {
    Debugger::LogError("Exception: {0}", e.what());
    return UpdateError::UnknownError;
}

}  // namespace Kiv
