#pragma once
// The request loop shared by the start-up requests: GET with a 1-second time-out, repeated while
// less than 10 seconds (real time) have passed since the state was entered when an attempt is
// about to start. Success or the last failure is stored on the machine ("Error", "curState"),
// then after one more frame "NextState" is raised. The loop advances once per machine tick.
#include <memory>
#include <string>

#include "engine/web/WebRequest.h"
#include "frame/startup/HttpError.h"
#include "frame/startup/StartupState.h"

namespace Kiv {

class StartupRequestState : public StartupState {
public:
    static constexpr double kWindowSeconds = 10;
    static constexpr int kAttemptTimeoutSeconds = 1;

    float startTime = 0;
    // Attempts of the current visit (diagnostics and tests).
    int attempts() const { return _attempts; }

protected:
    struct Spec {
        const char* code;  // progress code ("008")
        bool followRedirects;
        bool htmlCheck;         // a body starting with "<!DOCTYPE html>" is an UnknownError
        const char* logBefore;  // "{0}" = the address
        const char* warnAfter;  // "{0}" = the failure's name; null: no warning
        bool failureSetsState;  // a failed attempt stores "curState" and "Error"
    };
    virtual Spec spec() const = 0;
    virtual std::string Address() = 0;
    // A successful answer; throws to fail the step (the base reports it).
    virtual void OnSuccess(Creator::FSM::Machine& m, const std::string& body) = 0;
    // After a window closed without success.
    virtual void OnWindowFailed(Creator::FSM::Machine&) {}
    // Just before "NextState" is raised.
    virtual void OnComplete(Creator::FSM::Machine&) {}
    const std::string& url() const { return _url; }
    // Starts the loop (what OnEnter does after the progress code).
    void StartLoop(Creator::FSM::Machine& m);

    void OnEnter(Creator::FSM::Machine& m) override;
    void OnUpdate(Creator::FSM::Machine& m) override;

private:
    enum class Phase { Idle, Running, LastFrame, Done };
    void StartAttempt();
    void Finish();

    Phase _phase = Phase::Idle;
    std::string _url;
    std::shared_ptr<Engine::WebRequest> _request;
    HttpError _lastError = HttpError::Success;
    int _attempts = 0;
};

}  // namespace Kiv
