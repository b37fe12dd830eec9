#pragma once
// Base of the debug console's pages: a column of page buttons, the page's lines (rebuilt only
// when the page is dirty) and the export of those lines to the debug folder.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/ButtonList.h"

namespace Kiv {

class DebugBase : public std::enable_shared_from_this<DebugBase> {
public:
    DebugBase();
    virtual ~DebugBase() = default;
    DebugBase(const DebugBase&) = delete;
    DebugBase& operator=(const DebugBase&) = delete;

    // A key already present logs an error and changes nothing.
    void RegisterButton(const std::string& key, const std::string& displayName,
                        std::function<void(const std::string&)> callback);
    // The callback with the key, then AfterClickButton; an unknown key does nothing.
    void ClickButton(const std::string& key);
    void ChangeBtnName(const std::string& key, const std::string& name);
    // Empty when the key is not registered.
    std::string GetBtnName(const std::string& key) const;
    void SetDirty(bool dirty) { mIsDirty = dirty; }
    void SetSearchStr(const std::string& str);
    // The console's debug folder.
    std::string GetDir() const;

    virtual bool IsDirty() const { return mIsDirty; }
    virtual void AfterClickButton(const std::string& key) { mCurrBtn = key; }
    // Called once the page is made (PageSlot::Ins): pages register their buttons here.
    virtual void Init() {}
    // Rebuilds the lines when dirty, then answers them.
    virtual const std::vector<std::string>& GetLogList();
    virtual void MyOnGUI(float x, float y);
    // Clears the lines and adds the header line.
    virtual void UpdateLogic();
    virtual void Clean() {}
    // Writes the lines to "{time}_{module}.lua" in the debug folder; the full path, or none when
    // the export failed (logged).
    virtual std::optional<std::string> Export();

    std::string mModule = "DebugBase";
    std::vector<std::string> mLogList;
    // Set by logging threads too.
    std::atomic<bool> mIsDirty{true};
    std::string mSearchStr;
    std::string mCurrBtn;
    float mCurrY = 0;
    ButtonList mBtnDict;

    // ASCII letters lower-cased (search texts compare this way).
    static std::string Lower(std::string_view s);

protected:
    // The local time in strftime's format.
    static std::string LocalTime(const char* format);
    // The path, or none when the file could not be written (logged).
    std::optional<std::string> WriteExport(const std::string& path, const std::string& text);
};

}  // namespace Kiv
