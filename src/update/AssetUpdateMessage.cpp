/*
 * Drives the update screen by polling the shared UpdateInfo, which the updater fills. BeginUpdate
 * opens the gate isUpdating; from then on Update sends an error straight to OnError and otherwise
 * lets Tick translate the current state into tips, the bar or the story page. Opening a dialog
 * closes the gate, and the player's answer opens it again, often together with a resumed or
 * restarted updater coroutine. The Ended state leads to EndUpdate, which sets isDone. Callbacks
 * that can outlast the screen hold weak references to it.
 */
#include "update/AssetUpdateMessage.h"

#include <mutex>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "platform/AnalyticsManager.h"
#include "platform/PlatformDialog.h"
#include "update/AssetRepair.h"
#include "update/AssetUpdater.h"
#include "update/UpdateStory.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

using State = UpdateInfo::UpdateState;

namespace {

void LogEvent(const std::string& id) {
    AnalyticsManager::Instance().LogEvent("preload", id);
}

std::string SizeText(double bytes) {
    return Util::GetShowUnitByBytes(float(bytes), std::nullopt);
}

// Tests the function before calling it, since calling an empty std::function throws; this is what
// makes the View members optional.
template <class F>
void Call(const F& f, auto&&... args) {
    if (f) f(std::forward<decltype(args)>(args)...);
}

}  // namespace

void AssetUpdateMessage::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using M = AssetUpdateMessage;
        Engine::TypeRegistry::Get()
            .Register<M, Engine::Behaviour>("Kiv.AssetUpdateMessage")
            .Field("maskPath", &M::maskPath)
            .Field("storyPath", &M::storyPath)
            .Field("isDone", &M::isDone)
            .Message("BeginUpdate", &M::BeginUpdate);
        // Its neighbour on the progress-bar holder.
        Engine::TypeRegistry::Get()
            .Register<AssetRepairMessage, Engine::Behaviour>("Kiv.AssetRepairMessage")
            .Field("isDone", &AssetRepairMessage::isDone);
    });
    // This sits outside the once block, so it runs on each call of RegisterType.
    UpdateStory::RegisterType();
}

std::string AssetUpdateMessage::T(const std::string& text) const {
    return view.translate ? view.translate(text) : text;
}

void AssetUpdateMessage::Start() {
    // The bare key holds 1 once the last milestone has been logged; ShowDownloadMessage then skips
    // the milestone check in later sessions.
    isStartUpdateFinish = Engine::PlayerPrefs::GetInt(kStartUpdateSaveKey, 0) == 1;
}

void AssetUpdateMessage::BeginUpdate() {
    Debugger::Log("=====================BeginUpdate");
    isDone = false;
    // Released before the updater starts and before the next Update, so both work with the
    // progress obtained after this point.
    UpdateInfo::Release();
    LogEvent("3_开始更新");
    isUpdating = true;
    // The download can take long without a touch, and a sleeping device could interrupt it.
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    // The updater hosts its own run, so the run never outlives the object it works on.
    AssetUpdater::Instance()->BeginInvoke(Util::GetRemoteRootUrl());
}

void AssetUpdateMessage::SetProcessTip(const std::string& code) {
    Call(view.setProcessTip, code);
}

void AssetUpdateMessage::ShowDelayTip(const std::string& text) {
    // The bar and the delay tip exclude each other. Clearing the flag matters as much as hiding
    // the bar: ShowBar does nothing while it is set.
    if (isMessageShow) {
        Call(view.barShow, false);
        isMessageShow = false;
    }
    Call(view.showDelayTip, T(text));
}

void AssetUpdateMessage::HideDelayTips() {
    Call(view.hideDelayTip);
}

