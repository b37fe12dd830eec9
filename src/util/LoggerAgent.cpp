/*
 * Collects error events as finished report texts and empties the collection on a timer. Awake
 * makes the first agent the instance, fills the context and then adds its sink; Message fills the
 * sink's queue from whichever thread logs, and Update takes the reports out. The queue's mutex
 * guards both sides, and ErrReport's worker count holds Update back while a post is in flight.
 */
#include "util/LoggerAgent.h"

#include <algorithm>
#include <mutex>

#include "engine/app/Application.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/web/WebRequest.h"
#include "util/LAsetting.h"
#include "util/Util.h"

namespace Kiv {

namespace {
// Registers the type during static initialisation; call_once makes later RegisterType calls do
// nothing.
const bool g_registered = (LoggerAgent::RegisterType(), true);
}

void LoggerAgent::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<LoggerAgent, Engine::Behaviour>("Kiv.LoggerAgent");
    });
}

LoggerAgent::ErrReportDebugger::ErrReportDebugger() {
    level = LogLevel::AllOfError;
    useLog = true;
}

void LoggerAgent::ErrReportDebugger::Message(const LogEventArgs& e) {
    // The report is built before the queue is locked, so the settings lock and this one are never
    // nested.
    std::string report = LAsetting::CheckDuplication(e.Message, e.StackTrace, e.Level);
    std::lock_guard lock(_mutex);
    if (_closed) return;
    // Equality covers the whole text, including the timestamp in seconds and the context, so the
    // same error a second later is queued again.
    if (std::find(_logs.begin(), _logs.end(), report) != _logs.end()) return;
    _logs.push_back(std::move(report));
}

std::vector<std::string> LoggerAgent::ErrReportDebugger::logs() const {
    std::lock_guard lock(_mutex);
    return {_logs.begin(), _logs.end()};
}

std::vector<std::string> LoggerAgent::ErrReportDebugger::TakeAll() {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out(std::make_move_iterator(_logs.begin()),
                                 std::make_move_iterator(_logs.end()));
    // The moved-from strings are still elements, so the queue must be cleared under the same lock.
    _logs.clear();
    return out;
}

void LoggerAgent::ErrReportDebugger::Close() {
    std::lock_guard lock(_mutex);
    _closed = true;
}

void LoggerAgent::RefreshContext() {
    LAsetting::Context c;
    const auto& host = Util::host();
    if (host.userName) c.userName = host.userName();
    if (host.uid) c.uid = host.uid();
    const Engine::Scene scene = Engine::SceneManager::GetActiveScene();
    c.sceneName = scene.name();
    c.sceneLoaded = scene.isLoaded();
    c.runInBackground = Engine::Application::runInBackground();
    c.splashFinished = true;  // this host shows no engine splash screen
    c.deviceModel = Engine::SystemInfo::deviceModel();
    c.deviceType = Engine::DeviceTypeName(Engine::SystemInfo::deviceType());
    c.operatingSystem = Engine::SystemInfo::operatingSystem();
    c.platform = Engine::RuntimePlatformName(Engine::Application::platform());
    c.systemLanguage = Engine::SystemLanguageName(Engine::Application::systemLanguage());
    c.reachability = Engine::NetworkReachabilityName(Engine::Application::internetReachability());
    LAsetting::SetContext(std::move(c));
}

void LoggerAgent::Awake() {
    (void)g_registered;
    if (m_Instance) return;
    m_Instance = this;
    // The context comes first, because a report may be built as soon as the sink is added.
    RefreshContext();
    Debugger::AddDebugger(_debugger);
}

void LoggerAgent::Update() {
    if (m_Instance == this) RefreshContext();
    // The frame that reaches three seconds still returns: with one-second frames, frames 1 to 3
    // add up to 3.0 and frame 4 takes the reports.
    if (timeGone < kTickSeconds) {
        timeGone += Engine::Time::deltaTime();
        return;
    }
    if (errReportWorker() > 0 || isApplicationQuit) return;
    std::vector<std::string> reports = _debugger->TakeAll();
    if (reports.empty()) return;  // the timer stays expired
    timeGone = 0;
}

void LoggerAgent::Unregister() {
    if (m_Instance != this) return;
    Debugger::RemoveDebugger(_debugger);
    _debugger->Close();
    m_Instance = nullptr;
}

// Leaves m_Instance set, so an agent that wakes during the quit adds no new sink; Unregister is
// what clears it.
void LoggerAgent::OnApplicationQuit() {
    isApplicationQuit = true;
    if (m_Instance != this) return;
    Debugger::RemoveDebugger(_debugger);
    _debugger->Close();
}

void LoggerAgent::OnDestroy() {
    Unregister();
}

Engine::Routine LoggerAgent::ErrReport(std::string report) {
    // The count lives apart from the agent, so a routine ended by the agent's destruction still
    // gives its post back.
    auto workers = _workers;
    workers->fetch_add(1);
    struct Finished {
        std::shared_ptr<std::atomic<int32_t>> count;
        ~Finished() { count->fetch_sub(1); }
    } finished{workers};

    const std::string url = LAsetting::errReportUrl();
    // The test is case-sensitive, and an address that was never set fails it too, being empty.
    if (!url.starts_with("https://")) {
        Debugger::LogError("error report refused: the endpoint is not https");
        co_return;
    }
    auto req = Engine::WebRequest::Post(url, std::move(report), "application/json");
    for (const auto& [name, value] : LAsetting::headers()) req->SetRequestHeader(name, value);
    req->Send();
    co_await req;
    (void)req->error();  // a failed post is not retried
}

}  // namespace Kiv
