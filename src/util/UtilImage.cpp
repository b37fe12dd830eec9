// Util: pictures as JPEG files and the scrambled local image cache.
#include <turbojpeg.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/app/Screen.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Files.h"
#include "engine/math/Rect.h"
#include "util/Debugger.h"
#include "util/Settings.h"
#include "util/Util.h"

namespace Kiv {

namespace fs = std::filesystem;

namespace {

// Fixed once: cache files written with other values cannot be read back.
constexpr std::string_view kDefaultMask = "kiv-image-cache-mask";
// Written as hex digits so that a setting can express any byte value; two digits make one byte, so
// 16 digits fill kTrailerLength.
constexpr std::string_view kDefaultTrailer = "4b4956494d473031";  // "KIVIMG01"
// A configured mask of any other length is rejected by maskBytes, and the default has exactly this
// length.
constexpr size_t kMaskLength = 20;
// Also the smallest size CheckCompressImageLegal accepts for a cache file.
constexpr size_t kTrailerLength = 8;

// Accepts exactly 16 digits in either case; a wrong length or a single bad character gives
// nullopt. Each digit shifts the previous one up by four bits, so "4b" becomes 0x40 | 0x0b = 75.
std::optional<std::vector<uint8_t>> FromHex(std::string_view hex) {
    if (hex.size() != 2 * kTrailerLength) return std::nullopt;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (char c : hex.substr(i, 2)) {
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                return std::nullopt;
        }
        out.push_back(uint8_t(v));
    }
    return out;
}

// Owns a codec handle so that each early return or exception releases it. A null handle throws in
// the constructor, in which case the destructor does not run. Copying is deleted because two
// owners would destroy the handle twice.
struct TjHandle {
    explicit TjHandle(tjhandle h) : h(h) {
        if (!h) throw std::runtime_error("JPEG codec unavailable");
    }
    ~TjHandle() { tjDestroy(h); }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
    tjhandle h;
};

// Compresses RGBA pixels with 4:2:0 colour sampling; JPEG has no alpha, so that channel is lost. A
// texture without pixels and a codec failure both throw.
std::vector<uint8_t> EncodeJpeg(const Engine::Texture2D& texture, int quality) {
    if (texture.width() < 1 || texture.height() < 1)
        throw std::invalid_argument("EncodeJpeg: the texture has no pixels");
    TjHandle tj(tjInitCompress());
    // Starting from null lets the library allocate the output. That buffer has to go back through
    // tjFree on the failure path as well as on the normal one.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj.h, texture.pixels().data(), texture.width(), 0, texture.height(), TJPF_RGBA,
                    &out, &size, TJSAMP_420, quality, 0) != 0) {
        // The message is copied into a string first, because the throw destroys the handle it
        // belongs to.
        const std::string why = tjGetErrorStr2(tj.h);
        tjFree(out);
        throw std::runtime_error("EncodeJpeg: " + why);
    }
    std::vector<uint8_t> bytes(out, out + size);
    tjFree(out);
    return bytes;
}

// Undecodable data gives null, while a missing codec throws from TjHandle. The header is read
// first so that the size is checked before memory for the pixels is reserved.
std::shared_ptr<Engine::Texture2D> DecodeJpeg(const std::vector<uint8_t>& bytes) {
    TjHandle tj(tjInitDecompress());
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    if (tjDecompressHeader3(tj.h, data, bytes.size(), &w, &h, &subsampling, &colorspace) != 0)
        return nullptr;
    // The product is formed in 64 bits: 65500 x 65500 is 4290250000, which would overflow an int.
    if (w < 1 || h < 1 || uint64_t(w) * uint64_t(h) > Engine::Texture2D::kMaxPixels) return nullptr;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    // A nonzero result can also be a mere warning, for instance for a file cut short. Then the
    // pixels decoded so far are kept, and a fatal error alone rejects the picture.
    if (tjDecompress2(tj.h, data, bytes.size(), rgba.data(), w, 0, h, TJPF_RGBA, 0) != 0 &&
        tjGetErrorCode(tj.h) == TJERR_FATAL)
        return nullptr;
    return std::make_shared<Engine::Texture2D>(w, h, std::move(rgba));
}

// For callers to whom a missing file is an exception. An empty file is not: it comes back as an
// empty vector.
std::vector<uint8_t> ReadOrThrow(const std::string& path) {
    auto bytes = Util::GetFileBytes(path);
    if (!bytes) throw std::runtime_error("Could not find file \"" + path + "\"");
    return std::move(*bytes);
}