void AssetUpdateMessage::Update() {
    if (!isUpdating) return;
    UpdateInfo& info = UpdateInfo::Instance();
    // Errors are tested ahead of the tick interval, so a dialog does not wait for the next tick.
    if (info.error != UpdateError::None) {
        OnError(info);
        return;
    }
    // Added on frames without a tick too, because ShowDownloadMessage turns what has gathered
    // since the last tick into a speed.
    speed.Add(info.downloadSpeed);
    const float now = Engine::Time::time();
    // A lastTime of 0 means no tick has run yet, so the first goes through at once. With a
    // half-second interval and a tick at 10.0, a frame at 10.3 returns here and one at 10.5 goes
    // on.
    if (lastTime != 0 && now - lastTime < SpeedMeter::kTickSeconds) return;
    Tick(info);
}

void AssetUpdateMessage::Tick(UpdateInfo& info) {
    const float now = Engine::Time::time();
    switch (info.state) {
        case State::Runnable:
            SetProcessTip("020_1");
            Call(view.barProcess, 0.0f);
            break;
        case State::CheckAssetVersion:
            SetProcessTip("020_2");
            ShowDelayTip("正在检查版本信息...");
            break;
        case State::UpdateAssetList:
            SetProcessTip("020_3");
            ShowDelayTip("正在加载资源列表...");
            break;
        case State::LoadRemoteABList:
            SetProcessTip("020_4");
            Debugger::Log("正在加载assetbundle列表...");
            ShowDelayTip("正在加载资源列表...");
            break;
        case State::UpdateManifest:
            SetProcessTip("020_5");
            Debugger::Log("正在更新Manifest文件...");
            ShowDelayTip("正在加载资源列表...");
            break;
        case State::CalculateInfo:
            SetProcessTip("020_6");
            HideDelayTips();
            break;
        case State::Unziping:
            SetProcessTip("020_7");
            HideDelayTips();
            // While unzipping and checking, the totals are shown as plain counts; in the download
            // states the same fields are shown as byte sizes. A total of 0 means there is nothing
            // to show yet.
            if (info.totalSize >= 1) ShowCountMessage(info, false);
            break;
        case State::CheckAssets:
            SetProcessTip("020_8");
            HideDelayTips();
            if (info.totalSize >= 1) ShowCountMessage(info, true);
            break;
        case State::NeedZipUpdate:
        case State::Updating:
            // Runs before the mobile data question, so the story can already be opening while that
            // dialog is up.
            CheckStory(info);
            SetProcessTip("020_9");
            HideDelayTips();
            if (CheckMobileData(info)) return;  // the next tick comes with the answer
            if (info.numBundle >= 1) ShowDownloadMessage(info, now);
            break;
        case State::WriteAssetVersion:
            SetProcessTip("020_10");
            Call(view.barRatio, T("更新完成"));
            Call(view.barProcess, 1.0f);
            break;
        case State::NeedAppUpdate:
            SetProcessTip("020_12");
            HideDelayTips();
            // The dialog's action does not set this again, so ticking stops and isDone stays
            // false: the start-up is held at this point.
            isUpdating = false;
            Dialog("发现新版本", "好消息，岚峰纪元又有新版本上架啦，马上去更新吧。", "马上更新",
                   [] { Util::LaunchAppDetail(); });
            break;
        case State::ShowEnterGame:
            SetProcessTip("020_13");
            HideDelayTips();
            Call(view.barShow, false);
            isMessageShow = false;
            // Only a page on screen can show the enter button; a page still behind the mask
            // (or never revealed) would leave the player without one.
            if (auto* page = scrollTran.get();
                page && page->activeInHierarchy() && UpdateStory::Instance()) {
                UpdateStory::Instance()->ShowEnterGame();
                // WaitForEnterGame has no case of its own and falls to the default, so the screen
                // idles until the state is changed from outside this switch.
                info.state = State::WaitForEnterGame;
            } else if (AssetUpdater::HasInstance()) {
                AssetUpdater::Instance()->SetEnded();
            } else {
                info.state = State::Ended;  // nothing left to close
            }
            break;
        case State::Ended:
            SetProcessTip("020_11");
            // EndUpdate clears isUpdating, which keeps this case from running, and logging its
            // event, a second time.
            EndUpdate();
            break;
        default:
            break;
    }
    // Reached by the cases that break. The return for the mobile data question skips it, and that
    // dialog's answer sets lastTime itself.
    lastTime = now;
}

