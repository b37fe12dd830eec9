/*
 * Sends log events to a list of registered sinks and turns native return addresses into readable
 * stack text. Message and MessageException filter by the global switch and level, build one event
 * and hand it to Dispatch, which filters again by each sink's own settings. The first message or
 * AddDebugger call also installs a terminate handler, which reports the escaping exception along
 * the same path before the process ends. The sink list, the project folder and the frame cache
 * each have a mutex of their own.
 */
#include "util/Debugger.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace Kiv {

namespace {
// The mutexes and the data they guard are function-local statics, built at first use, so code that
// logs during static initialisation finds them ready.
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::shared_ptr<IDebugger>>& Sinks() {
    static std::vector<std::shared_ptr<IDebugger>> sinks;
    return sinks;
}
std::mutex& FolderMutex() {
    static std::mutex m;
    return m;
}
std::string& Folder() {
    static std::string folder;
    return folder;
}

std::once_flag g_hookOnce;
std::terminate_handler g_previousTerminate = nullptr;

void EnsureHook() {
    std::call_once(g_hookOnce, [] { Debugger::InstallUnhandledExceptionHook(); });
}

[[noreturn]] void OnTerminate() {
    static thread_local bool inside = false;
    // A failure during the report can bring the same thread back in here; the flag then skips the
    // second report and goes on to the previous handler.
    if (!inside) {
        inside = true;
        Debugger::ReportUnhandledException(std::current_exception());
    }
    // abort covers both a missing previous handler and one that returns, since a terminate handler
    // must not return.
    if (g_previousTerminate && g_previousTerminate != &OnTerminate) g_previousTerminate();
    std::abort();
}

// --- stack text -------------------------------------------------------------------------------

// Index of the '(' that opens the parameter list of a demangled function name, or npos.
size_t ParameterListStart(const std::string& s) {
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // Parentheses inside template arguments are passed over: in "A<void (int)>::B(char)" the
        // first one sits at depth 1, and the one after B is returned.
        if (c == '<' || c == '{' || c == '[') {
            ++depth;
        } else if (c == '>' || c == '}' || c == ']') {
            --depth;
        } else if (c == '(' && depth == 0) {
            // "operator()" names its own parentheses first.
            if (i >= 8 && s.compare(i - 8, 8, "operator") == 0 && i + 1 < s.size() &&
                s[i + 1] == ')') {
                // In "A::operator()(int)" this moves i to the first ')', and the loop's own step
                // then lands on the '(' before int.
                ++i;
                continue;
            }
            return i;
        }
    }
    return std::string::npos;
}

