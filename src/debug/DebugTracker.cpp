/*
 * Keeps a record of tracked components per class and lists the classes whose instances may be
 * piling up. The installed hooks feed it: additions go straight into the map, while destruction
 * reports wait in a queue until a refresh clears the growth flag of their class. The refresh also
 * drops records of dead objects and rebuilds the sorted mKeys, which Export follows, so an export
 * shows the classes of the last refresh.
 */
#include "debug/DebugTracker.h"

#include <algorithm>

#include "debug/DebugDraw.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "util/CompTracker.h"
#include "util/Debugger.h"
#include "util/Format.h"

namespace Kiv {

namespace {

// Case-insensitive first, then ordinal: the same order on every machine.
bool NameLess(const std::string& a, const std::string& b) {
    // "apple" sorts before "Banana", which plain byte order would reverse; "Ab" and "ab" tie when
    // lower-cased, so the byte order puts "Ab" first.
    std::string la = DebugBase::Lower(a), lb = DebugBase::Lower(b);
    if (la != lb) return la < lb;
    return a < b;
}

}  // namespace

DebugTracker::DebugTracker() {
    mModule = "对象和内存";
}

void DebugTracker::Init() {
    // Folding hides the object names and leaves the class lines with their counts.
    RegisterButton("kBtn_CompObj", "Client对象",
                   [this](const std::string&) { mIsFold = !mIsFold; });
}

void DebugTracker::InstallHooks() {
    // The hooks look the page up at each report instead of capturing it. Components reported
    // before they are installed are not counted.
    CompTracker::onAddTracker = [](const std::string& name, Engine::Component* target,
                                   bool isBehavior) {
        Ins()->AddCompTracker(name, target, isBehavior);
    };
    CompTracker::onTrackerDestroy = [](const std::string& className) {
        Ins()->TrackerOnDestroy(className);
    };
}

void DebugTracker::AddCompTracker(const std::string& goName, Engine::Object* target,
                                  bool isBehavior) {
    if (!target) return;
    // typeid on the dereferenced pointer gives the dynamic type, so a derived component counts
    // under its own class. Destruction reports must use this same short name to find the entry.
    std::string cls = Engine::TypeRegistry::Get().InfoOf(typeid(*target)).shortName;
    CInfo& info = mCompTrackerMap[cls];  // a new class starts with mFlag true
    info.mTrackers.push_back({goName, Engine::WeakRef<Engine::Object>(target), cls, isBehavior});
    SetDirty(true);
}

void DebugTracker::TrackerOnDestroy(const std::string& className) {
    mCacheDestroy.push_back(className);
    SetDirty(true);
}

// Live objects are forgotten too, and a class added again later starts with its growth flag set.
void DebugTracker::Clean() {
    SetDirty(true);
    mCompTrackerMap.clear();
    mCacheDestroy.clear();
    mKeys.clear();
}

void DebugTracker::ApplyDestroyReports() {
    while (!mCacheDestroy.empty()) {
        auto it = mCompTrackerMap.find(mCacheDestroy.front());
        // One destruction is enough to take the class off the growth list; nothing here sets the
        // flag back while the entry exists. Reports for unknown classes are discarded.
        if (it != mCompTrackerMap.end()) it->second.mFlag = false;
        mCacheDestroy.pop_front();
    }
}

void DebugTracker::UpdateLogic() {
    DebugBase::UpdateLogic();
    if (mCurrBtn.empty()) ClickButton("kBtn_CompObj");
    // With another button chosen, the destruction reports stay queued.
    if (mCurrBtn != "kBtn_CompObj") return;
    ApplyDestroyReports();

    mKeys.clear();
    for (const auto& [name, info] : mCompTrackerMap) mKeys.push_back(name);
    std::sort(mKeys.begin(), mKeys.end(), NameLess);

    mLogList.push_back("");
    mLogList.push_back("<color=yellow>有可能泄露的Client类，持续增长</color>");
    mLogList.push_back("");
    for (const std::string& key : mKeys) {
        const CInfo& info = mCompTrackerMap[key];
        if (info.mFlag)
            mLogList.push_back(Format("        【{0}】, Cnt:{1}", key, info.mTrackers.size()));
    }
    mLogList.push_back("");
    for (const std::string& key : mKeys) {
        if (!mSearchStr.empty() && DebugBase::Lower(key).find(mSearchStr) == std::string::npos)
            continue;
        CInfo& info = mCompTrackerMap[key];
        mLogList.push_back(
            Format("<color=yellow>【{0}】, Cnt:{1}</color>", key, info.mTrackers.size()));
        // Dead records go only after the count above is written, and only for classes that pass
        // the search: five records with two dead show Cnt:5 now and Cnt:3 at the next refresh.
        for (auto it = info.mTrackers.begin(); it != info.mTrackers.end();) {
            Engine::Object* obj = it->mWeakRef.get();
            if (!obj) {
                it = info.mTrackers.erase(it);
                continue;
            }
            // A behaviour reported without a name gets its game object's name while it is still
            // alive; storing it lets Export use it later.
            if (it->mName.empty() && it->mIsBehavior) {
                auto* comp = dynamic_cast<Engine::Component*>(obj);
                if (comp && comp->gameObject()) it->mName = comp->gameObject()->name();
            }
            if (!mIsFold) mLogList.push_back("        [Go]: " + it->mName);
            ++it;
        }
    }
}

std::optional<std::string> DebugTracker::Export() {
    if (mCurrBtn != "kBtn_CompObj") return DebugBase::Export();
    std::string fileName =
        LocalTime("%Y%m%d_%H%M%S") + "_" + mModule + "_" + GetBtnName(mCurrBtn) + ".md";
    std::string escaped;
    // An underscore can start emphasis in Markdown, so the heading gets "a\_b" for "a_b"; the file
    // itself keeps the plain name.
    for (char c : fileName) {
        if (c == '_') escaped += '\\';
        escaped += c;
    }
    // Looked up, not indexed: the export must not bring a class back into the map.
    auto held = [this](const std::string& key) -> const CInfo* {
        auto it = mCompTrackerMap.find(key);
        return it == mCompTrackerMap.end() ? nullptr : &it->second;
    };
    std::string text = "## " + escaped + "\r\n---\r\n###总览\r\n";
    text += "| Component | Count |\r\n|:---|:---:|\r\n";
    for (const std::string& key : mKeys)
        if (const CInfo* info = held(key))
            text += Format("| {0} | {1} |\r\n", key, info->mTrackers.size());
    for (const std::string& key : mKeys) {
        const CInfo* info = held(key);
        if (!info) continue;
        text += Format("\r\n\r\n\r\n---\r\n### {0}, Count:{1}\r\n", key, info->mTrackers.size());
        // A class whose records are all gone keeps its heading but gets no table.
        if (info->mTrackers.empty()) continue;
        text += "| Update | Go |\r\n|:---:|:---|\r\n";
        for (const CTracker& t : info->mTrackers) text += Format("| {0} | {1} |\r\n", 0, t.mName);
    }
    return WriteExport(GetDir() + fileName, text);
}

}  // namespace Kiv
