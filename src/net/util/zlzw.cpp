// LZW reader and writer with 12-bit codes, one block per server message.
#include "net/util/zlzw.h"

#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr int kMaxCode = 1 << ZLZW_BITS;  // 4096: the dictionary is full at this many codes
}

// Decoder state. `out` holds the finished blocks and then the partial one, `ends` the end offset
// of each finished block, and `blockStart` the point where the partial one begins.
struct zreader {
    bool inited = false;
    bool failed = false;
    // Bits read but not yet decoded, lowest first. At most 11 wait between bytes, so a new byte
    // makes 19 at most and 32 bits are enough.
    uint32_t acc = 0;
    int nbits = 0;
    std::vector<uint8_t> out;
    std::vector<size_t> ends;
    size_t blockStart = 0;
    // Dictionary entries point into the current block's output: each is the previous code's
    // string plus the first byte after it, which is exactly where that string was produced.
    uint32_t entryOff[kMaxCode] = {};
    // Sixteen bits are enough: each entry is at most one byte longer than the longest before it,
    // so 3838 entries starting at length 2 reach 3839 at most.
    uint16_t entryLen[kMaxCode] = {};
    int next = ZLZW_FIRST_CODE;
    // Negative until a code has been decoded since the last reset; that first code adds no entry.
    int prev = -1;
    uint32_t prevOff = 0;
    uint32_t prevLen = 0;
};

namespace {

// The entry tables need no wiping, because DecodeCode rejects codes above `next` before reading
// them.
void ResetDictionary(zreader* r) {
    r->next = ZLZW_FIRST_CODE;
    r->prev = -1;
}

// Decodes one code; false on an invalid code or an oversized block.
bool DecodeCode(zreader* r, int code) {
    if (code == ZLZW_CODE_EOB) {
        r->ends.push_back(r->out.size());
        r->blockStart = r->out.size();
        ResetDictionary(r);
        int drop = r->nbits % 8;  // the block's last byte is padded
        r->acc >>= drop;
        r->nbits -= drop;
        return true;
    }
    // `blockStart` stays, since a clear code restarts the dictionary without ending the block.
    if (code == ZLZW_CODE_CLEAR) {
        ResetDictionary(r);
        return true;
    }
    size_t old = r->out.size();
    uint32_t curOff = uint32_t(old - r->blockStart);
    uint32_t curLen;
    if (code < 256) {
        r->out.push_back(uint8_t(code));
        curLen = 1;
    } else if (code < r->next) {
        // Resize comes before the pointers are taken, as it may move the buffer. The source string
        // ends at or before `old`, so the copy cannot overlap.
        curLen = r->entryLen[code];
        r->out.resize(old + curLen);
        std::memcpy(r->out.data() + old, r->out.data() + r->blockStart + r->entryOff[code], curLen);
    } else if (code == r->next && r->prev >= 0) {
        // The writer may use an entry one step before the reader has built it. "AAA" arrives as
        // 65, 258: at 258 the previous string is "A", so the result is "A" plus its own first
        // byte, "AA".
        curLen = r->prevLen + 1;
        r->out.resize(old + curLen);
        uint8_t* base = r->out.data() + r->blockStart;
        std::memcpy(r->out.data() + old, base + r->prevOff, r->prevLen);
        r->out[old + r->prevLen] = base[r->prevOff];
    } else {
        return false;
    }
    if (r->out.size() - r->blockStart > ZLZW_MAX_BLOCK) return false;
    // The entry is completed one code late, when its last byte is known. For 65, 66 the second
    // code adds 258 at offset 0 with length 2, "AB".
    if (r->prev >= 0 && r->next < kMaxCode) {
        r->entryOff[r->next] = r->prevOff;
        r->entryLen[r->next] = uint16_t(r->prevLen + 1);
        ++r->next;
    }
    r->prev = code;
    r->prevOff = curOff;
    r->prevLen = curLen;
    return true;
}

}  // namespace

