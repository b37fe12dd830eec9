#pragma once
// File sink: appends each event's log line to a data-store file ("log_info.txt" at start-up);
// error, assertion and exception events add their stack text. Writes from several threads are
// serialised, and a failure of the file's own write never comes back into this sink.
#include <mutex>
#include <string>

#include "util/Debugger.h"

namespace Kiv {

class FileDebugger : public IDebugger {
public:
    explicit FileDebugger(std::string fileName);
    void Message(const LogEventArgs& e) override;

    const std::string FileName;

private:
    std::mutex _mutex;
};

}  // namespace Kiv
