#pragma once
// The bundle prefix: n random characters, then the marker "KIV.B3.res", then the bundle data,
// where n is the UTF-8 byte count of the bundle name (with "\" read as "/") modulo modLength.
// Loaders open bundle files at GetEncryLength(name); nothing in the file is enciphered.
#include <cstdint>
#include <string>
#include <string_view>

namespace Kiv {

class EncryRes {
public:
    static const std::string chars;  // the 91-character padding alphabet
    static const std::string head;   // "KIV.B3.res"
    static constexpr int HeadLength = 10;
    static constexpr int modLength = 4;

    // Length of the random padding for a name (0 means the whole byte count, -1 none).
    static int PaddingLength(std::string_view name, int mod = modLength);
    static int GetEncryLength(std::string_view name);
    // The prefix for a name with random padding.
    static std::string GenEncryBytes(std::string_view name);
    // The same with padding drawn from a generator seeded by `seed`: the build side uses this
    // so that the same input always gives the same files.
    static std::string GenEncryBytes(std::string_view name, uint64_t seed);
    static std::string RandomStr(int length);
    static bool IsFileEncryed(std::string_view bytes);
};

}  // namespace Kiv
