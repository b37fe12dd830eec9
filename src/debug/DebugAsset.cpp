/*
 * Shows a status line that one page button switches on and off. The button flips a flag and its
 * own label; the console's GUI pass calls MyOnGUIExt, which returns at once while the flag is off
 * and otherwise draws a cached text. StatusText gathers the figures anew on each call, so the
 * cache keeps that work out of most passes.
 */
#include "debug/DebugAsset.h"

#include "debug/DebugMemory.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/gui/GUI.h"
#include "frame/Const.h"
#include "util/Format.h"
#include "util/Util.h"
#include "world/HerdAnimationMgr.h"

namespace Kiv {

namespace {

const char* Bool(bool b) {
    return b ? "True" : "False";
}

}  // namespace

DebugAsset::DebugAsset() {
    mModule = "资源统计";
    _versionGUIStyle.drawBackground = false;
    _versionGUIStyle.textColor = Engine::Color::red();
    _versionGUIStyle.fontSize = 15;
}

void DebugAsset::Init() {
    RegisterButton("kBtn_Fps", "显示fps", [this](const std::string& key) {
        mIsShowFps = !mIsShowFps;
        ChangeBtnName(key, mIsShowFps ? "隐藏fps" : "显示fps");
    });
}

void DebugAsset::UpdateLogic() {
    DebugBase::UpdateLogic();
    // mCurrBtn is empty only until the first click, so the first rebuild switches the line on; the
    // click fills mCurrBtn, and later rebuilds leave the user's choice alone.
    if (mCurrBtn.empty()) ClickButton("kBtn_Fps");
}

void DebugAsset::MyOnGUIExt() {
    if (!mIsShowFps) return;
    float now = float(Engine::Time::time());
    // Text made at 1.0 s is still drawn at 1.2 s and remade at 1.5 s.
    if (now - _lastRecordTime >= 0.3f) {
        mFpsMsg = StatusText();
        _lastRecordTime = now;
    }
    Engine::GUI::Label(Engine::Rect(0, 0, 100, 15), mFpsMsg, _versionGUIStyle);
}

std::string DebugAsset::StatusText() {
    constexpr int64_t kMB = 1048576;
    // Looked up, not made: the status line must not create the manager.
    auto herd = Engine::FindObjectOfType<HerdAnimationMgr>();
    return Format(
        "版本 : {0}; fps : {1}; Debug : {2}; Total Mem : {3}; Client: {4}; ClientHeap : {5}; "
        "Ping : {6}ms; DeviceVersion :{7}; instancing :{8}",
        Util::version, Util::fpsValue(), Bool(Const::DebugMode), DebugMemory::ProcessUsed() / kMB,
        DebugMemory::ClientHeapInUse() / kMB, DebugMemory::ClientHeapReserved() / kMB,
        Util::pingValue, Engine::SystemInfo::graphicsDeviceVersion(),
        Bool(herd && herd->useInstancing));
}

}  // namespace Kiv