// ---- errors ----------------------------------------------------------------------------

void AssetUpdateMessage::Dialog(const std::string& title, const std::string& message,
                                const std::string& button, std::function<void()> action) {
    // Title and button are translated here but the message is not: callers look it up first,
    // because a pattern such as "...{0}..." has to be found before its values are filled in.
    PlatformDialog::SetButtonLabel(T(button));
    PlatformDialog::Show(T(title), message, PlatformDialog::Type::SubmitOnly, std::move(action));
}

void AssetUpdateMessage::Continue(bool restart) {
    if (Util::NetAvailable() && AssetUpdater::HasInstance()) {
        // The pause is lifted before the coroutine starts, so the resumed run does not begin held.
        // The coroutine is started on the updater, not on this screen, so it does not depend on
        // this object. The error is not cleared here: if it is still set at the next Update, the
        // dialog opens again.
        UpdateInfo::Instance().isPause = false;
        AssetUpdater* updater = AssetUpdater::Instance();
        updater->StartCoroutine(restart ? updater->RestartUpdateAssets() : updater->Reinvoke());
    }
    // Without network the error is still there, so the dialog comes back next frame.
    isUpdating = true;
}

void AssetUpdateMessage::OnError(UpdateInfo& info) {
    // Closes the gate first; otherwise Update would open another dialog on each frame until the
    // player answers.
    isUpdating = false;
    Engine::WeakRef<AssetUpdateMessage> self(this);
    // Builds a button action with the restart choice fixed in it. The weak reference is resolved
    // when the button is pressed, so an answer after the screen is gone does nothing.
    auto retry = [self](bool restart) {
        return [self, restart] {
            if (AssetUpdateMessage* s = self.get()) s->Continue(restart);
        };
    };
    auto quit = [] { Engine::Application::Quit(); };
    const std::string& name = info.errorName;
    // These three errors have dialogs of their own and return. Everything else goes on to the
    // retry table below.
    switch (info.error) {
        case UpdateError::FileNotFound: {
            SetProcessTip("020_15");
            const std::string message = T("获取文件失败，请退出游戏后，手动重启游戏。");
            Debugger::LogError("{0}, {1}", message, name);
            Dialog("提示", message, "退出游戏", quit);
            return;
        }
        case UpdateError::UnknownError:
            SetProcessTip("020_20");
            ShowNetworkDialog();
            return;
        case UpdateError::DiskNotEnough:
            SetProcessTip("020_19");
            Dialog("提示",
                   Format(T("更新应用所需空间{0}，您的手机存储空间不足，请清理空间后再次尝试。"),
                          SizeText(double(info.totalSize))),
                   "好的", quit);
            return;
        default:
            break;
    }
    // The rest: a "retry" dialog that goes on at the failed step or starts over.
    struct Retry {
        UpdateError error;
        const char* code;
        const char* message;
        bool named, restart;
    };
    static constexpr const char* kFetch = "获取文件失败，请检查您的网络后再次尝试。（{0}）";
    static constexpr const char* kTimeout = "网络连接超时，请检查您的网络连接后再次尝试。";
    // For example, Timeout shows "020_16" with a text without a name and goes on through Reinvoke,
    // while Md5Error shows "020_14" with the file's name and starts over.
    static constexpr Retry kRetries[] = {
        {UpdateError::Md5Error, "020_14", kFetch, true, true},
        {UpdateError::Timeout, "020_16", kTimeout, false, false},
        {UpdateError::CustomTimeout, "020_17", kTimeout, false, false},
        {UpdateError::ConnectFailure, "020_18", kFetch, true, false},
        {UpdateError::KeepAliveFailure, "020_18", kFetch, true, false},
    };
    // No step reports any other code; were one to, waiting on it would hang the start-up, so
    // it starts the update over like a bad file.
    static constexpr Retry kOther = {UpdateError::None, nullptr, kFetch, true, true};
    // The pointer starts at the fallback and moves if a row matches, so comparing it with &kOther
    // later tells whether the error was a known one.
    const Retry* r = &kOther;
    for (const Retry& e : kRetries)
        if (e.error == info.error) r = &e;
    if (info.error == UpdateError::Md5Error) Debugger::Log("md5校验失败，文件：{0}", name);
    if (r == &kOther)
        Debugger::LogError("AssetUpdateMessage: {0} {1}", UpdateErrorName(info.error), name);
    if (r->code) SetProcessTip(r->code);
    Dialog("提示", r->named ? Format(T(r->message), name) : T(r->message), "重试",
           retry(r->restart));
}

