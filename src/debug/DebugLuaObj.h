#pragma once
// The console's Lua-object page: asks Lua at every refresh for its memory use, the Lua classes
// whose instance counts look like leaks and the live Lua objects, and lists them; it can ask Lua
// to export the creation stack of one object.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debug/DebugBase.h"
#include "debug/PageSlot.h"

namespace Kiv {

class DebugLuaObj : public DebugBase, public PageSlot<DebugLuaObj> {
public:
    // The answer of "Debug_GetLeakInfo".
    struct CLeakDatas {
        struct CObj {
            std::string tId;
            int cnt = 0;
        };
        struct CFlags {
            std::vector<CObj> flagTrue;
            std::vector<CObj> flagFalse;
        };
        CFlags result;
    };
    struct CObjsInfo;
    // The answer of "Debug_GetObjInfo".
    struct CObjDatas {
        struct CObj {
            int64_t uid = 0;
            std::string detail;
            const CObjsInfo* parent = nullptr;  // set by the page
        };
        std::vector<CObjsInfo> result;
    };
    struct CObjsInfo {
        std::string tId;
        int cnt = 0;
        std::vector<CObjDatas::CObj> objs;
    };

    DebugLuaObj();

    void Init() override;

    // No record (not JSON, not an object, no "result") gives none; the reason is logged.
    static std::optional<CLeakDatas> ParseLeakInfo(const std::string& json);
    static std::optional<CObjDatas> ParseObjInfo(const std::string& json);

    bool IsDirty() const override { return true; }
    void UpdateLogic() override;
    std::optional<std::string> Export() override;

    // Groups of the last answer, in answer order, one per tId.
    std::vector<CObjsInfo> mObjMap;
};

}  // namespace Kiv
