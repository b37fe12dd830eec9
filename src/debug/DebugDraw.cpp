/*
 * Runs the debug console: a button bar, a command row, a search row and the scrolling lines of the
 * chosen page. Log messages only leave flags in the shared LogRequests; Update collects them,
 * handles hotkeys, rebuilds the lines when dirty and applies drags, and OnGUI draws the result.
 * Bar clicks and hotkeys both go through ClickButton, whose callbacks choose pages, flip switches
 * or call Lua. Awake sets the sizes and hooks up the log before the console is used, and OnDestroy
 * unhooks the message sources before it drops the pages.
 */
#include "debug/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "debug/DebugAsset.h"
#include "debug/DebugBase.h"
#include "debug/DebugLog.h"
#include "debug/DebugLua.h"
#include "debug/DebugLuaObj.h"
#include "debug/DebugMemory.h"
#include "debug/DebugSDK.h"
#include "debug/DebugTracker.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/assets/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/gui/GUI.h"
#include "engine/input/Input.h"
#include "platform/SdkDebugMsg.h"
#include "resources/ResourceManager.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// Built on first use, so it does not depend on the order in which static objects of other files
// are constructed.
Engine::WeakRef<DebugDraw>& TheConsole() {
    static Engine::WeakRef<DebugDraw> ref;
    return ref;
}

bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

}  // namespace

void DebugDraw::RegisterTypes() {
    // The static's initializer runs once, so repeated calls register the type a single time.
    static const bool once = [] {
        Engine::TypeRegistry::Get().Register<DebugDraw, Engine::Behaviour>("Kiv.DebugDraw");
        return true;
    }();
    (void)once;
}

DebugDraw* DebugDraw::Ins() {
    return TheConsole().get();
}

std::string DebugDraw::GetDebugDir() {
    std::string dir = Engine::Application::persistentDataPath() + "/" + mDebugDir;
    std::error_code ec;
    // A failure goes into ec instead of throwing, and the path is returned all the same; the
    // caller notices when it uses the folder.
    std::filesystem::create_directories(std::filesystem::path(dir), ec);
    return dir;
}

bool DebugDraw::IsShowLuaObjectCounter() {
    DebugDraw* c = Ins();
    return c && c->mCurrLogType == ELogType::LuaObjCount;
}

bool DebugDraw::IsShowLuaPerfTime() {
    DebugDraw* c = Ins();
    return c && c->mCurrLogType == ELogType::LuaPerfTime;
}

bool DebugDraw::IsShowLuaDebugLog() {
    return IsShowLuaObjectCounter() || IsShowLuaPerfTime();
}

void DebugDraw::Awake() {
    TheConsole() = Engine::WeakRef<DebugDraw>(this);
    // A 1280 x 720 screen gives buttons of 128 x 36. The sizes are shared statics that the pages
    // read for their own button columns.
    mBtnW = float(Engine::Screen::width() / 10);
    mBtnH = float(Engine::Screen::height() / 20);
    mMsgXOffset = mBtnW;

    mBgColor = Engine::Color(0, 0, 0, 0.7f);
    mBgTex = std::make_shared<Engine::Texture2D>(2, 2);
    mBgTex->set_name("woshitietu");
    // Packs a channel to 0..255, rounded to nearest: the alpha of 0.7 becomes 179, so the black
    // pixel is 0x000000B3, with red in the top byte and alpha in the lowest.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    mBgTex->SetPixel(
        0, 0,
        byte(mBgColor.r) << 24 | byte(mBgColor.g) << 16 | byte(mBgColor.b) << 8 | byte(mBgColor.a));
    mBgTex->Apply();

    mNormalStyle.drawBackground = false;
    mNormalStyle.textColor = Engine::Color::white();
    // 0 stands for nothing stored. A stored size of 0 or less, which the "-" button can produce,
    // is also ignored, so the next start falls back to the default height.
    int stored = Engine::PlayerPrefs::GetInt(PrefKey_CharSize, 0);
    if (stored > 0) mCharH = float(stored);
    SetCharSize(mCharH);

    ReceivedLog(true);
    RegisterButtons();

    // The page is looked up for each message, so the sink itself holds no reference to it.
    SdkDebugMsg::SetSink([](const std::string& msg) { DebugSDK::Ins()->SetMsg(msg); });
}