// Covers the full texture with the pivot in the middle. The texture is moved in last because its
// width and height are read before that.
std::shared_ptr<Engine::Sprite> WholeSprite(std::shared_ptr<Engine::Texture2D> texture) {
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->rect = {0, 0, float(texture->width()), float(texture->height())};
    sprite->pivotX = sprite->pivotY = 0.5f;
    sprite->texture = std::move(texture);
    return sprite;
}

// Decoded, or null with the reason logged.
std::shared_ptr<Engine::Texture2D> Decoded(const std::vector<uint8_t>& bytes,
                                           const std::string& what) {
    auto texture = Util::DecodeImage(bytes);
    if (!texture) Debugger::LogError("{0}: not a picture ({1} bytes)", what, bytes.size());
    return texture;
}

// Brings a texel index into 0..n-1, for n of at least 1. The remainder of a negative number is
// negative in C++, hence the second step for Repeat: with n = 4, index -1 gives (-1 + 4) % 4 = 3.
// All other modes clamp, so -1 becomes 0 and 4 becomes 3.
int Wrap(int i, int n, Engine::TextureWrapMode mode) {
    if (mode == Engine::TextureWrapMode::Repeat) return ((i % n) + n) % n;
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

}  // namespace

// A mask of the wrong length or with non-ASCII characters is replaced by the default and logged.
// The result therefore has kMaskLength bytes and is not empty, which XorBytes relies on for its
// modulo. The setting is read anew on each call, and files are readable only with the mask they
// were written with.
std::vector<uint8_t> Util::maskBytes() {
    std::string mask = Settings::GetString("image_cache_mask", kDefaultMask);
    bool ascii = mask.size() == kMaskLength;
    for (unsigned char c : mask) ascii = ascii && c < 0x80;
    if (!ascii) {
        Debugger::LogError("image_cache_mask must be 20 ASCII characters; the default is used");
        mask = kDefaultMask;
    }
    return {mask.begin(), mask.end()};
}

std::vector<uint8_t> Util::appendBytes() {
    if (auto bytes = FromHex(Settings::GetString("image_cache_trailer", kDefaultTrailer)))
        return *bytes;
    Debugger::LogError("image_cache_trailer must be 16 hex digits; the default is used");
    // Dereferenced without a test, so the default must stay a string of 16 valid hex digits.
    return *FromHex(kDefaultTrailer);
}

// Works in place and is its own inverse: applying it twice restores the data. The mask repeats by
// position, so byte 25 meets mask[5], and a buffer has to start at the same offset in both
// directions.
void Util::XorBytes(std::vector<uint8_t>& bytes) {
    const std::vector<uint8_t> mask = maskBytes();
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= mask[i % mask.size()];
}

// The trailer is added before masking, so it is masked according to its position in the file. A
// 100-byte JPEG becomes 108 bytes, with the trailer at 100 to 107 under mask bytes 0 to 7.
std::vector<uint8_t> Util::SimpleEncrypt(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out = bytes;
    const std::vector<uint8_t> trailer = appendBytes();
    out.insert(out.end(), trailer.begin(), trailer.end());
    XorBytes(out);
    return out;
}

// Cuts off the last eight bytes and unmasks the rest, which still starts at position 0 and so
// lines up with the mask. The trailer is not compared here; CheckCompressImageLegal does that.
// Input of eight bytes or fewer gives an empty result.
std::vector<uint8_t> Util::SimpleDecrypt(const std::vector<uint8_t>& bytes) {
    const size_t n = bytes.size() > kTrailerLength ? bytes.size() - kTrailerLength : 0;
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    XorBytes(out);
    return out;
}

