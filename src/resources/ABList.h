#pragma once
// The bundle list "asset_bundle_list.json":
//   {"kABListFileName": "asset_bundle_list.json", "platform": "<platform>",
//    "files": {"<bundle name>": {"strmd5": "<md5>", "size": <bytes>, "flag": "<group>"}, ...}}
// Readers ignore "kABListFileName"; a null entry in "files" means no entry.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "resources/ABFileInfo.h"

namespace Kiv {

class ABList {
public:
    static constexpr const char* kABListFileName = "asset_bundle_list.json";

    std::string platform;
    std::map<std::string, ABFileInfo> files;

    std::string ToJson() const;
    // nullopt when the text is not a bundle list.
    static std::optional<ABList> FromJson(std::string_view json, std::string* error = nullptr);
};

}  // namespace Kiv