void DebugDraw::RegisterButtons() {
    // Closing only hides the console: mCurrDebug stays, and Show comes back to the same page.
    RegisterButton("kBtn_Close", "关闭", "Esc", [this](const std::string&) {
        mIsShowLog = false;
        DebugLua::Call("Debug_OpenDebugBg", false);
        DebugLua::Call("Debug_OpenDebugTopBg", false);
    });
    RegisterButton("kBtn_ReciveLog", "是否接收Log", "",
                   [this](const std::string&) { ReceivedLog(!IsReceivedLog()); });
    // The line height sets the total height of the text, so both size buttons mark the console
    // dirty to have it computed again. There is no lower limit; OnGUI has its own branch for a
    // height of 0 or less.
    RegisterButton("kBtn_CharUp", "字体 ↑", "+", [this](const std::string&) {
        mCharH += 1;
        SetCharSize(mCharH);
        SetDirty();
    });
    RegisterButton("kBtn_CharDown", "字体 ↓", "-", [this](const std::string&) {
        mCharH -= 1;
        SetCharSize(mCharH);
        SetDirty();
    });
    RegisterButton("kBtn_ExecLua", "执行lua", "E", [](const std::string&) {
        if (!DebugLua::HasHost()) return;
        std::string path = GetDebugDir() + "debug.lua";
        std::error_code ec;
        if (std::filesystem::is_regular_file(std::filesystem::path(path), ec))
            DebugLua::Call("Debug_ExecLua", path);
        else
            Debugger::LogError("不存在文件：{0}\n请先建立此文件进行lua调试", path);
    });
    // The label names what the next click does: while errors open the console it offers to stop
    // that.
    RegisterButton("kBtn_AutoShowErr", "不弹窗", "", [this](const std::string& key) {
        mIsAutoShowErr = !mIsAutoShowErr;
        ChangeBtnName(key, mIsAutoShowErr ? "不弹窗" : "弹窗");
    });
    RegisterButton("kBtn_CleanLog", "清除", "Q", [this](const std::string&) {
        if (!mCurrDebug) return;
        mCurrDebug->Clean();
        SetDirty();
    });
    RegisterButton("kBtn_LuaGc", "Lua GC", "L", [](const std::string&) { Util::LuaGC(); });
    RegisterButton("kBtn_SceneStop", "场景暂停", "P", [this](const std::string& key) {
        mIsSceneStop = !mIsSceneStop;
        if (mIsSceneStop) {
            ChangeBtnName(key, "场景继续");
            DebugLua::Call("Debug_OpenDebugTips", std::string("场景在切换到空场景时会暂停"));
        } else {
            ChangeBtnName(key, "场景暂停");
        }
    });
    RegisterButton("kBtn_Swallow", "不穿透", "", [this](const std::string& key) {
        mIsSwallow = !mIsSwallow;
        ChangeBtnName(key, mIsSwallow ? "穿透" : "不穿透");
        DebugLua::Call("Debug_OpenDebugBg", mIsSwallow);
    });
    RegisterButton("kBtn_Export", "导出", "O", [this](const std::string&) {
        if (!DebugLua::HasHost() || !mCurrDebug) return;
        std::optional<std::string> path = mCurrDebug->Export();
        if (!path) return;  // logged; no success to report
        std::string text = "成功导出文件:" + *path;
        DebugLua::Call("Debug_OpenDebugTips", text);
        Debugger::Log(text);
    });
    RegisterButton("kBtn_ClientGc", "Client GC", "C", [](const std::string&) {
        Debugger::Log("Memory used before collection:       {0:N0}",
                      DebugMemory::ClientHeapInUse());
        DebugMemory::CollectClientHeap();
        Debugger::Log("Memory used after full collection:   {0:N0}",
                      DebugMemory::ClientHeapInUse());
    });
    RegisterButton("kBtn_DebugLog", "Log", "1", [this](const std::string&) {
        ChoosePage(ELogType::DebugLog, DebugLog::Ins(), true);
    });
    // The other pages need the Lua host, whose timer then keeps them fresh; the page is made
    // only once the host is there.
    auto timedPage = [this](ELogType kind, auto ins, bool refresh) {
        // ins is the page's accessor, not the page: registering the bar creates none of these
        // pages.
        return [this, kind, ins, refresh](const std::string&) {
            if (!DebugLua::HasHost()) return;
            DebugLua::Call("Debug_OpenDirtyTimer", true);
            ChoosePage(kind, ins(), refresh);
        };
    };
    RegisterButton("kBtn_LuaObj", "Lua对象", "2",
                   timedPage(ELogType::LuaObjCount, &DebugLuaObj::Ins, true));
    RegisterButton("kBtn_AssetCount", "资源统计", "4",
                   timedPage(ELogType::AssetCount, &DebugAsset::Ins, true));
    RegisterButton("kBtn_SceneObject", "Client对象", "5",
                   timedPage(ELogType::SceneObj, &DebugTracker::Ins, false));
    RegisterButton("kBtn_Sdktool", "SDK_Tool", "", timedPage(ELogType::Sdk, &DebugSDK::Ins, false));
    RegisterButton("kBtn_DumpAssets", "资源加载打印", "", [](const std::string&) {
        if (auto rm = ioo::resourceManager()) rm->DumpAsset();
    });
}

