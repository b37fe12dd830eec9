// The LZW reader on untrusted code streams (never crashes, bounded output), and the writer and
// reader agreeing on any data split anywhere.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/util/zlzw.h"

// Feeds the input to an LZW reader in small pieces, then compresses it as a list of messages and
// checks that a second reader returns the same list. Blocks are looked at between zreader_read and
// zreader_clear, and a negative count ends the first loop.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zreader* r = zreader_create();
    zreader_init(r, 12);
    size_t at = 0;
    while (at < size) {
        // Pieces are 1 to 17 bytes long, so the loop always advances: a byte of 20 gives 1 + 3 =
        // 4.
        size_t n = std::min<size_t>(size - at, 1 + data[at] % 17);
        int blocks = zreader_read(r, data + at, n);
        at += n;
        if (blocks < 0) break;
        for (int i = 0; i < blocks; ++i)
            if (zreader_eob_length(r, i) && !zreader_eob_data(r, i)) __builtin_trap();
        zreader_clear(r);
    }
    zreader_deinit(r);
    zreader_free(r);

    // Round trip: the input as messages cut at its zero bytes.
    zwriter* w = zwriter_create();
    zwriter_init(w, 12);
    // Starts with one empty message, so bytes 5 0 0 7 become {5}, {} and {7}, and empty input
    // still writes one message.
    std::vector<std::vector<uint8_t>> messages(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            zwriter_fwrite(w, messages.back().data(), messages.back().size());
            messages.emplace_back();
        } else {
            messages.back().push_back(data[i]);
        }
    }
    zwriter_fwrite(w, messages.back().data(), messages.back().size());
    // Copied out before the writer is torn down, as the reader below needs it.
    std::vector<uint8_t> stream(zwriter_data(w), zwriter_data(w) + zwriter_length(w));
    zwriter_deinit(w);
    zwriter_free(w);
    zreader* back = zreader_create();
    zreader_init(back, 12);
    std::vector<std::vector<uint8_t>> got;
    // The cut may fall at either end, leaving one part empty: first byte 10 with a 7-byte stream
    // gives 10 % 8 = 2.
    size_t cut = size ? data[0] % (stream.size() + 1) : 0;
    for (auto [from, to] : {std::pair<size_t, size_t>{0, cut}, {cut, stream.size()}}) {
        int blocks = zreader_read(back, stream.data() + from, to - from);
        if (blocks < 0) __builtin_trap();
        for (int i = 0; i < blocks; ++i) {
            const uint8_t* p = zreader_eob_data(back, i);
            got.emplace_back(p, p + zreader_eob_length(back, i));
        }
        zreader_clear(back);
    }
    zreader_deinit(back);
    zreader_free(back);
    if (got != messages) __builtin_trap();
    return 0;
}