extern "C" {

zreader* zreader_create(void) {
    return new (std::nothrow) zreader;
}

int zreader_init(zreader* r, int bits) {
    if (!r || bits != ZLZW_BITS) return -1;
    r->inited = true;
    r->failed = false;
    r->acc = 0;
    r->nbits = 0;
    r->out.clear();
    r->ends.clear();
    r->blockStart = 0;
    ResetDictionary(r);
    return 0;
}

// Bytes 41 00 10 (hex) give code 65 after the second byte, with four bits left over, and code 256
// after the third, which completes a block holding "A".
int zreader_read(zreader* r, const uint8_t* data, size_t length) {
    if (!r || !r->inited || r->failed || (!data && length)) return -1;
    for (size_t i = 0; i < length; ++i) {
        r->acc |= uint32_t(data[i]) << r->nbits;
        r->nbits += 8;
        // One test is enough, because a single byte can never complete two codes.
        if (r->nbits >= ZLZW_BITS) {
            int code = int(r->acc & (kMaxCode - 1));
            r->acc >>= ZLZW_BITS;
            r->nbits -= ZLZW_BITS;
            if (!DecodeCode(r, code)) {
                // Blocks finished before the bad code stay readable; only zreader_init lifts the
                // failure.
                r->failed = true;
                return -1;
            }
        }
    }
    return int(r->ends.size());
}

int zreader_eob_cnt(zreader* r) {
    return r ? int(r->ends.size()) : 0;
}

// The pointer leads into `out`, so a later read, clear or init can invalidate it.
const uint8_t* zreader_eob_data(zreader* r, int index) {
    if (!r || index < 0 || size_t(index) >= r->ends.size()) return nullptr;
    size_t start = index == 0 ? 0 : r->ends[size_t(index) - 1];
    return r->out.data() + start;
}

size_t zreader_eob_length(zreader* r, int index) {
    if (!r || index < 0 || size_t(index) >= r->ends.size()) return 0;
    size_t start = index == 0 ? 0 : r->ends[size_t(index) - 1];
    return r->ends[size_t(index)] - start;
}

const uint8_t* zreader_output(zreader* r) {
    return r ? r->out.data() : nullptr;
}
size_t zreader_output_length(zreader* r) {
    return r ? r->out.size() : 0;
}

size_t zreader_eob(zreader* r, int index) {
    if (!r || index < 0 || size_t(index) >= r->ends.size()) return 0;
    return r->ends[size_t(index)];
}

// Entry offsets count from `blockStart`, so moving the partial block to the front leaves its
// dictionary valid and decoding can go on mid-block.
void zreader_clear(zreader* r) {
    if (!r || r->ends.empty()) return;
    r->out.erase(r->out.begin(), r->out.begin() + long(r->blockStart));
    r->blockStart = 0;
    r->ends.clear();
}

void zreader_deinit(zreader* r) {
    if (!r) return;
    r->inited = false;
    r->out.clear();
    r->out.shrink_to_fit();
    r->ends.clear();
}

void zreader_free(zreader* r) {
    delete r;
}

}  // extern "C"

// ---- writer ----

namespace {
// Must stay a power of two for the probe mask and match the 14 bits of the hash shift. At most
// 3838 slots are in use per generation, so a probe always meets an empty one.
constexpr int kHashSize = 1 << 14;
}

struct zwriter {
    bool inited = false;
    uint32_t acc = 0;
    int nbits = 0;
    std::vector<uint8_t> out;
    // Code of the string matched so far but not yet emitted; -1 when there is none.
    int w = -1;
    int next = ZLZW_FIRST_CODE;
    // Open-addressed (prefix code, byte) -> code table; a generation stamp empties it at once.
    uint32_t keys[kHashSize] = {};
    uint16_t codes[kHashSize] = {};
    uint32_t stamp[kHashSize] = {};
    uint32_t generation = 1;
};