// Sets kind and page together, because Update and the IsShow queries judge by the kind while the
// lines come from the page. Without refresh, the old lines and search text stay until something
// else marks the console dirty.
void DebugDraw::ChoosePage(ELogType kind, std::shared_ptr<DebugBase> page, bool refresh) {
    mCurrLogType = kind;
    mCurrDebug = std::move(page);
    if (!refresh) return;
    SetDirty();
    // Clearing after SetDirty is early enough, as the rebuild waits for UpdateMsgLogic.
    mSearchStr.clear();
}

void DebugDraw::OnEnable() {
    _drawer = Engine::GUI::AddDrawer(this, [this] { OnGUI(); });
}

void DebugDraw::OnDisable() {
    Engine::GUI::RemoveDrawer(_drawer);
    _drawer = 0;
    if (auto log = DebugLog::Peek()) log->useLog = false;
}

void DebugDraw::OnDestroy() {
    // Peek, not Ins: tearing down must not create a log page. The page leaves the Debugger's sinks
    // and loses its callback before it is dropped below.
    if (auto log = DebugLog::Peek()) {
        Debugger::RemoveDebugger(log);
        log->SetOnMessage(nullptr);
    }
    // Must come before DebugSDK is dropped: the sink calls DebugSDK::Ins, so a late message could
    // make the page again.
    SdkDebugMsg::SetSink(nullptr);
    DebugLog::CleanAndDrop();
    DebugLuaObj::CleanAndDrop();
    DebugAsset::CleanAndDrop();
    DebugTracker::CleanAndDrop();
    DebugSDK::CleanAndDrop();
    mCurrDebug.reset();
    // A different console that has published itself in the meantime keeps its place.
    if (TheConsole().get() == this || !TheConsole().get()) TheConsole() = nullptr;
}

// hotkeyName is only text for the label; the keys that work are those in the table in Hotkeys.
void DebugDraw::RegisterButton(const std::string& key, const std::string& displayName,
                               const std::string& hotkeyName,
                               std::function<void(const std::string&)> callback) {
    mBtnDict.Register({key, displayName, std::move(callback), hotkeyName});
}

void DebugDraw::ClickButton(const std::string& key) {
    if (mBtnDict.Run(key)) AfterClickButton(key);
}

// Action buttons return early, so the mark on the current button stays where it was: exporting
// from the Lua object page leaves that page marked. Of the rest, the three listed pages keep the
// refresh timer that their callback has just started, while the others, such as the log page and
// Close, stop it.
void DebugDraw::AfterClickButton(const std::string& key) {
    if (IsOneOf(key, {"kBtn_Export", "kBtn_LuaGc", "kBtn_CleanLog", "kBtn_Swallow", "kBtn_CharUp",
                      "kBtn_CharDown", "kBtn_ClientGc", "kBtn_SceneStop", "kBtn_ExecLua",
                      "kBtn_AutoShowErr"}))
        return;
    if (!IsOneOf(key, {"kBtn_AssetCount", "kBtn_LuaObj", "kBtn_SceneObject"}))
        DebugLua::Call("Debug_OpenDirtyTimer", false);
    mCurrBtn = key;
}

void DebugDraw::ChangeBtnName(const std::string& key, const std::string& name) {
    mBtnDict.Rename(key, name);
}

std::string DebugDraw::GetBtnName(const std::string& key) const {
    return mBtnDict.NameOf(key);
}

void DebugDraw::Show() {
    mIsShowLog = true;
    DebugLua::Call("Debug_OpenDebugBg", mIsSwallow);
    DebugLua::Call("Debug_OpenDebugTopBg", true);
    // Before the timer check: the click sets the kind to DebugLog, so a first showing starts no
    // timer.
    if (!mCurrDebug) ClickButton("kBtn_DebugLog");
    // Closing stopped the timer, so a page that depends on it needs it started again.
    if (mCurrLogType != ELogType::DebugLog) DebugLua::Call("Debug_OpenDirtyTimer", true);
}

