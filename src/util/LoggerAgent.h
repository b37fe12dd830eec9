#pragma once
// The error-report agent, a component on the kept object "LoggerAgent": its sink turns every
// error, assertion and exception event into one report (LAsetting's JSON) and queues it unless
// an equal report is still waiting; every three seconds of frame time the agent takes the waiting
// reports off the queue. It posts none of them: ErrReport is the post that a posting tick would
// start. Only the first agent registers its sink; it leaves the sink list at quit, or when the
// agent is destroyed (so a game reload's new agent takes over).
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "util/Debugger.h"

namespace Kiv {

class LoggerAgent : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.LoggerAgent"; }

    static constexpr float kTickSeconds = 3.0f;

    // The sink, called on whichever thread logged; its queue is locked.
    class ErrReportDebugger : public IDebugger {
    public:
        ErrReportDebugger();
        void Message(const LogEventArgs& e) override;
        // The waiting reports, oldest first.
        std::vector<std::string> logs() const;
        std::vector<std::string> TakeAll();
        // Nothing is queued from then on.
        void Close();

    private:
        mutable std::mutex _mutex;
        std::deque<std::string> _logs;
        bool _closed = false;
    };

    // The first agent, or null.
    static LoggerAgent* instance() { return m_Instance; }

    const std::shared_ptr<ErrReportDebugger>& debugger() const { return _debugger; }
    std::vector<std::string> logs() const { return _debugger->logs(); }
    float timeGone = 0;
    int32_t errReportWorker() const { return _workers->load(); }
    bool isApplicationQuit = false;

    // Posts the report's UTF-8 bytes to LAsetting's endpoint with its headers and waits for the
    // answer, whose error is ignored; counted in errReportWorker while in flight. An endpoint
    // that is not https is refused (logged): the authentication header never travels in clear.
    Engine::Routine ErrReport(std::string report);

    // The context block's values, read on the main thread for the sink's other threads.
    static void RefreshContext();

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Unregister();

    static inline LoggerAgent* m_Instance = nullptr;
    std::shared_ptr<ErrReportDebugger> _debugger = std::make_shared<ErrReportDebugger>();
    std::shared_ptr<std::atomic<int32_t>> _workers = std::make_shared<std::atomic<int32_t>>(0);
};

}  // namespace Kiv
