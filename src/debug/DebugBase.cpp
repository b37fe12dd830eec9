/*
 * Gives a page its buttons, its cached lines and its export. A click, from code or from the button
 * column, runs the callback and then AfterClickButton, which by default remembers the key for the
 * header line. Lines are rebuilt lazily: SetDirty or a new search text sets the flag, and the next
 * GetLogList calls the virtual UpdateLogic, whose base version starts the list over with the
 * header.
 */
#include "debug/DebugBase.h"

#include <ctime>
#include <filesystem>

#include "debug/DebugDraw.h"
#include "engine/assets/BundleReader.h"
#include "engine/core/Files.h"
#include "engine/gui/GUI.h"
#include "util/Debugger.h"

namespace Kiv {

DebugBase::DebugBase() {
    mLogList.reserve(500);
}

void DebugBase::RegisterButton(const std::string& key, const std::string& displayName,
                               std::function<void(const std::string&)> callback) {
    mBtnDict.Register({key, displayName, std::move(callback), ""});
}

void DebugBase::ClickButton(const std::string& key) {
    if (mBtnDict.Run(key)) AfterClickButton(key);
}

void DebugBase::ChangeBtnName(const std::string& key, const std::string& name) {
    mBtnDict.Rename(key, name);
}

std::string DebugBase::GetBtnName(const std::string& key) const {
    return mBtnDict.NameOf(key);
}

void DebugBase::SetSearchStr(const std::string& str) {
    mSearchStr = str;
    mIsDirty = true;
}

std::string DebugBase::GetDir() const {
    return DebugDraw::GetDebugDir();
}

const std::vector<std::string>& DebugBase::GetLogList() {
    if (IsDirty()) {
        // Cleared before the rebuild: a logging thread that sets the flag during UpdateLogic then
        // causes another rebuild instead of being overwritten.
        mIsDirty = false;
        UpdateLogic();
    }
    return mLogList;
}

void DebugBase::MyOnGUI(float, float y) {
    // The console's size of the moment: a page may be made before the console.
    const float w = DebugDraw::mBtnW, h = DebugDraw::mBtnH;
    // y is the console's command row; the search row and then the scroll view follow it. With y =
    // 72 and h = 36 the view starts at 144 and this column at 180.
    mCurrY = y + 3 * h;
    // Index loop: a click may add buttons.
    for (size_t i = 0; i < mBtnDict.size(); ++i) {
        // A copy, since a callback that registers buttons can move the list's elements.
        std::string key = mBtnDict[i].mKey;
        bool clicked = Engine::GUI::Button(Engine::Rect(0, mCurrY, w, h), mBtnDict[i].mName);
        mCurrY += h;
        if (!clicked) continue;
        mBtnDict.Run(key);
        if (DebugDraw* console = DebugDraw::Ins()) console->SetDirty();
        AfterClickButton(key);
    }
}

void DebugBase::UpdateLogic() {
    mLogList.clear();
    std::string label = mCurrBtn.empty() ? std::string() : GetBtnName(mCurrBtn);
    mLogList.push_back("<color=#00ff00ff>[" + LocalTime("%m/%d/%Y %H:%M:%S") + "]_" + mModule +
                       "_" + label + "</color>");
}

// Writes mLogList as last built, even when the page is dirty.
std::optional<std::string> DebugBase::Export() {
    std::string path = GetDir() + LocalTime("%Y%m%d_%H%M%S") + "_" + mModule + ".lua";
    std::string text;
    for (const std::string& line : mLogList) text += line + "\n";
    return WriteExport(path, text);
}

std::optional<std::string> DebugBase::WriteExport(const std::string& path,
                                                  const std::string& text) {
    std::string error;
    if (!Engine::WriteFileAtomic(std::filesystem::path(path), text, &error)) {
        Debugger::LogError("export failed: {0}: {1}", path, error);
        return std::nullopt;
    }
    return path;
}

std::string DebugBase::Lower(std::string_view s) {
    return Engine::BundleReader::Lower(s);
}

std::string DebugBase::LocalTime(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    // strftime returns 0 when the result does not fit in buf, which gives an empty string here.
    size_t n = std::strftime(buf, sizeof buf, format, &local);
    return std::string(buf, n);
}

}  // namespace Kiv