void DebugDraw::SetSearchStr(const std::string& str) {
    mSearchStr = str;
    SetDirty();
}

// Returns the new state: true when logging is now stopped.
bool DebugDraw::ToggleLog() {
    bool stop = !_requests->stopLog;
    _requests->stopLog = stop;
    DebugLog::Ins()->useLog = !stop;
    return stop;
}

void DebugDraw::ReceivedLog(bool isRecv) {
    auto log = DebugLog::Ins();
    if (isRecv) {
        Engine::PlayerPrefs::SetInt(PrefKey_IsRecvLog, 1);
        auto sinks = Debugger::debuggers();
        // Switching off leaves the page among the sinks, so switching on again must not add it a
        // second time.
        if (std::find(sinks.begin(), sinks.end(), log) == sinks.end()) {
            Debugger::AddDebugger(log);
            std::shared_ptr<LogRequests> requests = _requests;
            // Captures the shared requests rather than this: a message still being handled while
            // the console is destroyed writes to memory that the callback keeps alive.
            log->SetOnMessage([requests](const LogEventArgs& args) { Record(*requests, args); });
        }
        log->useLog = true;
    } else {
        Engine::PlayerPrefs::SetInt(PrefKey_IsRecvLog, 0);
        log->useLog = false;
    }
}

bool DebugDraw::IsReceivedLog() const {
    return Engine::PlayerPrefs::GetInt(PrefKey_IsRecvLog, 0) == 1;
}

void DebugDraw::HandleLog(const LogEventArgs& args) {
    Record(*_requests, args);
}

// Runs on whichever thread logs, so it touches nothing but the requests and leaves pages and GUI
// to Update. The error flag sticks: an error followed by plain messages in the same frame still
// opens the console.
void DebugDraw::Record(LogRequests& requests, const LogEventArgs& args) {
    if (requests.stopLog) return;
    std::lock_guard<std::mutex> lock(requests.mutex);
    requests.anyMessage = true;
    if (HasCommonBits(args.Level, LogLevel::AllOfError)) requests.error = true;
}

// Takes and clears the flags under the lock, then acts after releasing it. The actions can log,
// which leads back to Record, and locking the same std::mutex again on this thread would deadlock.
void DebugDraw::ApplyLogRequests() {
    bool any, error;
    {
        std::lock_guard<std::mutex> lock(_requests->mutex);
        any = _requests->anyMessage;
        error = _requests->error;
        _requests->anyMessage = _requests->error = false;
    }
    // The flags are already cleared, so messages noted just before a stop are dropped, not kept
    // for later.
    if (!any || _requests->stopLog) return;
    if (error && mIsAutoShowErr && isShow) {
        mIsShowLog = true;
        ClickButton("kBtn_DebugLog");
        DebugLog::Ins()->ShowError();
    }
    if (mCurrLogType == ELogType::DebugLog) SetDirty();
}

// Lua is collected before the unload, so that assets held only by dead Lua objects can count as
// unused. The client heap follows after a wait of 0.1 s.
Engine::Routine DebugDraw::MyReleaseAsset() {
    ClickButton("kBtn_LuaGc");
    Engine::Resources::UnloadUnusedAssets();
    co_await Engine::WaitForSeconds{0.1f};
    DebugMemory::CollectClientHeap();
    DebugMemory::CollectClientHeap();
}

void DebugDraw::SetCharSize(float size) {
    int px = int(size);
    mNormalStyle.fontSize = px;
    Engine::PlayerPrefs::SetInt(PrefKey_CharSize, px);
}

void DebugDraw::OnDrag(Engine::PointerEventData& e) {
    mScrollPos.y += e.delta.y;
}

// Log requests and hotkeys come first, so a page they choose gets its lines in the same frame. The
// pointer state is stored last because DragScroll compares it with the current one; it is stored
// while hidden too, so a press begun before the console opened does not count as a new one.
void DebugDraw::Update() {
    ApplyLogRequests();
    Hotkeys();
    if (mIsShowLog) {
        UpdateMsgLogic();
        DragScroll();
    }
    _pointerWasDown = Engine::Input::GetMouseButton(0) || Engine::Input::touchCount() > 0;
}

