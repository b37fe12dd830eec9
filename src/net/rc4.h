#pragma once
// RC4 keyed with the 4 little-endian bytes of the session key (repeated to fill the 256-byte key
// array). One keystream runs from one handshake's key to the next; it is never reset per message
// or on a resume. Each session owns one, so a test server and a client can share a process.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kiv {

class rc4 {
public:
    int32_t rc4_key = 0;

    // Builds the cipher state from rc4_key.
    void CreateContext();
    uint8_t GetNextSeed() {
        ci = (ci + 1) & 0xff;
        cj = (cj + sBox[ci]) & 0xff;
        uint8_t t = sBox[ci];
        sBox[ci] = sBox[cj];
        sBox[cj] = t;
        return sBox[(sBox[ci] + sBox[cj]) & 0xff];
    }
    // XORs every byte with the next keystream byte, in place.
    void RC4_Transform(uint8_t* data, size_t length);
    // With isInplace the string itself changes and is returned; otherwise a transformed copy.
    std::string RC4_Transform(std::string& data, bool isInplace);

private:
    uint8_t sBox[256] = {};
    uint32_t ci = 0;
    uint32_t cj = 0;
};

}  // namespace Kiv
