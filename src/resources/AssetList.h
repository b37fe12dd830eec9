#pragma once
// The catalogue "asset_list.json": Base64 text of a gzip stream of UTF-8 JSON
//   {"platform": "<build platform>", "files": {"<lower-case asset path>": "<bundle name>", ...}}
// The order of "files" is kept: the first shader bundle in it is the one the client preloads.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kiv {

class AssetList {
public:
    static constexpr const char* kAssetListFileName = "asset_list.json";

    std::string platform;
    // In file order. A key written twice appears twice; read into a map, the later value wins.
    std::vector<std::pair<std::string, std::string>> files;

    // The file text. Deterministic: the same list always gives the same bytes.
    std::string Encode() const;
    std::string ToJson() const;

    // The list in a JSON text; nullopt when the text is not a list ("files" not an object of
    // texts, or the document not an object).
    static std::optional<AssetList> FromJson(std::string_view json);
    // The list in a file text. Text that is not Base64 logs "Decompress---->>>>" with the text
    // and throws, as does a damaged gzip stream; a JSON of the wrong shape gives nullopt.
    static std::optional<AssetList> Decode(std::string_view fileText);

    // The codec under the file format.
    static std::string Gzip(std::string_view data);
    static std::string Gunzip(std::string_view data, size_t maxSize = size_t(512) << 20);
    static std::string ToBase64(std::string_view data);
    static std::optional<std::string> FromBase64(std::string_view text);
};

}  // namespace Kiv