void AssetUpdateMessage::ShowNetworkDialog() {
    HideDelayTips();
    Engine::WeakRef<AssetUpdateMessage> self(this);
    std::function<void()> action;
    // The network is tested when the dialog opens and again when the button is pressed, as it may
    // change in between. If it was up and still is, the update starts over. If it has dropped,
    // only the polling resumes, and an error that is still set leads back here. If it was down at
    // first, the button just resumes polling, so the next pass can take the connected branch.
    if (Util::NetAvailable()) {
        UpdateInfo::Instance().isPause = true;
        action = [self] {
            AssetUpdateMessage* s = self.get();
            if (!s) return;
            if (Util::NetAvailable()) {
                s->Continue(true);
            } else {
                s->isUpdating = true;
            }
        };
    } else {
        action = [self] {
            if (AssetUpdateMessage* s = self.get()) s->isUpdating = true;
        };
    }
    Dialog("连接错误", T("无法连接服务器，请检查您的网络连接后再次尝试"), "重试",
           std::move(action));
}

// ---- mobile data and progress -----------------------------------------------------------

bool AssetUpdateMessage::CheckMobileData(UpdateInfo& info) {
    // Being offline is not a mobile data question, so it returns false as well. The consent in
    // use4G is kept for the life of this component, so a yes is not asked for again.
    if (!Util::NetAvailable() || Util::IsWifi() || use4G) return false;
    isUpdating = false;
    // Holds the updater as well as the screen, so that no data is meant to be spent before the
    // answer.
    info.isPause = true;
    Engine::WeakRef<AssetUpdateMessage> self(this);
    // Names what is still to come, not the whole update: of 300 MB with 120 MB done, the player is
    // asked about 180 MB.
    Dialog("发现新内容",
           Format(T("领主大人，前方发现{0}新内容，马上更新吗？\n您当前不在WiFi网络环境。"),
                  SizeText(double(info.totalSize - info.totalSizeUpdated))),
           "马上更新", [self] {
               AssetUpdateMessage* s = self.get();
               if (!s) return;
               s->use4G = true;
               s->isUpdating = true;
               // The wait for the answer is no download time.
               s->lastTime = Engine::Time::time();
               s->speed.bytes = 0;
               UpdateInfo::Instance().isPause = false;
           });
    return true;
}

void AssetUpdateMessage::ShowBar() {
    // Safe to call on each tick: the view is touched only on the change from hidden to shown.
    if (isMessageShow) return;
    isMessageShow = true;
    Call(view.barShow, true);
    Call(view.barShowTipsValue, true);
}