namespace {

// Fewer than 8 bits wait on entry, so adding 12 fits; whole bytes move to `out` and the rest waits
// for the next code.
void Emit(zwriter* w, int code) {
    w->acc |= uint32_t(code) << w->nbits;
    w->nbits += ZLZW_BITS;
    while (w->nbits >= 8) {
        w->out.push_back(uint8_t(w->acc));
        w->acc >>= 8;
        w->nbits -= 8;
    }
}

void ResetWriterDictionary(zwriter* w) {
    w->next = ZLZW_FIRST_CODE;
    w->w = -1;
    // When the counter wraps to 0 the stamps are wiped, or slots from old generations could pass
    // as current.
    if (++w->generation == 0) {
        std::memset(w->stamp, 0, sizeof w->stamp);
        w->generation = 1;
    }
}

// The pending match survives between calls, so splitting the input does not change the codes.
// "ABAB" emits 65 and 66, adds 258 for "AB" and 259 for "BA", and leaves 258 pending.
void Encode(zwriter* w, const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        int c = data[i];
        if (w->w < 0) {
            w->w = c;
            continue;
        }
        uint32_t key = uint32_t(w->w) << 8 | uint32_t(c);
        uint32_t slot = (key * 2654435761u) >> (32 - 14);
        bool found = false;
        while (w->stamp[slot] == w->generation) {
            if (w->keys[slot] == key) {
                found = true;
                break;
            }
            slot = (slot + 1) & (kHashSize - 1);
        }
        if (found) {
            w->w = w->codes[slot];
            continue;
        }
        Emit(w, w->w);
        // Stops at the same limit as the reader; both sides must number entries alike.
        if (w->next < kMaxCode) {
            w->stamp[slot] = w->generation;
            w->keys[slot] = key;
            w->codes[slot] = uint16_t(w->next++);
        }
        w->w = c;
    }
}

}  // namespace

extern "C" {

zwriter* zwriter_create(void) {
    return new (std::nothrow) zwriter;
}

int zwriter_init(zwriter* w, int bits) {
    if (!w || bits != ZLZW_BITS) return -1;
    w->inited = true;
    w->acc = 0;
    w->nbits = 0;
    w->out.clear();
    ResetWriterDictionary(w);
    return 0;
}

int zwriter_write(zwriter* w, const uint8_t* data, size_t length) {
    if (!w || !w->inited || (!data && length)) return -1;
    Encode(w, data, length);
    return 0;
}

// The pending match must go out before the end code, or its bytes would be lost. An empty block is
// code 256 plus four zero bits, the bytes 00 01.
int zwriter_fwrite(zwriter* w, const uint8_t* data, size_t length) {
    if (zwriter_write(w, data, length) != 0) return -1;
    if (w->w >= 0) Emit(w, w->w);
    Emit(w, ZLZW_CODE_EOB);
    if (w->nbits > 0) {
        w->out.push_back(uint8_t(w->acc));
        w->acc = 0;
        w->nbits = 0;
    }
    ResetWriterDictionary(w);
    return 0;
}

int zwriter_fix_zip(zwriter* w) {
    if (!w || !w->inited) return -1;
    // Emitted before the reset, while its code still has a meaning to the reader.
    if (w->w >= 0) Emit(w, w->w);
    Emit(w, ZLZW_CODE_CLEAR);
    ResetWriterDictionary(w);
    return 0;
}

const uint8_t* zwriter_data(zwriter* w) {
    return w ? w->out.data() : nullptr;
}
size_t zwriter_length(zwriter* w) {
    return w ? w->out.size() : 0;
}

// Waiting bits and the dictionary stay, so output can be taken in the middle of a block.
void zwriter_clear(zwriter* w) {
    if (w) w->out.clear();
}

void zwriter_deinit(zwriter* w) {
    if (!w) return;
    w->inited = false;
    w->out.clear();
}

void zwriter_free(zwriter* w) {
    delete w;
}

}  // extern "C"
