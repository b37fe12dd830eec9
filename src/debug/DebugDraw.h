#pragma once
// The in-game debug console for developers, drawn with the immediate-mode GUI over the whole
// screen: a bar of buttons with hotkeys, a Lua command line, a search field, a scrolling message
// view and the current page's button column. It exists only where a scene object carries it.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "debug/ButtonList.h"
#include "debug/ELogType.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/gui/GUIStyle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "util/Debugger.h"

namespace Kiv {

class DebugBase;

class DebugDraw : public Engine::Behaviour, public Engine::IDragHandler {
public:
    static constexpr const char* PrefKey_IsRecvLog = "IsReceiveLog";
    static constexpr const char* PrefKey_CharSize = "DebugCharSize";

    static void RegisterTypes();

    // The console, or null.
    static DebugDraw* Ins();
    // Name of the debug folder under the persistent data folder.
    static constexpr const char* mDebugDir = "a_DebugDraw/";

    // "{persistent data folder}/{mDebugDir}", created when missing.
    static std::string GetDebugDir();

    static bool IsShowLuaObjectCounter();
    static bool IsShowLuaPerfTime();
    static bool IsShowLuaDebugLog();

    void RegisterButton(const std::string& key, const std::string& displayName,
                        const std::string& hotkeyName,
                        std::function<void(const std::string&)> callback);
    void ClickButton(const std::string& key);
    void ChangeBtnName(const std::string& key, const std::string& name);
    std::string GetBtnName(const std::string& key) const;
    void Show();
    void SetDirty() { mIsDirty = true; }
    void SetSearchStr(const std::string& str);
    bool ToggleLog();
    void ReceivedLog(bool isRecv);
    bool IsReceivedLog() const;
    // Called by the log page for each stored message, on whichever thread logged: recorded here
    // and carried out in the next per-frame call.
    void HandleLog(const LogEventArgs& args);
    bool IsShowLog() const { return mIsShowLog; }
    bool IsSceneStop() const { return mIsSceneStop; }
    void SetCharSize(float size);

    // Nothing in the client calls these.
    void SetLuaFuncMsg(const std::string&, float, float, int) {}
    void CleanLuaObjMsg() {}
    // Lua GC, unloads the assets nothing references, then after 0.1 s collects the client heap
    // twice. Start it with StartCoroutine.
    Engine::Routine MyReleaseAsset();

    void OnDrag(Engine::PointerEventData& e) override;

    static inline float mBtnW = 0, mBtnH = 0;

    bool isShow = true;
    bool mIsShowLog = false;
    bool mIsAutoShowErr = true;
    bool mIsShowBg = true;
    bool mIsSceneStop = false;
    bool mIsSwallow = false;
    ELogType mCurrLogType = ELogType::DebugLog;
    std::shared_ptr<DebugBase> mCurrDebug;
    std::string mCurrBtn;
    std::string mSearchStr;
    std::string mCmdStr;
    bool mIsDirty = true;
    bool mIsPressMouse = false;
    struct PointerRecord {
        Engine::Vector2 position;
        Engine::Vector2 delta;
    } mPrePointerEventData;
    float mCurrX = 0, mCurrY = 0;
    float mMsgHeight = 0;
    Engine::Vector2 mScrollPos;
    float mMsgXOffset = 20;
    float mCharH = 17;
    std::vector<std::string> mAllStr;
    ButtonList mBtnDict;
    Engine::GUIStyle mNormalStyle;
    Engine::Color mBgColor = Engine::Color::black();
    std::shared_ptr<Engine::Texture2D> mBgTex;

    bool isStopLog() const { return _requests->stopLog; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // What HandleLog asked for, shared with the log page's hook (which may outlive the console
    // on a logging thread).
    struct LogRequests {
        std::atomic<bool> stopLog{false};
        std::mutex mutex;
        bool anyMessage = false;
        bool error = false;
    };

    static void Record(LogRequests& requests, const LogEventArgs& args);
    void AfterClickButton(const std::string& key);
    void RegisterButtons();
    void ApplyLogRequests();
    void Hotkeys();
    void UpdateMsgLogic();
    void DragScroll();
    void OnGUI();
    void ChoosePage(ELogType kind, std::shared_ptr<DebugBase> page, bool refresh);

    std::shared_ptr<LogRequests> _requests = std::make_shared<LogRequests>();
    int _drawer = 0;
    bool _pointerWasDown = false;
};

}  // namespace Kiv
