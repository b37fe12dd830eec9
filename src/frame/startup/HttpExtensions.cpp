/*
 * Reduces a finished request to one HttpError, either from its numeric code or from its exact
 * error text. The request overload picks the route: the text for a failed request, the number
 * otherwise.
 */
#include "frame/startup/HttpExtensions.h"

namespace Kiv {

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::Success:
            return "Success";
        case HttpError::FileNotFound:
            return "FileNotFound";
        case HttpError::RangeNotSatisfiable:
            return "RangeNotSatisfiable";
        case HttpError::Timeout:
            return "Timeout";
        case HttpError::ConnectFailure:
            return "ConnectFailure";
        case HttpError::KeepAliveFailure:
            return "KeepAliveFailure";
        case HttpError::UnknownError:
            return "UnknownError";
    }
    // Reached only by a value outside the enumeration, such as a cast integer. With no default
    // case, compilers can warn when a new enumerator is not handled.
    return "UnknownError";
}

HttpError HttpExtensions::GetHttpError(int64_t code) {
    if (code > 0) {
        // 206 is the answer to a range request, so a resumed download counts as success. Other
        // statuses, such as 204 or 500, fall through to UnknownError.
        if (code == 200 || code == 206) return HttpError::Success;
        if (code == 404) return HttpError::FileNotFound;
        if (code == 416) return HttpError::RangeNotSatisfiable;
        return HttpError::UnknownError;
    }
    if (code == 0) return HttpError::Success;
    if (code == -1009 || code == -1005) return HttpError::KeepAliveFailure;
    if (code == -1004) return HttpError::ConnectFailure;
    if (code == -1001) return HttpError::Timeout;
    return HttpError::UnknownError;
}

HttpError HttpExtensions::GetHttpError(const std::optional<std::string>& error) {
    if (!error || error->empty()) return HttpError::Success;
    // The comparison is exact, so a change in case or wording gives UnknownError.
    if (*error == "Failed to receive data" || *error == "Cannot connect to destination host")
        return HttpError::ConnectFailure;
    if (*error == "Request timeout") return HttpError::Timeout;
    return HttpError::UnknownError;
}

HttpError HttpExtensions::GetHttpError(const Engine::WebRequest& request) {
    // Either flag is enough; the response code is then not consulted.
    if (request.isNetworkError() || request.isHttpError())
        return GetHttpError(std::optional<std::string>(request.error()));
    return GetHttpError(request.responseCode());
}

}  // namespace Kiv