void DebugDraw::Hotkeys() {
    using Engine::Input;
    using Engine::KeyCode;
    if (!Engine::Application::isMobilePlatform() && Input::GetKeyDown(KeyCode::Escape)) {
        if (mIsShowLog)
            ClickButton("kBtn_Close");
        else
            Show();
    }
    if (!mIsShowLog) return;
    static const std::pair<KeyCode, const char*> kKeys[] = {
        {KeyCode::Alpha1, "kBtn_DebugLog"},   {KeyCode::Alpha2, "kBtn_LuaObj"},
        {KeyCode::Alpha4, "kBtn_AssetCount"}, {KeyCode::Alpha5, "kBtn_SceneObject"},
        {KeyCode::Equals, "kBtn_CharUp"},     {KeyCode::Minus, "kBtn_CharDown"},
        {KeyCode::E, "kBtn_ExecLua"},         {KeyCode::C, "kBtn_ClientGc"},
        {KeyCode::L, "kBtn_LuaGc"},           {KeyCode::O, "kBtn_Export"},
        {KeyCode::P, "kBtn_SceneStop"},       {KeyCode::Q, "kBtn_CleanLog"},
    };
    // At most one button per frame: when several keys go down together, the first in the table
    // wins.
    for (const auto& [key, button] : kKeys) {
        if (Input::GetKeyDown(key)) {
            ClickButton(button);
            break;
        }
    }
    // Held keys scroll 20 units per frame, so 600 per second at 30 frames per second. Up wins over
    // Down, and Left over Right.
    if (Input::GetKey(KeyCode::UpArrow))
        mScrollPos.y -= 20;
    else if (Input::GetKey(KeyCode::DownArrow))
        mScrollPos.y += 20;
    if (Input::GetKey(KeyCode::LeftArrow))
        mScrollPos.x -= 20;
    else if (Input::GetKey(KeyCode::RightArrow))
        mScrollPos.x += 20;
}

void DebugDraw::UpdateMsgLogic() {
    if (!mIsDirty || !mCurrDebug) return;
    // Cleared first: a page button that the rebuild clicks (a page's first showing) marks the
    // console again, and that refresh must not be lost.
    mIsDirty = false;
    // Hands the console's dirty state and search text to the page, so that GetLogList rebuilds
    // with them instead of answering its cached lines.
    mCurrDebug->mIsDirty = true;
    mCurrDebug->mSearchStr = mSearchStr;
    mAllStr = mCurrDebug->GetLogList();
    // Five spare lines below the text: 100 lines at height 16 give 16 * 105 = 1680.
    mMsgHeight = mCharH * float(mAllStr.size() + 5);
    // The log page jumps to its end, using the view height of the last OnGUI. With a screen height
    // of 720, mCurrY = 72 and mBtnH = 36 the view is 576 high, so 1680 scrolls to 1104. Short text
    // gives a negative offset, which OnGUI clamps when it picks the lines.
    if (mCurrLogType == ELogType::DebugLog)
        mScrollPos.y = mMsgHeight - (float(Engine::Screen::height()) - (mCurrY + 2 * mBtnH));
}

// Scrolls by the pointer's movement between frames while a press that began with the console open
// is held. A previous position of zero means there is none yet, so the first frame of a press only
// records where it is: pressing at y = 300 and moving to 310 scrolls by 10 in the second frame.
// The first touch takes precedence over the mouse.
void DebugDraw::DragScroll() {
    using Engine::Input;
    bool down = Input::GetMouseButton(0) || Input::touchCount() > 0;
    Engine::Vector3 mouse = Input::mousePosition();
    Engine::Vector2 pos =
        Input::touchCount() > 0 ? Input::GetTouch(0).position : Engine::Vector2(mouse.x, mouse.y);
    if (down && !_pointerWasDown) mIsPressMouse = true;
    if (!down && _pointerWasDown) {
        mIsPressMouse = false;
        mPrePointerEventData.position = Engine::Vector2::zero();
    }
    if (!down || !mIsPressMouse) return;
    bool measured = false;
    if (mPrePointerEventData.position.x != 0 || mPrePointerEventData.position.y != 0) {
        mPrePointerEventData.delta = pos - mPrePointerEventData.position;
        measured = true;
    }
    mPrePointerEventData.position = pos;
    if (measured && mPrePointerEventData.delta.sqrMagnitude() > 0)
        mScrollPos.y += mPrePointerEventData.delta.y;
}