// Splits "a::b<c::d>::e" on the "::" that are not inside template brackets.
std::vector<std::string> SplitScopes(const std::string& name) {
    std::vector<std::string> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<' || c == '(' || c == '{') ++depth;
        if (c == '>' || c == ')' || c == '}') --depth;
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            parts.push_back(name.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    // What follows the last separator is a part too, so a name without scopes gives one part, and
    // "a::b<c::d>::e" gives "a", "b<c::d>" and "e".
    parts.push_back(name.substr(start));
    return parts;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. The pattern must not be empty, since it would match at every position.
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

struct FrameText {
    // Starts as true so that each early return of DescribeFrame yields a frame that GetStackTrace
    // leaves out.
    bool skip = true;  // no method with a declaring scope, or a frame of Debugger itself
    std::string text;
};

// Looks up the symbol at the address, demangles it and cuts the signature into scopes, method and
// parameters. "Kiv::DataIO::Load(...)" becomes "Kiv.DataIO:Load(...)": a dot between the outer
// scopes and a colon before the method.
FrameText DescribeFrame(void* address) {
    FrameText out;
    Dl_info info{};
    // dladdr knows dynamic symbols only, so a function that is not exported has no name here and
    // its frame is skipped.
    if (!dladdr(address, &info) || !info.dli_sname) return out;
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    if (status != 0 || !demangled) {
        std::free(demangled);
        return out;  // a C symbol: no declaring type
    }
    std::string full(demangled);
    std::free(demangled);

    size_t open = ParameterListStart(full);
    std::string name = full.substr(0, open);
    std::string params;
    if (open != std::string::npos) {
        // Taking the last ')' leaves a trailing " const" out of the parameters.
        size_t close = full.rfind(')');
        if (close != std::string::npos && close > open)
            params = full.substr(open + 1, close - open - 1);
    }
    // Template functions carry their return type first: keep what follows the last top-level blank.
    {
        int depth = 0;
        size_t cut = std::string::npos;
        for (size_t i = 0; i < name.size(); ++i) {
            char c = name[i];
            if (c == '<' || c == '(' || c == '{') ++depth;
            if (c == '>' || c == ')' || c == '}') --depth;
            if (c == ' ' && depth == 0) cut = i;
        }
        // In "void Kiv::F<int>" the cut is at 4 and "Kiv::F<int>" remains. The blank in
        // "Kiv::A::operator bool" belongs to the name and is kept. The min stops the start index
        // from wrapping below zero when fewer than 8 characters precede the blank.
        if (cut != std::string::npos &&
            name.compare(cut - std::min<size_t>(cut, 8), 8, "operator") != 0)
            name = name.substr(cut + 1);
    }
    std::vector<std::string> scopes = SplitScopes(name);
    // A global function has one scope and is skipped; for a free function in a namespace, the
    // namespace stands where the class would.
    if (scopes.size() < 2) return out;
    if (scopes.size() >= 2 && scopes[0] == "Kiv" && scopes[1] == "Debugger") return out;

    // The full string spelling must go first: it contains "std::__cxx11::", so removing that
    // prefix earlier would leave nothing for this pattern to match.
    ReplaceAll(params,
               "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
               "std::string");
    ReplaceAll(params, "std::__cxx11::", "std::");
    ReplaceAll(params, "std::basic_string_view<char, std::char_traits<char> >", "std::string_view");

    std::string text;
    for (size_t i = 0; i + 2 < scopes.size(); ++i) text += scopes[i] + ".";
    text += scopes[scopes.size() - 2] + ":" + scopes.back() + "(" + params + ")";
    out.skip = false;
    out.text = std::move(text);
    return out;
}

const FrameText& CachedFrame(void* address) {
    static std::mutex m;
    static std::unordered_map<void*, FrameText> cache;
    // Held during the first description of an address too, so two threads cannot fill the cache at
    // once. An entry is not changed after it is added, so callers read it without the lock.
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(address);
    if (it == cache.end()) it = cache.emplace(address, DescribeFrame(address)).first;
    return it->second;  // entries are never erased, so the reference stays valid
}
}  // namespace

std::atomic<bool> Debugger::useLog{true};
std::atomic<LogLevel> Debugger::level{LogLevel::All};

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Off:
            return "Off";
        case LogLevel::Trace:
            return "Trace";
        case LogLevel::Log:
            return "Log";
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Assert:
            return "Assert";
        case LogLevel::Exception:
            return "Exception";
        case LogLevel::AllOfLog:
            return "AllOfLog";
        case LogLevel::AllOfError:
            return "AllOfError";
        case LogLevel::All:
            return "All";
    }
    // Reached for a combination of levels that has no name of its own.
    return "";
}

std::string Debugger::projectFolder() {
    std::lock_guard<std::mutex> lock(FolderMutex());
    return Folder();
}

void Debugger::set_projectFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(FolderMutex());
    Folder() = std::move(folder);
}

void Debugger::AddDebugger(std::shared_ptr<IDebugger> sink) {
    EnsureHook();
    if (!sink) return;
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sinks().push_back(std::move(sink));
}

void Debugger::RemoveDebugger(const std::shared_ptr<IDebugger>& sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    auto& s = Sinks();
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (*it == sink) {
            // Only the first match goes: a sink added twice gets each event twice and takes two
            // removals.
            s.erase(it);
            return;
        }
    }
}

std::vector<std::shared_ptr<IDebugger>> Debugger::debuggers() {
    // The caller gets a copy and can walk it without the lock.
    std::lock_guard<std::mutex> lock(SinkMutex());
    return Sinks();
}

void Debugger::Dispatch(const LogEventArgs& e) {
    // Walk by index and read each entry under the lock, so a sink appended during the dispatch
    // still gets this event, while sinks added or removed on another thread never tear the list.
    for (size_t i = 0;; ++i) {
        std::shared_ptr<IDebugger> sink;
        {
            std::lock_guard<std::mutex> lock(SinkMutex());
            if (i >= Sinks().size()) break;
            // The copied pointer keeps the sink alive if it is removed meanwhile. The lock is
            // released before Message runs, so a sink can log or change the list itself without a
            // deadlock on SinkMutex.
            sink = Sinks()[i];
        }
        if (sink->useLog.load(std::memory_order_relaxed) &&
            HasCommonBits(sink->level.load(std::memory_order_relaxed), e.Level))
            sink->Message(e);
    }
}