// A path that is not a regular file or cannot be opened gives nullopt, and an empty file gives an
// empty vector. Callers that need content test for both.
std::optional<std::vector<uint8_t>> Util::GetFileBytes(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Recognises a cache file by its unmasked trailer alone; the picture before it is not decoded. A
// file that is missing or shorter than the trailer answers false.
bool Util::CheckCompressImageLegal(const std::string& path) {
    const auto bytes = GetFileBytes(path);
    if (!bytes || bytes->size() < kTrailerLength) return false;
    const std::vector<uint8_t> mask = maskBytes(), trailer = appendBytes();
    // The mask index has to be the position in the whole file, as in SimpleEncrypt. For a 108-byte
    // file from is 100, so the comparison starts at mask[0].
    const size_t from = bytes->size() - kTrailerLength;
    for (size_t k = 0; k < kTrailerLength; ++k)
        if (uint8_t((*bytes)[from + k] ^ mask[(from + k) % mask.size()]) != trailer[k])
            return false;
    return true;
}

// Resamples bilinearly, blending the four source texels around each target pixel, and keeps the
// wrap and filter modes. A size below 1 or above the pixel limit throws. A source without pixels
// returns the new texture before any texel is read.
std::shared_ptr<Engine::Texture2D> Util::ScaleTexture(const Engine::Texture2D& source, int width,
                                                      int height) {
    if (width < 1 || height < 1 ||
        uint64_t(width) * uint64_t(height) > Engine::Texture2D::kMaxPixels)
        throw std::invalid_argument("ScaleTexture: bad size " + std::to_string(width) + "x" +
                                    std::to_string(height));
    auto target = std::make_shared<Engine::Texture2D>(width, height);
    target->wrapMode = source.wrapMode;
    target->filterMode = source.filterMode;
    const int sw = source.width(), sh = source.height();
    if (sw < 1 || sh < 1) return target;
    const auto mode = source.wrapMode;
    // One counter walks the target row by row: the remainder by width is the column, the quotient
    // the row.
    for (int i = 0; i < width * height; ++i) {
        const float u = float(i % width) / float(width), v = float(i / width) / float(height);
        // Texel centres sit at half-pixel offsets.
        const float fx = u * float(sw) - 0.5f, fy = v * float(sh) - 0.5f;
        // Floor is needed because fx can be negative, where a cast would round towards zero. Going
        // from 4 texels to 2, target column 0 has fx = -0.5, so x0 = -1 and tx = 0.5. Column 1 has
        // fx = 1.5 and averages source columns 1 and 2.
        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        const float tx = fx - float(x0), ty = fy - float(y0);
        const int xa = Wrap(x0, sw, mode), xb = Wrap(x0 + 1, sw, mode);
        const int ya = Wrap(y0, sh, mode), yb = Wrap(y0 + 1, sh, mode);
        const uint32_t p00 = source.GetPixel(xa, ya), p10 = source.GetPixel(xb, ya);
        const uint32_t p01 = source.GetPixel(xa, yb), p11 = source.GetPixel(xb, yb);
        uint32_t out = 0;
        // Each 8-bit channel is blended separately: first along x in the upper and lower row, then
        // between the rows. Channel values 10 and 20 with tx = 0.5 give 15. Results stay within 0
        // to 255, so shifting them back does not spill into the neighbouring channel.
        for (int shift = 0; shift < 32; shift += 8) {
            auto c = [shift](uint32_t p) { return float((p >> shift) & 0xffu); };
            const float top = c(p00) + (c(p10) - c(p00)) * tx;
            const float bottom = c(p01) + (c(p11) - c(p01)) * tx;
            const float value = top + (bottom - top) * ty;
            out |= uint32_t(std::lround(value)) << shift;
        }
        target->SetPixel(i % width, i / width, out);
    }
    return target;
}

// Stores a plain JPEG of quality 75, readable by LoadLocalSprite. Missing parent folders are
// created; a failed write throws.
void Util::SaveTextureToLocalPath(const Engine::Texture2D& texture, const std::string& path) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(texture, 75);
    const fs::path file(path);
    // A bare file name has no parent, and there is then no folder to create.
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    if (!Engine::WriteFileAtomic(file, {reinterpret_cast<const char*>(jpeg.data()), jpeg.size()}))
        throw std::runtime_error("SaveTextureToLocalPath: cannot write " + path);
}

// Same steps as SaveTextureToLocalPath, but with trailer and mask applied. Such a file has to be
// read through the methods that call SimpleDecrypt.
void Util::SaveTextureToLocalPathWithEncrypt(const Engine::Texture2D& texture,
                                             const std::string& path) {
    const std::vector<uint8_t> bytes = SimpleEncrypt(EncodeJpeg(texture, 75));
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    if (!Engine::WriteFileAtomic(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}))
        throw std::runtime_error("SaveTextureToLocalPathWithEncrypt: cannot write " + path);
}

