#pragma once
// The console's log page: a sink of the logging front end that keeps the recent messages and
// shows them filtered by level class and search text, with coloured level tags and stack texts.
// Messages arrive on whichever thread logs; the lines are built on the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "debug/DebugBase.h"
#include "debug/PageSlot.h"
#include "util/Debugger.h"

namespace Kiv {

class DebugLog : public DebugBase, public PageSlot<DebugLog>, public IDebugger {
public:
    DebugLog();

    // The page, made on first use (the title is set on every access).
    static std::shared_ptr<DebugLog> Ins();

    void Init() override;

    void Message(const LogEventArgs& args) override;
    int GetAllLogCount() const;
    void SetLogType(LogLevel level);
    void ShowError() { ClickButton("kBtn_ErrorLog"); }
    void Clean() override;
    void UpdateLogic() override;

    // Called after a message is stored, on the logging thread.
    void SetOnMessage(std::function<void(const LogEventArgs&)> hook);

    int mMsgLimit = 300;
    LogLevel mCurrLevel = LogLevel::AllOfLog;

private:
    mutable std::mutex _mutex;
    std::function<void(const LogEventArgs&)> _onMessage;
    std::vector<LogEventArgs> mAllLogMsg;
    LogEventArgs mLastMsg;
};

}  // namespace Kiv