void Debugger::Message(LogLevel lv, std::string_view message, std::string_view stackTrace) {
    EnsureHook();
    if (!useLog.load(std::memory_order_relaxed) ||
        !HasCommonBits(lv, level.load(std::memory_order_relaxed)))
        return;
    LogEventArgs e;
    e.Level = lv;
    e.Time = std::chrono::system_clock::now();
    e.Message = std::string(message);
    e.StackTrace = std::string(stackTrace);
    Dispatch(e);
}

void Debugger::MessageException(const std::exception& ex) {
    // Inside a handler of `ex` the current exception is that very object: keep it, type and all.
    std::exception_ptr ptr = std::current_exception();
    if (ptr) {
        try {
            std::rethrow_exception(ptr);
        } catch (const std::exception& current) {
            if (&current != &ex) ptr = nullptr;
        } catch (...) {
            ptr = nullptr;
        }
    }
    // Used when ex is not the exception being handled: the text is kept, but the type becomes
    // runtime_error.
    if (!ptr) ptr = std::make_exception_ptr(std::runtime_error(ex.what()));
    MessageException(ptr);
}

void Debugger::MessageException(std::exception_ptr ex) {
    EnsureHook();
    if (!ex) return;
    if (!useLog.load(std::memory_order_relaxed) ||
        !HasCommonBits(LogLevel::Exception, level.load(std::memory_order_relaxed)))
        return;
    LogEventArgs e;
    e.Level = LogLevel::Exception;
    e.Time = std::chrono::system_clock::now();
    // The content of an exception_ptr can be reached only by throwing it again.
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& thrown) {
        e.Message = thrown.what();
    } catch (...) {
        e.Message = "unknown exception";
    }
    // C++ exceptions carry no stack of their own.
    e.Exception = ex;
    Dispatch(e);
}

std::string Debugger::ObjectText(const FormatArg& arg) {
    if (std::holds_alternative<std::monostate>(arg.value)) return "Null";
    return arg.ToString();
}

std::string Debugger::GetStackTrace() {
    void* frames[64];
    // At most the 64 innermost frames are taken; callers further out do not appear.
    int count = ::backtrace(frames, 64);
    std::string out;
    for (int i = 0; i < count; ++i) {
        // The return address points after the call; step back into the calling instruction.
        void* pc = static_cast<char*>(frames[i]) - 1;
        const FrameText& f = CachedFrame(pc);
        if (f.skip) continue;
        if (!out.empty()) out += '\n';
        out += f.text;
    }
    return out;
}

std::string Debugger::FormatLogLine(const LogEventArgs& e) {
    auto t = std::chrono::system_clock::to_time_t(e.Time);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(e.Time.time_since_epoch()).count() %
        1000;
    // A time before the epoch leaves a negative remainder, for example -250, which becomes 750.
    if (ms < 0) ms += 1000;
    std::tm local{};
    // Fills the caller's own struct, where localtime would share one static buffer between
    // threads.
    localtime_r(&t, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, int(ms));
    return Format("{0} [{1}]: {2}", stamp, LogLevelName(e.Level), e.Message);
}

void Debugger::ReportUnhandledException(std::exception_ptr ex) {
    if (!ex) return;
    // This runs while the process is terminating, so nothing may escape: if logging the exception
    // throws, one plain line is tried, and a failure of that is swallowed.
    try {
        bool isException = false;
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception&) {
            isException = true;
        } catch (...) {
        }
        // Something thrown that is not an exception object carries nothing to report.
        if (isException) LogException(ex);
    } catch (...) {
        try {
            Log("Debugger: Failed to report uncaught exception");
        } catch (...) {
        }
    }
}

void Debugger::InstallUnhandledExceptionHook() {
    std::terminate_handler previous = std::set_terminate(&OnTerminate);
    // On a repeated call the previous handler is OnTerminate itself; it is not stored, so the
    // handler found earlier is kept and OnTerminate is not chained to itself.
    if (previous != &OnTerminate) g_previousTerminate = previous;
}

}  // namespace Kiv