void AssetUpdateMessage::ShowDownloadMessage(UpdateInfo& info, float now) {
    ShowBar();
    const int64_t shown = info.totalSizeUpdatedShow();
    // Both values become doubles before the division, since whole-number division would give 0
    // until the end. With 50 MB of 200 MB the result is 0.25, shown as "25.00%". An empty total
    // gives 0 instead of dividing by zero.
    const float x = info.totalSize > 0 ? float(double(shown) / double(info.totalSize)) : 0.0f;
    Call(view.barNeedTo, SizeText(double(shown)));
    Call(view.barTotal, SizeText(double(info.totalSize)));
    Call(view.barRatio, Format("{0:0.00}%", x * 100));
    Call(view.barProcess, x);
    // The first tick has no interval behind it to measure a speed over.
    const float seconds = lastTime > 0 ? now - lastTime : 0;
    const std::string pattern = Util::IsWifi()
                                    ? "正在使用wifi更新，请保持良好的网络环境。（下载速度：{0}/S）"
                                    : "正在使用流量更新，请保持良好的网络环境。（下载速度：{0}/S）";
    Call(view.barTips, Format(T(pattern), speed.Take(seconds)));
    // Milestones are logged only while the story page exists, so a download too small for the
    // story records none.
    if (scrollTran.get() && !isStartUpdateFinish) Milestones(x * 100);
}

void AssetUpdateMessage::Milestones(float percent) {
    // Finds the highest mark passed, which relies on the list being in ascending order. At 47.3
    // percent it is 40. A jump from 15 to 65 between two ticks logs 60 alone; 20 and 40 are passed
    // over.
    int reached = -1;
    for (int v : kStartUpdateValList)
        if (percent >= float(v)) reached = v;
    if (reached < 0) return;
    const std::string key = kStartUpdateSaveKey + std::to_string(reached);
    // The saved key, for example "kStartUpdatePercent40", keeps a mark from being logged twice,
    // also after a restart of the game.
    if (!Engine::PlayerPrefs::HasKey(key)) {
        const std::string id = "3_开始更新_" + std::to_string(reached);
        LogEvent(id);
        Engine::PlayerPrefs::SetInt(key, 1);
        Debugger::Log("更新了埋点：{0}", id);
    }
    // Compares with the last list element, so extending the list moves the finishing mark along.
    // Start reads the key written here.
    if (reached == std::end(kStartUpdateValList)[-1]) {
        Engine::PlayerPrefs::SetInt(kStartUpdateSaveKey, 1);
        isStartUpdateFinish = true;
    }
}

void AssetUpdateMessage::ShowCountMessage(UpdateInfo& info, bool verification) {
    ShowBar();
    const float x =
        info.totalSize > 0 ? float(double(info.totalSizeUpdated) / double(info.totalSize)) : 0.0f;
    Call(view.barNeedTo, std::to_string(info.totalSizeUpdated));
    Call(view.barTotal, std::to_string(info.totalSize));
    Call(view.barRatio, Format("{0:0.00}%", x * 100));
    Call(view.barProcess, x);
    Call(view.barTips,
         T(verification ? "正在校验资源，不消耗流量..." : "正在解压资源，不消耗流量..."));
    // This is logged on each tick of such a check, not once.
    if (verification && info.totalSize > 20000)
        Debugger::LogError("AssetUpdateMessage: checking {0} of {1} bundles", info.totalSizeUpdated,
                           info.totalSize);
}

// ---- story and end -----------------------------------------------------------------------

void AssetUpdateMessage::CheckStory(UpdateInfo& info) {
    // The limit is 100 * 1024 * 1024 bytes and is compared with what remains. Exactly 100 MB left
    // opens the story; 300 MB with 250 MB done leaves 50 MB and does not.
    if (hasShowStory || info.totalSize - info.totalSizeUpdated < ShowStoryLimit) return;
    ShowStory();
}

