#include "resources/EncryRes.h"

#include <random>

#include "resources/ResourceManager.h"
#include "util/Util.h"

namespace Kiv {

const std::string EncryRes::chars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./:;<=>?@[]^_`{|}~";
const std::string EncryRes::head = "KIV.B3.res";

static_assert(EncryRes::HeadLength == 10);

int EncryRes::PaddingLength(std::string_view name, int mod) {
    // "\" and "/" are one byte each in UTF-8, so replacing one by the other keeps the count.
    int bytes = int(name.size());
    if (mod < 0) return 0;
    if (mod == 0) return bytes;
    return bytes % mod;
}

int EncryRes::GetEncryLength(std::string_view name) {
    return HeadLength + PaddingLength(name);
}

namespace {
std::string Padding(int length, std::mt19937_64& rng) {
    std::string out;
    out.reserve(size_t(length));
    // A plain modulo (not a distribution object) gives the same characters on every library.
    for (int i = 0; i < length; ++i) out.push_back(EncryRes::chars[rng() % EncryRes::chars.size()]);
    return out;
}
}  // namespace

std::string EncryRes::RandomStr(int length) {
    std::random_device device;
    std::mt19937_64 rng((uint64_t(device()) << 32) ^ device());
    return Padding(length, rng);
}

std::string EncryRes::GenEncryBytes(std::string_view name) {
    return RandomStr(PaddingLength(name)) + head;
}

std::string EncryRes::GenEncryBytes(std::string_view name, uint64_t seed) {
    std::mt19937_64 rng(seed);
    return Padding(PaddingLength(name), rng) + head;
}

bool EncryRes::IsFileEncryed(std::string_view bytes) {
    return bytes == head;
}

namespace {
// Util's single bundle load opens files past the same prefix; Util.DumpAssets lists the manager.
const bool g_utilLinked = [] {
    Util::host().bundlePrefixLength = [](const std::string& name) {
        int n = EncryRes::GetEncryLength(name);
        return uint64_t(n > 0 ? n : 0);
    };
    Util::host().dumpAssets = [] {
        if (const ResourceManager* manager = ResourceManager::Instance()) manager->DumpAsset();
    };
    return true;
}();
}  // namespace

}  // namespace Kiv
