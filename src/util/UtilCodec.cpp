// Util: MD5, Base64 and gzip.
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/core/Files.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

// Hashes with MD5 through OpenSSL, converts Base64 both ways, and packs or unpacks gzip with zlib,
// on whole strings or on files. Packed text is gzip wrapped in Base64, and unpacking undoes the
// two layers in reverse order. Both in-memory and file decompression run through one streaming
// inflater, which stops with an error once the output would pass this limit, 512 MiB by default.
// Failures are reported by throwing, so a returned string is a complete result.
uint64_t Util::maxInflatedBytes = uint64_t(512) << 20;

namespace {

// Owns one digest for a single pass: any number of Update calls, then one HexDigest, which
// finalizes the context.
struct MdCtx {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    MdCtx() {
        if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1)
            throw std::runtime_error("MD5 is not available");
    }
    ~MdCtx() { EVP_MD_CTX_free(ctx); }
    void Update(const void* data, size_t size) {
        // An empty piece is skipped, so an empty view with a null data pointer never reaches
        // OpenSSL.
        if (size && EVP_DigestUpdate(ctx, data, size) != 1)
            throw std::runtime_error("MD5 update failed");
    }
    std::string HexDigest() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (EVP_DigestFinal_ex(ctx, digest, &len) != 1)
            throw std::runtime_error("MD5 final failed");
        static const char* kHex = "0123456789abcdef";
        std::string out;
        for (unsigned i = 0; i < len; ++i) {
            // High half first, so byte 0xA7 becomes "a7" and the 16 bytes of an MD5 become 32
            // lowercase characters.
            out += kHex[digest[i] >> 4];
            out += kHex[digest[i] & 15];
        }
        return out;
    }
};

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

std::string ReadWholeFile(const std::string& path) {
    auto bytes = Engine::ReadFileBytes(path);
    if (!bytes) throw std::runtime_error("Could not read file '" + path + "'");
    return *bytes;
}

// Streams gzip members from `next` into `out`; every member must end properly.
class Inflater {
public:
    Inflater() {
        // 15 is the largest window; adding 16 makes zlib expect a gzip header and trailer, so raw
        // deflate or zlib-wrapped data is rejected.
        if (inflateInit2(&_z, 15 + 16) != Z_OK) throw std::runtime_error("gzip: inflate init");
    }
    ~Inflater() { inflateEnd(&_z); }

    // Takes the next piece of input and appends what it yields to `out`. Pieces may be cut
    // anywhere, even inside a header, because the zlib state is kept between calls.
    void Feed(const unsigned char* data, size_t size, std::string& out) {
        _z.next_in = const_cast<unsigned char*>(data);
        _z.avail_in = uInt(size);
        if (size) _fed = true;
        unsigned char buf[16384];
        for (;;) {
            // The reset waits until more bytes are present. Done right at the end of a member, it
            // would clear _ended and make Finish reject complete data.
            if (_ended) {
                if (_z.avail_in == 0) break;
                // Another member follows the one that ended.
                if (inflateReset(&_z) != Z_OK) throw std::runtime_error("gzip: reset failed");
                _ended = false;
            }
            _z.next_out = buf;
            _z.avail_out = sizeof buf;
            int rc = inflate(&_z, Z_NO_FLUSH);
            size_t produced = sizeof buf - _z.avail_out;
            if (produced) {
                // Checked before appending and against all of `out`, so output from earlier calls
                // counts too; exactly reaching the limit is allowed.
                if (out.size() + produced > Util::maxInflatedBytes)
                    throw std::runtime_error("gzip: inflated data exceeds the limit of " +
                                             std::to_string(Util::maxInflatedBytes) + " bytes");
                out.append(reinterpret_cast<char*>(buf), produced);
            }
            if (rc == Z_STREAM_END) {
                _ended = true;
                continue;
            }
            // Reached when the previous round filled buf exactly while using up the input: zlib
            // then has nothing to do, which is not corruption.
            if (rc == Z_BUF_ERROR && _z.avail_in == 0) break;  // needs more input
            if (rc != Z_OK)
                throw std::runtime_error(std::string("gzip: ") + (_z.msg ? _z.msg : "bad data"));
            // A completely filled buf may mean zlib still holds output, so the loop goes round
            // again even with no input left.
            if (_z.avail_in == 0 && _z.avail_out != 0) break;
        }
    }

    // Call after the last Feed. Truncated data raises no error in Feed, which merely waits for
    // more, so only this check notices it.
    void Finish() {
        // No bytes at all is an empty text; anything else must end its last member.
        if (_fed && !_ended) throw std::runtime_error("gzip: unexpected end of data");
    }

private:
    z_stream _z{};
    // _ended is true while the latest member is complete and no byte of another has been taken;
    // _fed records that some input arrived.
    bool _ended = false, _fed = false;
};

}  // namespace

std::string Util::md5(std::string_view bytes) {
    MdCtx ctx;
    ctx.Update(bytes.data(), bytes.size());
    return ctx.HexDigest();
}