void AssetUpdateMessage::ShowStory() {
    hasShowStory = true;  // one attempt only, shown or not
    // Held as a member so that the bundle stays referenced while the mask and page made from it
    // are on screen; EndUpdate lets it go.
    ab = view.uiBundle ? view.uiBundle() : nullptr;
    auto canvas = Engine::GameObject::Find("story_canvas");
    auto maskT = ab ? ab->LoadAsset<Engine::Template>(maskPath) : nullptr;
    auto storyT = ab ? ab->LoadAsset<Engine::Template>(storyPath) : nullptr;
    // All three parts are checked before anything is instantiated, so a failure leaves no
    // half-built story in the scene.
    if (!canvas || !maskT || !storyT) {
        // The download goes on with the bar alone.
        Debugger::LogError("AssetUpdateMessage: no story (canvas {0}, mask {1}, page {2})",
                           bool(canvas), bool(maskT), bool(storyT));
        ab = nullptr;
        return;
    }
    auto maskGo = Engine::Instantiate(*maskT, canvas->transform());
    auto page = Engine::Instantiate(*storyT, canvas->transform());
    // The page stays hidden until the mask covers the screen, so the player does not see it pop
    // in. Without a playMask it is never activated, a case ShowEnterGame in Tick allows for.
    page->SetActive(false);
    if (auto story = page->GetComponent<UpdateStory>()) story->translate = view.translateStory;
    maskGo->transform()->SetAsLastSibling();
    // Weak, because the canvas holds these objects: if the scene removes them, the references read
    // as null.
    mask = Engine::WeakRef<Engine::GameObject>(maskGo.get());
    scrollTran = Engine::WeakRef<Engine::GameObject>(page.get());
    Engine::WeakRef<AssetUpdateMessage> self(this);
    // First the mask appears, then this callback swaps the page in behind it, then the mask
    // dissolves to reveal the page.
    Call(view.playMask, maskGo.get(), true, 1.0f, [self] {
        AssetUpdateMessage* s = self.get();
        if (!s) return;
        Engine::GameObject* m = s->mask.get();
        Engine::GameObject* p = s->scrollTran.get();
        // Either object may have been destroyed during the second the mask takes, for instance by
        // EndUpdate.
        if (!m || !p) return;
        p->SetActive(true);
        // Puts the page directly beneath the mask: with the mask at index 2 the page goes to 1, so
        // the mask still covers it.
        p->transform()->SetSiblingIndex(m->transform()->GetSiblingIndex() - 1);
        Call(s->view.playMask, m, false, 1.0f, nullptr);
    });
}

void AssetUpdateMessage::EndUpdate() {
    LogEvent("4_完成更新");
    // After a failed ShowStory both references and the bundle are empty, so there is nothing to
    // clean up and this is skipped.
    if (hasShowStory && (mask.get() || scrollTran.get() || ab)) {
        // The mask and page are cleared even when the screen is gone before the mask is done.
        Engine::WeakRef<AssetUpdateMessage> self(this);
        Engine::WeakRef<Engine::GameObject> maskRef = mask, pageRef = scrollTran;
        // Copied out of the view because the callbacks below may run after this component is
        // destroyed.
        auto playMask = view.playMask;
        // The last step: removes the mask, unloads unused assets and drops the bundle. Only the
        // bundle needs the screen, hence the check on `self`.
        auto finish = [self, maskRef] {
            if (auto* m = maskRef.get()) Engine::Runtime::Current().Destroy(m);
            Engine::Resources::UnloadUnusedAssets();
            if (AssetUpdateMessage* s = self.get()) s->ab = nullptr;
        };
        // Meant to run once the mask covers the screen, so the page disappears out of sight before
        // the mask dissolves. Without a mask or playMask it goes straight to `finish`.
        auto covered = [maskRef, pageRef, playMask, finish] {
            if (auto* p = pageRef.get()) Engine::Runtime::Current().Destroy(p);
            if (auto* m = maskRef.get(); m && playMask) {
                playMask(m, false, 1.0f, finish);
            } else {
                finish();
            }
        };
        // With a mask the clean-up is spread over two animations; without one, page and bundle are
        // released before this call returns.
        if (auto* m = mask.get(); m && playMask) {
            playMask(m, true, 1.0f, covered);
        } else {
            covered();
        }
    }
    // Set at once, without waiting for the mask, so the start-up can go on while the closing
    // animation still runs.
    isDone = true;
    isUpdating = false;
}

}  // namespace Kiv