// Takes a masked cache file and returns a resized one in the same format; the file on disk is not
// changed. A missing, empty or undecodable file gives nullopt, whereas a bad target size throws
// from ScaleTexture.
std::optional<std::vector<uint8_t>> Util::CompressImageToBtyes(const std::string& path, int width,
                                                               int height) {
    const auto bytes = GetFileBytes(path);
    if (!bytes || bytes->empty()) return std::nullopt;
    auto texture = Decoded(SimpleDecrypt(*bytes), "CompressImageToBtyes " + path);
    if (!texture) return std::nullopt;
    return SimpleEncrypt(EncodeJpeg(*ScaleTexture(*texture, width, height), 75));
}

// The two sizes are ignored: the sprite takes the dimensions of the decoded picture. Undecodable
// data is logged and gives null.
std::shared_ptr<Engine::Sprite> Util::LoadSpriteFromBytesWithDecrypt(
    const std::vector<uint8_t>& bytes, int, int) {
    auto texture = Decoded(SimpleDecrypt(bytes), "LoadSpriteFromBytesWithDecrypt");
    return texture ? WholeSprite(std::move(texture)) : nullptr;
}

// A missing or empty file quietly gives null, unlike LoadLocalSprite, which throws for a missing
// one.
std::shared_ptr<Engine::Sprite> Util::LoadLocalSpriteWithDecrypt(const std::string& path, int width,
                                                                 int height) {
    const auto bytes = GetFileBytes(path);
    if (!bytes || bytes->empty()) return nullptr;
    // The size asked for only shapes the texture before decoding, which takes the image's own.
    if (width < 0) width = Engine::Screen::width();
    if (height < 0) height = Engine::Screen::height();
    auto texture = Decoded(SimpleDecrypt(*bytes), "LoadLocalSpriteWithDecrypt " + path);
    return texture ? WholeSprite(std::move(texture)) : nullptr;
}

// Reads an ordinary picture, not a masked one, and returns it resized and in cache format. It uses
// quality 50 where the other encoders here use 75. Missing files, undecodable data and bad sizes
// all throw.
std::vector<uint8_t> Util::LoadLocalSpriteCompress(const std::string& path, int width, int height) {
    Debugger::Log("=================path " + path);
    std::error_code ec;
    // This merely logs; the exception for a missing file comes from ReadOrThrow on the next step.
    if (!fs::exists(path, ec)) Debugger::Log("=================t.Exists not exit ");
    auto texture = Decoded(ReadOrThrow(path), "LoadLocalSpriteCompress " + path);
    if (!texture) throw std::runtime_error("LoadLocalSpriteCompress: not a picture: " + path);
    return SimpleEncrypt(EncodeJpeg(*ScaleTexture(*texture, width, height), 50));
}

// The two failures differ: a missing file throws, while a file that is not a picture is logged and
// gives null.
std::shared_ptr<Engine::Sprite> Util::LoadLocalSprite(const std::string& path) {
    auto texture = Decoded(ReadOrThrow(path), "LoadLocalSprite " + path);
    return texture ? WholeSprite(std::move(texture)) : nullptr;
}

void Util::CaptureCamera(Engine::Camera* camera, VoidDelegateXArgs callback) {
    CaptureCameraByRect(
        camera, Engine::Rect(0, 0, float(Engine::Screen::width()), float(Engine::Screen::height())),
        std::move(callback));
}

// Hands the work to the host entry together with the callback. Without that entry the error is
// logged and the callback is not called, so a caller cannot count on hearing back.
void Util::CaptureCameraByRect(Engine::Camera* camera, const Engine::Rect& rect,
                               VoidDelegateXArgs callback) {
    if (!host().captureCamera) {
        Debugger::LogError("CaptureCameraByRect: there is no Screenshots object");
        return;
    }
    host().captureCamera(camera, rect.x, rect.y, rect.width, rect.height, std::move(callback));
}

// The first four bytes decide: a PNG signature selects the PNG reader, any other non-empty data is
// tried as JPEG. Null means that neither worked or that there was no data.
std::shared_ptr<Engine::Texture2D> Util::DecodeImage(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    std::shared_ptr<Engine::Texture2D> texture;
    // The length test comes first because std::equal reads four bytes from the input without
    // checking its end.
    if (bytes.size() >= 4 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin()))
        texture = Engine::Texture2D::FromPng(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    else if (!bytes.empty())
        texture = DecodeJpeg(bytes);
    if (!texture) return nullptr;
    // An opaque picture: the alpha channel is not kept.
    for (int y = 0; y < texture->height(); ++y)
        for (int x = 0; x < texture->width(); ++x)
            texture->SetPixel(x, y, texture->GetPixel(x, y) | 0xffu);
    return texture;
}

}  // namespace Kiv
