#pragma once
// Settings of the error-report agent: the error-tracking endpoint and its authentication text,
// given by the start-up from the remote configuration. The authentication text is a secret: it
// is kept in memory only and never logged.
#include <string>

namespace Kiv {

class LAsetting {
public:
    static void SetErrReportConfig(const std::string& url, const std::string& auth) {
        _url = url;
        _auth = auth;
    }
    static const std::string& errReportUrl() { return _url; }
    static const std::string& errReportAuth() { return _auth; }

private:
    static inline std::string _url;
    static inline std::string _auth;
};

}  // namespace Kiv
