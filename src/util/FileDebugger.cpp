#include "util/FileDebugger.h"

#include <algorithm>
#include <vector>

#include "util/DataIO.h"

namespace Kiv {

namespace {
// Sinks that are writing on this thread right now: what their write logs must not reach them.
thread_local std::vector<const FileDebugger*> t_writing;
}  // namespace

FileDebugger::FileDebugger(std::string fileName) : FileName(std::move(fileName)) {}

void FileDebugger::Message(const LogEventArgs& e) {
    if (std::find(t_writing.begin(), t_writing.end(), this) != t_writing.end()) return;
    std::string text = Debugger::FormatLogLine(e);
    if (e.Level == LogLevel::Error || e.Level == LogLevel::Assert ||
        e.Level == LogLevel::Exception) {
        text += '\n';
        text += e.StackTrace;
    }
    t_writing.push_back(this);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        DataIO::Save(FileName, text, true);
    }
    t_writing.pop_back();
}

}  // namespace Kiv
