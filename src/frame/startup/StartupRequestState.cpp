/*
 * Drives one GET at a time through phases that OnUpdate advances: StartLoop resets the visit and
 * sends the first attempt, Running polls it, and LastFrame holds the trigger back until the
 * following update. A failed attempt is followed by a new one until the time window closes.
 * Derived states supply the options, the address and the handlers.
 */
#include "frame/startup/StartupRequestState.h"

#include "engine/core/Time.h"
#include "frame/fsm/Machine.h"
#include "frame/startup/HttpExtensions.h"
#include "util/Debugger.h"

namespace Kiv {

void StartupRequestState::OnEnter(Creator::FSM::Machine& m) {
    const Spec s = spec();
    if (s.code) m.SetProcess(s.code);
    StartLoop(m);
}

void StartupRequestState::StartLoop(Creator::FSM::Machine&) {
    const Spec s = spec();
    startTime = Engine::Time::realtimeSinceStartup();
    if (_request) _request->Dispose();
    _request.reset();
    _attempts = 0;
    _lastError = HttpError::Success;
    // Asked once per visit, so every retry uses the same address, including any cache suffix in
    // it.
    _url = Address();
    Debugger::Log(s.logBefore, _url);
    StartAttempt();
}

void StartupRequestState::StartAttempt() {
    _request = Engine::WebRequest::Get(_url);
    _request->timeout = kAttemptTimeoutSeconds;
    if (!spec().followRedirects) _request->redirectLimit = 0;
    ++_attempts;
    _phase = Phase::Running;
    _request->Send();
}

void StartupRequestState::Finish() {
    if (_lastError != HttpError::Success && spec().warnAfter)
        Debugger::LogWarning(spec().warnAfter, HttpErrorName(_lastError));
    _phase = Phase::LastFrame;
}

void StartupRequestState::OnUpdate(Creator::FSM::Machine& m) {
    switch (_phase) {
        case Phase::Idle:
        case Phase::Done:
            return;
        case Phase::LastFrame:
            _phase = Phase::Done;
            OnComplete(m);
            m.SetTrigger(kNextState);  // the routine's completion, whatever the outcome
            return;
        case Phase::Running:
            break;
    }
    if (!_request->isDone()) return;
    std::shared_ptr<Engine::WebRequest> finished = std::move(_request);  // released after this
    HttpError error = HttpExtensions::GetHttpError(*finished);
    std::string body;
    if (error == HttpError::Success) {
        body = finished->text();
        if (spec().htmlCheck && body.starts_with("<!DOCTYPE html>"))
            error = HttpError::UnknownError;
    }
    _lastError = error;
    if (error == HttpError::Success) {
        _phase = Phase::Idle;  // a failing handler leaves the loop stopped
        // An exception from the handler reaches StartupState::Fail, whose retry enters the state
        // again and so begins a new window with a new address.
        OnSuccess(m, body);
        m.SetString("Error", "");
        Finish();
        return;
    }
    if (spec().failureSetsState) {
        m.SetInteger("curState", GetHashCode());
        m.SetString("Error", HttpErrorName(error));
    }
    // The window limits when an attempt may start, not when it ends: one sent after 9.9 seconds
    // may still use its 1-second time-out and finish near 10.9.
    if (Engine::Time::realtimeSinceStartupAsDouble() - startTime < kWindowSeconds) {
        StartAttempt();
        return;
    }
    OnWindowFailed(m);
    Finish();
}

}  // namespace Kiv