void DebugDraw::OnGUI() {
    using Engine::GUI;
    using Engine::Rect;
    const float sw = float(Engine::Screen::width());
    const float sh = float(Engine::Screen::height());
    mCurrX = 0;
    mCurrY = 0;
    if (isShow && mIsShowLog) {
        if (mIsShowBg) GUI::DrawTexture(Rect(0, 0, sw, sh), mBgTex.get(), mBgColor);

        for (size_t i = 0; i < mBtnDict.size(); ++i) {
            // With width 1280 and buttons of 128, ten fit in a row; the eleventh would end at 1408
            // and starts the next row.
            if (mCurrX + mBtnW > sw) {
                mCurrX = 0;
                mCurrY += mBtnH;
            }
            const CBtn& b = mBtnDict[i];
            std::string label = (b.mKey == mCurrBtn ? "*" : "") + b.mName + "|" + b.mHotkeyName;
            // A copy, because b refers into the button list and a callback that registers buttons
            // can move its elements.
            std::string key = b.mKey;
            if (GUI::Button(Rect(mCurrX, mCurrY, mBtnW, mBtnH), label)) ClickButton(key);
            mCurrX += mBtnW;
        }

        if (GUI::Button(Rect(0, mCurrY + mBtnH, mBtnW, mBtnH), "执行命令 :")) {
            // Lua gets the text exactly as typed, as an argument.
            DebugLua::ExecuteCommand(mCmdStr);
        }
        mCmdStr = GUI::TextField(Rect(mBtnW, mCurrY + mBtnH, 2 * mBtnW, mBtnH), mCmdStr);
        mCurrY += mBtnH;

        // The button call stands first in the condition so that it is drawn in every pass, even
        // with nothing to clear.
        if (GUI::Button(Rect(0, mCurrY + mBtnH, mBtnW, mBtnH), "关键字 :") && !mSearchStr.empty()) {
            mSearchStr.clear();
            SetDirty();
        }
        std::string typed =
            GUI::TextField(Rect(mBtnW, mCurrY + mBtnH, 2 * mBtnW, mBtnH), mSearchStr);
        if (typed.size() != mSearchStr.size()) {
            mSearchStr = DebugBase::Lower(typed);
            SetDirty();
        }

        const float y0 = mCurrY + 2 * mBtnH;
        const float viewH = sh - y0;
        mScrollPos = GUI::BeginScrollView(Rect(0, y0, sw, viewH), mScrollPos,
                                          Rect(0, 0, 2 * sw, mMsgHeight));
        const float top = std::max(0.0f, mScrollPos.y);
        const float bottom = std::min(mScrollPos.y + viewH, mMsgHeight);
        // Line i lies at mCharH * i: only the lines in [top, bottom] cost anything.
        size_t first = 0, end = 0;
        if (mCharH > 0) {
            // top is at least 0, so past this check neither value is negative and both casts to
            // size_t are defined.
            if (bottom >= top) {
                first = size_t(std::ceil(top / mCharH));
                end = std::min(mAllStr.size(), size_t(std::floor(bottom / mCharH)) + 1);
                // The divisions may round across a line edge.
                if (first < end && mCharH * float(first) < top) ++first;
                if (end > first && mCharH * float(end - 1) > bottom) --end;
            }
        } else if (top <= 0 && bottom >= 0) {
            // No line height: every line (or, shrunk below 0, only the first) sits at 0.
            end = mCharH == 0 ? mAllStr.size() : std::min<size_t>(1, mAllStr.size());
        }
        for (size_t i = first; i < end; ++i)
            GUI::Label(Rect(mMsgXOffset, mCharH * float(i), mMsgXOffset + 2 * sw, mCharH),
                       mAllStr[i], mNormalStyle);
        GUI::EndScrollView();

        if (GUI::Button(Rect(sw - mBtnW - 15, sh - mBtnH - 15, mBtnW, mBtnH), "ToTop"))
            mScrollPos.y = 0;

        // mCurrY is the command row at this point, and the page places its button column relative
        // to it.
        if (mCurrDebug) mCurrDebug->MyOnGUI(mCurrX, mCurrY);
    } else if (isShow) {
        // The way in on mobile platforms, where Hotkeys ignores Escape.
        if (GUI::Button(Rect(0, 0, mBtnW, mBtnH), "Show|Esc")) Show();
    }
    // Outside the checks above, so the status line also shows while the console is closed.
    if (auto asset = DebugAsset::Peek()) asset->MyOnGUIExt();
}

}  // namespace Kiv
