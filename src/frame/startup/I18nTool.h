#pragma once
// Translation of the client's own fixed texts. Source texts are Chinese and key the table
// "i18nJson.json" ({ "取消": { "English": "Cancel", ... }, ... }); once the Lua host exists its
// global "TEXT" translates instead.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Kiv {

class I18nTool {
public:
    static constexpr const char* kTablePath = "Assets/UI/res/config/i18nJson.json";

    // The language name used for lookups ("English" until the language manager sets it).
    static std::string lang();
    static void SetLang(const std::string& language);

    // Lua's "TEXT" when the Lua host is up, else TEXTWithoutLua.
    static std::string TEXT(const std::string& text);
    // The table lookup: the text in `lang`, else in "English" when `lang` is missing, else the
    // source text itself. The table is loaded on first use when nothing set it.
    static std::string TEXTWithoutLua(const std::string& text);
    // TEXTWithoutLua for texts that must show even when the table cannot load (the start-up's
    // error dialogs): a failed lookup is logged and gives the source text.
    static std::string TEXTWithoutLuaOrSource(const std::string& text);
    // Replaces the table with the parsed text; throws std::runtime_error when it is not a JSON
    // object (the previous table stays).
    static void InitI18Data(std::string_view json);
    // Forgets the table and the language (tests).
    static void Reset();

    // Fills Util's translation entry with TEXTWithoutLuaOrSource. Done once by itself when this
    // file is linked.
    static void LinkUtil();

private:
    static void EnsureTable();

    static inline std::mutex _mutex;
    static inline std::optional<nlohmann::json> _table;
    static inline std::string _lang = "English";
};

}  // namespace Kiv
