/*
 * Builds the RC4 permutation from the session key and XORs data with the resulting keystream.
 * CreateContext must run before the first transform, and each transform continues where the last
 * one stopped, so both ends must process the same bytes in the same order.
 */
#include "net/rc4.h"

namespace Kiv {

void rc4::CreateContext() {
    uint8_t key[4] = {uint8_t(rc4_key), uint8_t(uint32_t(rc4_key) >> 8),
                      uint8_t(uint32_t(rc4_key) >> 16), uint8_t(uint32_t(rc4_key) >> 24)};
    for (int i = 0; i < 256; ++i) sBox[i] = uint8_t(i);
    uint32_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + sBox[i] + key[i % 4]) & 0xff;
        uint8_t t = sBox[i];
        sBox[i] = sBox[j];
        sBox[j] = t;
    }
    // Zeroing the indices along with the new table restarts the keystream from its beginning.
    ci = cj = 0;
}

void rc4::RC4_Transform(uint8_t* data, size_t length) {
    // The hot loop keeps the indices in registers.
    uint32_t i = ci, j = cj;
    uint8_t* s = sBox;
    for (size_t k = 0; k < length; ++k) {
        i = (i + 1) & 0xff;
        uint8_t si = s[i];
        j = (j + si) & 0xff;
        uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        data[k] ^= s[(si + sj) & 0xff];
    }
    ci = i;
    cj = j;
}

std::string rc4::RC4_Transform(std::string& data, bool isInplace) {
    if (isInplace) {
        RC4_Transform(reinterpret_cast<uint8_t*>(data.data()), data.size());
        return data;
    }
    // The source stays unchanged, yet the keystream advances just as for an in-place call.
    std::string copy = data;
    RC4_Transform(reinterpret_cast<uint8_t*>(copy.data()), copy.size());
    return copy;
}

}  // namespace Kiv
