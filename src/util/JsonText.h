#pragma once
// The client's small JSON text helpers (Lua reaches the first two as Util.ModifyJson and
// Util.DealWithUnicode) and its JSON mapping of its own files.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "util/AssertionError.h"
#include "util/Util.h"

namespace Kiv {

class JsonText {
public:
    // Bare integer object keys become text keys: {12:"a",-3:"b"} -> {"12":"a","-3":"b"}. Text
    // inside string values is left alone ("12:30" stays).
    static std::string ModifyJson(std::string_view text);
    // Each \uXXXX escape (either case of u and of the digits) becomes its character in UTF-8;
    // a surrogate pair becomes one character; an escaped backslash ("\\u0041") is left alone, as
    // is a lone surrogate or any other escape.
    static std::string DealWithUnicode(std::string_view text);

    // Pretty-printed with an indent of 1 per level, members in declaration order (T needs
    // to_json for nlohmann::ordered_json).
    template <class T>
    static std::string Object2Json(const T& value) {
        return nlohmann::ordered_json(value).dump(1);
    }
    // Maps JSON text onto a new T (from_json); nlohmann's errors propagate.
    template <class T>
    static T Json2Object(std::string_view text) {
        return nlohmann::ordered_json::parse(text).template get<T>();
    }
    // Base64 of gzip of JSON (the asset list): unpacked with Util::Decompress, then mapped.
    template <class T>
    static T DeserializeAssetsMap(std::string_view packed) {
        std::string text = Util::Decompress(packed);
        if (text.empty()) throw AssertionError("数据格式有误");
        try {
            return Json2Object<T>(text);
        } catch (const nlohmann::json::exception&) {
            throw AssertionError("数据格式有误");
        }
    }
};

}  // namespace Kiv
