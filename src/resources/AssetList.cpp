/*
 * Packs an ordered path-to-bundle list into a text file format and unpacks it again. Encode chains
 * ToJson, Gzip and ToBase64; Decode undoes these steps in reverse and ends in FromJson. That parse
 * is driven by callbacks: ListReader fills the list directly as the parser reports keys and
 * values, tracking only the nesting depth, the last key and whether it is inside "files". The
 * codec helpers share no state, and failures split in two: broken encoding throws, while JSON of
 * the wrong shape gives nullopt.
 */
#include "resources/AssetList.h"

#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <zlib.h>

#include "util/Debugger.h"

namespace Kiv {

std::string AssetList::ToJson() const {
    // Written directly rather than through an ordered JSON tree, which looks keys up linearly.
    std::string out = "{\"platform\":" + nlohmann::json(platform).dump() + ",\"files\":{";
    bool first = true;
    for (const auto& [path, bundle] : files) {
        if (!first) out += ',';
        first = false;
        // dump adds the quotes and escapes, and throws on text that is not valid UTF-8. Repeated
        // paths are written as often as they occur, because files is a vector.
        out += nlohmann::json(path).dump();
        out += ':';
        out += nlohmann::json(bundle).dump();
    }
    out += "}}";
    return out;
}

std::string AssetList::Encode() const {
    return ToBase64(Gzip(ToJson()));
}

namespace {

// Reads the document without building a tree: the catalogue can hold tens of thousands of
// entries, and an ordered tree would look every key up linearly.
class ListReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit ListReader(AssetList& list) : _list(list) {}
    bool ok = true;

    bool null() override { return Scalar(false, true, {}); }
    bool boolean(bool) override { return Scalar(false, false, {}); }
    bool number_integer(number_integer_t) override { return Scalar(false, false, {}); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(false, false, {}); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(false, false, {}); }
    bool string(string_t& val) override { return Scalar(true, false, std::move(val)); }
    bool binary(binary_t&) override { return Scalar(false, false, {}); }
    // Depth 0 is outside the root, 1 is among its members and 2 is inside a member. An object
    // under another member just raises the depth, so a nested "files" key there, seen at depth 2
    // or more, is not taken for the real one.
    bool start_object(std::size_t) override {
        if (_depth == 0) {
            _rootSeen = true;
        } else if (_depth == 1 && _key == "files") {
            _inFiles = true;
            // If "files" is written twice as an object, the later object replaces the entries of
            // the earlier one.
            _list.files.clear();
        } else if (_depth == 1 && _key == "platform") {
            return Fail();
        } else if (_depth >= 2 && _inFiles) {
            return Fail();
        }
        ++_depth;
        return true;
    }
    bool end_object() override {
        --_depth;
        // Back among the root's members. Without this reset, a later member holding an object or
        // array would be judged by the rules for "files".
        if (_depth == 1) _inFiles = false;
        return true;
    }
    bool start_array(std::size_t) override {
        if (_depth == 0) return Fail();
        if (_depth == 1 && (_key == "files" || _key == "platform")) return Fail();
        if (_inFiles) return Fail();
        // Arrays count towards the depth too, so a text element of a skipped array is not mistaken
        // for the value of a root member.
        ++_depth;
        return true;
    }
    bool end_array() override {
        --_depth;
        return true;
    }
    bool key(string_t& val) override {
        _key = std::move(val);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return Fail();
    }
    bool rootSeen() const { return _rootSeen; }

private:
    bool Fail() {
        // Returning false from a callback makes the parser stop, and ok keeps the reason for the
        // stop visible to FromJson.
        ok = false;
        return false;
    }
    // Only "platform" (a text) and "files" (an object of texts) are read; null stands for a
    // missing member; other members are skipped whatever they hold.
    bool Scalar(bool isString, bool isNull, std::string&& value) {
        if (_depth == 0) return Fail();
        if (_inFiles && _depth == 2) {
            if (!isString) return Fail();
            // Moving the key out is fine because the parser reports a new key before the next
            // member's value.
            _list.files.emplace_back(std::move(_key), std::move(value));
            return true;
        }
        if (_depth == 1 && _key == "files") return isNull || Fail();
        if (_depth == 1 && _key == "platform") {
            if (isString)
                _list.platform = value;
            else if (!isNull)
                return Fail();
        }
        return true;
    }

    AssetList& _list;
    std::string _key;
    int _depth = 0;
    bool _inFiles = false;
    bool _rootSeen = false;
};

}  // namespace

std::optional<AssetList> AssetList::FromJson(std::string_view json) {
    AssetList list;
    ListReader reader(list);
    bool parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
    // An empty text ends in parse_error and a lone scalar or array in Fail, so both give nullopt;
    // an empty object gives an empty list.
    if (!parsed || !reader.ok || !reader.rootSeen()) return std::nullopt;
    return list;
}

std::optional<AssetList> AssetList::Decode(std::string_view fileText) {
    auto gz = FromBase64(fileText);
    if (!gz) {
        Debugger::LogError("Decompress---->>>>" + std::string(fileText));
        throw std::runtime_error("asset list is not Base64 text");
    }
    return FromJson(Gunzip(*gz));
}

std::string AssetList::Gzip(std::string_view data) {
    z_stream zs{};
    // 15 + 16: a gzip wrapper. zlib writes a zero time stamp, so the output is reproducible.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out;
    // A single Z_FINISH call must fit its whole output here. With too little room deflate returns
    // Z_OK instead of Z_STREAM_END, which is treated as a failure below.
    out.resize(deflateBound(&zs, uLong(data.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip failed");
    return out;
}

std::string AssetList::Gunzip(std::string_view data, size_t maxSize) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    std::string out;
    char buffer[64 * 1024];
    int rc = Z_OK;
    // Inflates in 64 KiB pieces, since the final size is not known beforehand. The exits by
    // exception call inflateEnd first, because z_stream does not free its own state.
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw std::runtime_error("damaged gzip stream");
        }
        out.append(buffer, sizeof buffer - zs.avail_out);
        // Tested after each piece, so out can pass maxSize by at most one buffer before the throw;
        // exactly maxSize bytes are accepted.
        if (out.size() > maxSize) {
            inflateEnd(&zs);
            throw std::runtime_error("gzip stream inflates past its size limit");
        }
        // Spare output room with no input left means the stream stopped early. A full buffer
        // proves nothing, as inflate may still hold pending output, so the loop then goes round
        // again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw std::runtime_error("truncated gzip stream");
        }
    }
    inflateEnd(&zs);
    return out;
}

std::string AssetList::ToBase64(std::string_view data) {
    // Three input bytes become four characters, rounded up, plus one for the NUL that
    // EVP_EncodeBlock writes. Five bytes give 4 * 2 + 1 = 9, and the resize below cuts this to 8.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    out.resize(size_t(n));
    return out;
}

std::optional<std::string> AssetList::FromBase64(std::string_view text) {
    // A trailing newline (or other white space) is tolerated.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    // EVP_DecodeBlock skips leading white space by itself, which would upset the size arithmetic
    // below, so such characters are refused first.
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '/' || c == '=';
        if (!ok) return std::nullopt;
    }
    size_t padding = 0;
    if (text.back() == '=') ++padding;
    // For "AB=C" this counts one, so the search below still meets the "=" in "AB=" and rejects the
    // text.
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    // "=" may appear only as the last one or two characters.
    if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos)
        return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes. "QQ==" decodes to n = 3 with padding 2,
    // leaving one real byte.
    out.resize(size_t(n) - padding);
    return out;
}

}  // namespace Kiv
