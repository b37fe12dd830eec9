/*
 * Collects log messages from whichever thread logs into a bounded list and turns them into
 * filtered, coloured lines for the console. Message stores under the mutex and then calls the hook
 * outside it; UpdateLogic copies the list under the same mutex and builds the lines from the copy.
 * The buttons set the level filter and the console's search text, which later refreshes apply.
 */
#include "debug/DebugLog.h"

#include "debug/DebugDraw.h"
#include "debug/DebugLua.h"

namespace Kiv {

namespace {

// Yields at least one entry: an empty text gives one empty line, and "a\n" gives "a" followed by
// an empty line.
void SplitLines(const std::string& text, std::vector<std::string>& out) {
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

// The console's search text emptied and the console marked dirty.
void ClearConsoleSearch() {
    if (DebugDraw* console = DebugDraw::Ins()) console->SetSearchStr("");
}

}  // namespace

DebugLog::DebugLog() {
    mAllLogMsg.reserve(200);
    mLastMsg.Level = LogLevel::Log;
}

std::shared_ptr<DebugLog> DebugLog::Ins() {
    std::shared_ptr<DebugLog> page = PageSlot<DebugLog>::Ins();
    page->mModule = "日志统计";
    return page;
}

// The page must already be held by a shared_ptr here; otherwise the weak pointer is empty and the
// buttons do nothing.
void DebugLog::Init() {
    // Weak: a callback keeps the page alive while it runs, yet the buttons do not own it.
    std::weak_ptr<DebugLog> weak = std::static_pointer_cast<DebugLog>(weak_from_this().lock());
    auto level = [weak](LogLevel lv) {
        return [weak, lv](const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->mCurrLevel = lv;
            self->SetDirty(true);
            ClearConsoleSearch();
        };
    };
    RegisterButton("kBtn_AllLog", "所有", level(LogLevel::All));
    RegisterButton("kBtn_WarnLog", "警告", level(LogLevel::Warning));
    RegisterButton("kBtn_ErrorLog", "错误", level(LogLevel::AllOfError));
    RegisterButton("kBtn_ProtoLog", "Rpc", [weak](const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        DebugLua::Call("Debug_OpenProtoLog", true);
        // Must come before the search text is set, because this button's callback empties it.
        self->ClickButton("kBtn_AllLog");
        if (DebugDraw* console = DebugDraw::Ins()) console->SetSearchStr("rpc_");
    });
    RegisterButton("kBtn_StopLog", "停止", [weak](const std::string& key) {
        auto self = weak.lock();
        DebugDraw* console = DebugDraw::Ins();
        if (!self || !console) return;
        self->ChangeBtnName(key, console->ToggleLog() ? "开始" : "停止");
    });
}

// A Message call that has already copied the old hook may still run it after this returns, so its
// captures must live that long.
void DebugLog::SetOnMessage(std::function<void(const LogEventArgs&)> hook) {
    std::lock_guard<std::mutex> lock(_mutex);
    _onMessage = std::move(hook);
}

void DebugLog::Message(const LogEventArgs& args) {
    if (args.Message.find("String too long") != std::string::npos) return;
    std::function<void(const LogEventArgs&)> hook;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Only a direct repeat is dropped: A, A, B, A is kept as A, B, A.
        if (args.Level == mLastMsg.Level && args.Message == mLastMsg.Message &&
            args.StackTrace == mLastMsg.StackTrace)
            return;
        // With the limit at 300, a list of 301 loses its oldest 150 and stands at 152 once this
        // message is added.
        if (int(mAllLogMsg.size()) > mMsgLimit)
            mAllLogMsg.erase(mAllLogMsg.begin(), mAllLogMsg.begin() + mMsgLimit / 2);
        mAllLogMsg.push_back(args);
        mLastMsg = args;
        mIsDirty = true;
        hook = _onMessage;
    }
    // Called without the lock, since a hook that asks this page for its count would otherwise
    // deadlock.
    if (hook) hook(args);
}

int DebugLog::GetAllLogCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return int(mAllLogMsg.size());
}

void DebugLog::SetLogType(LogLevel lv) {
    mCurrLevel = lv;
    SetDirty(true);
}

void DebugLog::Clean() {
    std::lock_guard<std::mutex> lock(_mutex);
    // A warning or error filter removes just the entries whose level shares a bit with it;
    // otherwise the whole list goes.
    if (mCurrLevel == LogLevel::Warning || HasCommonBits(mCurrLevel, LogLevel::AllOfError)) {
        LogLevel filter = mCurrLevel;
        std::erase_if(mAllLogMsg,
                      [filter](const LogEventArgs& e) { return HasCommonBits(e.Level, filter); });
    } else {
        mAllLogMsg.clear();
    }
}

void DebugLog::UpdateLogic() {
    DebugBase::UpdateLogic();
    if (mCurrBtn.empty()) ClickButton("kBtn_AllLog");
    std::vector<LogEventArgs> messages;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        messages = mAllLogMsg;
    }
    for (const LogEventArgs& e : messages) {
        if (mCurrLevel == LogLevel::Warning) {
            if (e.Level != LogLevel::Warning) continue;
        } else if (mCurrLevel == LogLevel::AllOfError) {
            if (!HasCommonBits(e.Level, LogLevel::AllOfError)) continue;
        }
        // Only the message and stack are lower-cased, so mSearchStr must already be lower case to
        // match: "rpc_" finds "RPC_Login".
        if (!mSearchStr.empty() &&
            DebugBase::Lower(e.Message).find(mSearchStr) == std::string::npos &&
            DebugBase::Lower(e.StackTrace).find(mSearchStr) == std::string::npos)
            continue;
        const char* colour = "#FFFFFFFF";
        bool withStack = true;
        if (HasCommonBits(e.Level, LogLevel::AllOfError))
            colour = "#FF0000FF";
        else if (e.Level == LogLevel::Warning)
            colour = "#FFFF00FF";
        else
            withStack = false;
        SplitLines(std::string("<color=") + colour + ">【" + LogLevelName(e.Level) + "】</color>-" +
                       e.Message,
                   mLogList);
        if (withStack) SplitLines(e.StackTrace, mLogList);
        mLogList.push_back("");
    }
}

}  // namespace Kiv
