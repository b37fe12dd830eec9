/*
 * Asks Lua for its memory use, leak report and live objects at each refresh, parses the JSON
 * answers into records and lists them. The search text narrows the objects but not the leak
 * report. The filtered groups stay in mObjMap, where Export looks up the object whose uid was
 * typed as the search text, so it finds only what the last successful refresh kept.
 */
#include "debug/DebugLuaObj.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "debug/DebugDraw.h"
#include "debug/DebugLua.h"
#include "util/Debugger.h"
#include "util/Format.h"

namespace Kiv {

namespace {

using nlohmann::json;

// A missing key and a value of another type both give an empty string, so a numeric tId shows as
// empty.
std::string Text(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only integers that fit T: converting a float or a wider integer would be undefined or wrap.
template <class T>
T Number(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return T{};
    // Tested first because is_number_integer is also true for unsigned values, and reading a large
    // one as int64_t would wrap. For an int, 3000000000 gives 0, and so does the float 2.0.
    if (it->is_number_unsigned()) {
        uint64_t v = it->get<uint64_t>();
        return std::in_range<T>(v) ? T(v) : T{};
    }
    if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        return std::in_range<T>(v) ? T(v) : T{};
    }
    return T{};
}

// A missing or non-array member counts as an empty list, and elements that are not objects are
// skipped.
std::vector<DebugLuaObj::CLeakDatas::CObj> LeakList(const json& flags, const char* key) {
    std::vector<DebugLuaObj::CLeakDatas::CObj> out;
    auto it = flags.find(key);
    if (it == flags.end() || !it->is_array()) return out;
    for (const json& e : *it)
        if (e.is_object()) out.push_back({Text(e, "tId"), Number<int>(e, "cnt")});
    return out;
}

// The "result" member of an answer, or null (logged).
const json* ResultOf(const json& doc, const std::string& text, const char* what) {
    if (doc.is_discarded()) {
        Debugger::LogWarning("{0}: the answer is not JSON: {1}", what, text.substr(0, 200));
        return nullptr;
    }
    if (!doc.is_object()) return nullptr;
    auto it = doc.find("result");
    // The pointer reaches into doc, so the caller must keep doc alive while using it.
    return it == doc.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

DebugLuaObj::DebugLuaObj() {
    mModule = "lua对象统计";
}

void DebugLuaObj::Init() {
    RegisterButton("kBtn_SearchNil", "搜索nil", [this](const std::string& key) {
        DebugDraw* console = DebugDraw::Ins();
        // The branch looks at the search text rather than a flag, so a click clears whatever text
        // is set, not just "nil".
        if (mSearchStr.empty()) {
            if (console) console->SetSearchStr("nil");
            ChangeBtnName(key, "搜索所有");
        } else {
            if (console) console->SetSearchStr("");
            ChangeBtnName(key, "搜索nil");
        }
        if (console) console->SetDirty();
    });
}

std::optional<DebugLuaObj::CLeakDatas> DebugLuaObj::ParseLeakInfo(const std::string& text) {
    // With exceptions off, bad JSON gives a discarded value, which ResultOf turns into null.
    json doc = json::parse(text, nullptr, false);
    const json* result = ResultOf(doc, text, "Debug_GetLeakInfo");
    if (!result || !result->is_object()) return std::nullopt;
    CLeakDatas out;
    out.result.flagTrue = LeakList(*result, "flagTrue");
    out.result.flagFalse = LeakList(*result, "flagFalse");
    return out;
}

std::optional<DebugLuaObj::CObjDatas> DebugLuaObj::ParseObjInfo(const std::string& text) {
    json doc = json::parse(text, nullptr, false);
    const json* result = ResultOf(doc, text, "Debug_GetObjInfo");
    // None means there was no usable answer; an empty array still gives a record, with no groups
    // in it.
    if (!result || !result->is_array()) return std::nullopt;
    CObjDatas out;
    for (const json& g : *result) {
        if (!g.is_object()) continue;
        CObjsInfo info;
        info.tId = Text(g, "tId");
        info.cnt = Number<int>(g, "cnt");
        auto objs = g.find("objs");
        if (objs != g.end() && objs->is_array()) {
            for (const json& o : *objs) {
                if (!o.is_object()) continue;
                CObjDatas::CObj obj;
                obj.uid = Number<int64_t>(o, "uid");
                obj.detail = Text(o, "detail");
                info.objs.push_back(std::move(obj));
            }
        }
        out.result.push_back(std::move(info));
    }
    return out;
}

void DebugLuaObj::UpdateLogic() {
    DebugBase::UpdateLogic();
    if (mCurrBtn.empty()) ClickButton("kBtn_SearchNil");
    if (!DebugLua::HasHost()) return;

    // Lua counts in kilobytes with a fraction; the cast cuts it off, so 1234.9 is shown as
    // 1234.00.
    if (auto kb = DebugLua::Invoke<double>("collectgarbage", std::string("count")))
        mLogList.push_back(Format("{0}{1:F2} kb", "<color=yellow>【Lua Total Mem】:</color>",
                                  double(int64_t(*kb))));

    std::optional<CLeakDatas> leaks;
    if (auto text = DebugLua::Invoke<std::string>("Debug_GetLeakInfo"))
        leaks = ParseLeakInfo(*text);
    if (leaks) {
        mLogList.push_back("");
        mLogList.push_back(
            "<color=yellow>【Lua Leak Info】: lua类的 实例对象 个数大于1，有可能泄露的类</color>");
        mLogList.push_back("");
        mLogList.push_back("        <color=yellow>【持续增长】:（忽略 template 和 asset）</color>");
        for (const auto& o : leaks->result.flagTrue)
            mLogList.push_back(Format("                【{0}】，Cnt:{1}", o.tId, o.cnt));
        mLogList.push_back("        <color=yellow>【有回落】:</color>");
        for (const auto& o : leaks->result.flagFalse)
            mLogList.push_back(Format("                【{0}】，Cnt:{1}", o.tId, o.cnt));
    }

    std::optional<CObjDatas> objs;
    if (auto text = DebugLua::Invoke<std::string>("Debug_GetObjInfo")) objs = ParseObjInfo(*text);
    // Leaves before mObjMap is cleared, so after a failed call Export can still find the objects
    // of the previous answer.
    if (!objs) return;
    mObjMap.clear();
    for (CObjsInfo& group : objs->result) {
        std::vector<CObjDatas::CObj> stayed;
        std::string tid = DebugBase::Lower(group.tId);
        for (CObjDatas::CObj& o : group.objs) {
            // An object stays if the text occurs in its uid, its group's tId or its detail: "12"
            // keeps uid 3127, and a tId match keeps the whole group.
            if (mSearchStr.empty() || std::to_string(o.uid).find(mSearchStr) != std::string::npos ||
                tid.find(mSearchStr) != std::string::npos ||
                DebugBase::Lower(o.detail).find(mSearchStr) != std::string::npos)
                stayed.push_back(std::move(o));
        }
        // The group stays even when no object is left, and cnt remains Lua's own figure, so a
        // heading may show Cnt:5 with nothing below it.
        group.objs = std::move(stayed);
        // A linear search over a vector keeps the answer's order; a repeated tId takes the place
        // of the earlier group.
        auto same = std::find_if(mObjMap.begin(), mObjMap.end(),
                                 [&](const CObjsInfo& g) { return g.tId == group.tId; });
        if (same != mObjMap.end()) {
            Debugger::LogWarning("Debug_GetObjInfo: tId {0} repeated, the last group kept",
                                 group.tId);
            *same = std::move(group);
        } else {
            mObjMap.push_back(std::move(group));
        }
    }
    // Done only once mObjMap is complete, because a growing vector moves its groups and would
    // leave these pointers dangling. They hold until the next refresh rebuilds the map.
    for (CObjsInfo& group : mObjMap)
        for (CObjDatas::CObj& o : group.objs) o.parent = &group;

    mLogList.push_back("");
    mLogList.push_back("<color=yellow>【Lua Obj Info】:</color>");
    mLogList.push_back("");
    for (const CObjsInfo& group : mObjMap) {
        mLogList.push_back(Format("【{0}】，Cnt:{1}", group.tId, group.cnt));
        for (const CObjDatas::CObj& o : group.objs)
            mLogList.push_back(Format("        uid:{0}, detail:{1}", o.uid, o.detail));
    }
}

// An empty text means there was no search text, none means the Lua call failed, and other results
// are text to show: the file's path or the request for a uid.
std::optional<std::string> DebugLuaObj::Export() {
    if (mSearchStr.empty()) return "";
    std::optional<int64_t> uid;
    {
        int64_t v = 0;
        const char* b = mSearchStr.data();
        const char* e = b + mSearchStr.size();
        auto [p, ec] = std::from_chars(b, e, v);
        // The whole text must be a number: "42" gives 42, while "42a" stops early and an
        // overflowing number sets ec, so both give no uid.
        if (ec == std::errc() && p == e) uid = v;
    }
    std::string base = Format("{0}{1}_{2}", GetDir(), LocalTime("%Y%m%d_%H%M%S"), "LuaObj");
    if (uid) {
        for (const CObjsInfo& group : mObjMap) {
            for (const CObjDatas::CObj& o : group.objs) {
                if (o.uid != *uid) continue;
                // Lua writes the file: a failed call wrote nothing.
                if (!DebugLua::Call("Debug_ExportStackForObj", base, group.tId, *uid))
                    return std::nullopt;
                // Rebuilt from the values handed to Lua, so both sides must agree on this name
                // pattern.
                return Format("\n{0}_{1}_{2}.lua", base, group.tId, *uid);
            }
        }
    }
    return "\n请指定要导出的lua对象 uid";
}

}  // namespace Kiv