std::string Util::md5file(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("Could not open file '" + path + "'");
        MdCtx ctx;
        std::unique_ptr<char[]> buf(new char[1 << 16]);
        // The last read sets the fail state but still delivers a partial block, so gcount is
        // hashed before the loop tests the stream. A 70000-byte file gives 65536 and then 4464
        // bytes.
        while (in) {
            in.read(buf.get(), 1 << 16);
            ctx.Update(buf.get(), size_t(in.gcount()));
        }
        // End of file also sets failbit, so only badbit marks a real read error here.
        if (in.bad()) throw std::runtime_error("read error on '" + path + "'");
        return ctx.HexDigest();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
    }
}

std::string Util::GetLuaFileMd5(const std::string& luaFileName) {
    const auto& read = host().luaFileBytes;
    // An unset callback and a callback that returns nothing end in the same error below.
    std::optional<std::string> bytes = read ? read(luaFileName) : std::nullopt;
    if (!bytes) throw std::runtime_error("GetLuaFileMd5: no bytes for Lua file " + luaFileName);
    return md5(*bytes);
}

std::string Util::Base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes: 5 bytes give 4 * (7 / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    out.resize(size_t(n));
    return out;
}

std::string Util::Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n')) clean += c;
    // Blanks are already gone, so this length and the position in the message below refer to the
    // cleaned text. Unpadded input fails here unless its length happens to be a multiple of 4.
    if (clean.size() % 4 != 0)
        throw std::invalid_argument("The input is not a valid Base-64 string: its length is " +
                                    std::to_string(clean.size()));
    size_t pad = 0;
    while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
    // Only the one or two trailing '=' counted above are exempt, so '=' anywhere else is an error.
    for (size_t i = 0; i + pad < clean.size(); ++i)
        if (!IsBase64Char(clean[i]))
            throw std::invalid_argument(
                "The input is not a valid Base-64 string: bad character at " + std::to_string(i));
    std::string out(clean.size() / 4 * 3, '\0');
    if (clean.empty()) return {};
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(clean.data()), int(clean.size()));
    if (n < 0) throw std::invalid_argument("The input is not a valid Base-64 string");
    // EVP_DecodeBlock counts padding as zero bytes: "TWE=" returns 3, and removing one pad leaves
    // the 2 bytes "Ma".
    out.resize(size_t(n) - pad);
    return out;
}

std::string Util::Gzip(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflate init");
    std::string out;
    // Room for the worst case lets a single deflate call finish the stream, which is why any
    // result but Z_STREAM_END is a failure.
    out.resize(deflateBound(&z, uLong(bytes.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    int rc = deflate(&z, Z_FINISH);
    size_t written = out.size() - z.avail_out;
    // Released before the result is tested, so the throw below does not leak the zlib state.
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: deflate failed");
    out.resize(written);
    return out;
}

// Empty input gives an empty string; concatenated members are joined into one result.
std::string Util::Gunzip(std::string_view gzipBytes) {
    std::string out;
    Inflater inflater;
    inflater.Feed(reinterpret_cast<const unsigned char*>(gzipBytes.data()), gzipBytes.size(), out);
    inflater.Finish();
    return out;
}

std::string Util::Encode(std::string_view text) {
    return Base64Encode(text);
}

std::string Util::Decode(std::string_view base64) {
    return Base64Decode(base64);
}

std::string Util::Compress(std::string_view text) {
    return Base64Encode(Gzip(text));
}

std::string Util::Decompress(std::string_view base64) {
    std::string zipped;
    try {
        zipped = Base64Decode(base64);
    } catch (const std::exception&) {
        // Only a Base64 failure is logged with its input; errors from Gunzip pass straight to the
        // caller. The bare throw keeps the original exception type.
        Debugger::LogError("Decompress---->>>>{0}", std::string(base64));
        throw;
    }
    return Gunzip(zipped);
}

std::string Util::CompressStrToBytes(std::string_view text) {
    return Gzip(text);
}

std::string Util::DecompressBytesToStr(std::string_view gzipBytes) {
    return Gunzip(gzipBytes);
}

void Util::CompressFile(const std::string& inputPath, const std::string& outputPath) {
    // Reading and compressing finish before the output path is touched, so a failure in either
    // leaves an existing output file alone.
    std::string zipped = Gzip(ReadWholeFile(inputPath));
    std::string error;
    if (!Engine::WriteFileAtomic(outputPath, zipped, &error))
        throw std::runtime_error("CompressFile: " + error);
}

// Returns the unpacked content instead of writing a file. The compressed side is read in small
// pieces through one Inflater, so only the result is held in full.
std::string Util::DecompressFile(const std::string& inputPath) {
    std::ifstream in(inputPath, std::ios::binary);
    if (!in) throw std::runtime_error("Could not open file '" + inputPath + "'");
    Inflater inflater;
    std::string out;
    char buf[2048];
    while (in) {
        in.read(buf, sizeof buf);
        if (in.gcount() > 0)
            inflater.Feed(reinterpret_cast<unsigned char*>(buf), size_t(in.gcount()), out);
    }
    // Tested before Finish, so a read error is not misreported as truncated gzip data.
    if (in.bad()) throw std::runtime_error("read error on '" + inputPath + "'");
    inflater.Finish();
    return out;
}

}  // namespace Kiv
