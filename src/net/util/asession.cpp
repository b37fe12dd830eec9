// The session buffer: kept bytes for resume, DATA/ACK record framing in both directions.
#include "net/util/asession.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// A byte queue that drops from the front without moving memory on every drain.
struct ByteQueue {
    std::vector<uint8_t> bytes;
    // Index of the first live byte; those before it are dropped but still stored.
    size_t start = 0;

    size_t size() const { return bytes.size() - start; }
    const uint8_t* data() const { return bytes.data() + start; }
    void append(const uint8_t* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
    // Requires n to be at most size(); callers clamp or check it first.
    void drop(size_t n) {
        start += n;
        if (start == bytes.size()) {
            bytes.clear();
            start = 0;
        } else if (start > 4096 && start * 2 > bytes.size()) {
            // Moving the rest down only when the dead part exceeds 4096 bytes and half the storage
            // keeps the copying rare. With start 5000 of 9000 bytes the last 4000 move; with 5000
            // of 12000 nothing does.
            bytes.erase(bytes.begin(), bytes.begin() + long(start));
            start = 0;
        }
    }
    void clear() {
        bytes.clear();
        start = 0;
    }
};

// What the next received byte belongs to. A data record runs Type, DataLength, DataPayload and
// back to Type; an acknowledgement runs Type, AckValue, Type.
enum class Parse { Type, DataLength, DataPayload, AckValue };

void PutLE(ByteQueue& q, uint64_t v, int n) {
    uint8_t b[8];
    for (int i = 0; i < n; ++i) b[i] = uint8_t(v >> (8 * i));
    q.append(b, size_t(n));
}

}  // namespace

struct as_session {
    // Limits the unacknowledged payload in `kept`, not the framed bytes in `pending`.
    uint32_t maxSend = 0;
    uint32_t autoAck = 0;

    ByteQueue kept;  // pushed payload not yet acknowledged; starts at offset `acked`
    // Stream offset confirmed by the peer; adding the size of `kept` gives the total payload
    // pushed so far.
    uint64_t acked = 0;
    ByteQueue pending;  // framed records not yet handed to the socket

    Parse state = Parse::Type;
    // Collects the 2 length bytes or the 8 acknowledgement bytes, which may arrive over several
    // calls.
    uint8_t header[8] = {};
    int headerHave = 0;
    uint32_t dataLeft = 0;
    bool broken = false;
    ByteQueue raw;  // received payload not yet taken
    // Counts payload only, without record headers, and does not fall when `raw` is drained.
    uint64_t recvOffset = 0;
    uint64_t lastAckSent = 0;
};

namespace {

void FrameData(as_session* s, const uint8_t* p, size_t n) {
    while (n > 0) {
        size_t chunk = n < AS_MAX_RECORD_PAYLOAD ? n : AS_MAX_RECORD_PAYLOAD;
        // The length takes two bytes, low byte first, so a chunk of 300 is written as 44, 1. The
        // record limit must therefore stay within 65535.
        uint8_t head[3] = {AS_RECORD_DATA, uint8_t(chunk), uint8_t(chunk >> 8)};
        s->pending.append(head, 3);
        s->pending.append(p, chunk);
        p += chunk;
        n -= chunk;
    }
}

void QueueAck(as_session* s) {
    uint8_t type = AS_RECORD_ACK;
    s->pending.append(&type, 1);
    PutLE(s->pending, s->recvOffset, 8);
    s->lastAckSent = s->recvOffset;
}

// Accepts an offset only between what is already confirmed and what has been pushed. With acked
// 100 and 50 bytes kept, 120 drops 20 and leaves 30, 100 changes nothing, and 99 or 151 is refused
// with the state untouched.
bool ApplyAck(as_session* s, uint64_t n) {
    uint64_t total = s->acked + s->kept.size();
    if (n < s->acked || n > total) return false;
    s->kept.drop(size_t(n - s->acked));
    s->acked = n;
    return true;
}

// Forgets a half-read record but keeps `raw` and recvOffset, since payload bytes that did arrive
// still count as received.
void ResetParser(as_session* s) {
    s->state = Parse::Type;
    s->headerHave = 0;
    s->dataLeft = 0;
    s->broken = false;
}

}  // namespace

extern "C" {

as_session* as_create_session(uint32_t max_raw_send_buf_size, uint32_t auto_ack) {
    as_session* s = new (std::nothrow) as_session;
    if (!s) return nullptr;
    s->maxSend = max_raw_send_buf_size;
    s->autoAck = auto_ack;
    return s;
}

void as_destroy_session(as_session* s) {
    delete s;
}

void as_reset_session(as_session* s) {
    if (!s) return;
    // The two settings are saved because the assignment below replaces the whole session with a
    // fresh one.
    uint32_t maxSend = s->maxSend, autoAck = s->autoAck;
    *s = as_session{};
    s->maxSend = maxSend;
    s->autoAck = autoAck;
}

int as_push(as_session* s, const uint8_t* data, uint32_t length) {
    if (!s || !data || length == 0) return AS_ERR_ARGUMENT;
    // Checked before anything is queued, so a refused push leaves the session as it was.
    if (uint64_t(s->kept.size()) + length > s->maxSend) return AS_ERR_OVERFLOW;
    // With autoAck 1000, an acknowledgement goes ahead of this data once 1000 payload bytes have
    // arrived since the last one. Zero turns this off.
    if (s->autoAck && s->recvOffset - s->lastAckSent >= s->autoAck) QueueAck(s);
    s->kept.append(data, length);
    FrameData(s, data, length);
    return AS_OK;
}

// The pointer goes into the queue's storage, so it holds only until the next call that adds to,
// drains or clears it.
const uint8_t* as_pullup_send_buf(as_session* s) {
    return s && s->pending.size() ? s->pending.data() : nullptr;
}

uint32_t as_send_buff_get_length(as_session* s) {
    return s ? uint32_t(s->pending.size()) : 0;
}

void as_send_buff_drain(as_session* s, uint32_t count) {
    if (!s) return;
    // The count is in framed bytes, headers included. The payload stays in `kept` until it is
    // acknowledged.
    s->pending.drop(count < s->pending.size() ? count : s->pending.size());
}

// Parses records from a stream that may be cut at any byte; the state in the session carries a
// partial record over to the next call.
int as_on_recv_data(as_session* s, const uint8_t* data, uint32_t length) {
    if (!s || (!data && length)) return AS_ERR_ARGUMENT;
    // The error sticks until as_on_ack succeeds or the session is reset. Payload parsed before the
    // bad byte can still be taken.
    if (s->broken) return AS_ERR_STREAM;
    const uint8_t* p = data;
    const uint8_t* end = data + length;
    while (p < end) {
        switch (s->state) {
            case Parse::Type:
                if (*p == AS_RECORD_DATA) {
                    s->state = Parse::DataLength;
                } else if (*p == AS_RECORD_ACK) {
                    s->state = Parse::AckValue;
                } else {
                    s->broken = true;
                    return AS_ERR_STREAM;
                }
                s->headerHave = 0;
                ++p;
                break;
            case Parse::DataLength:
                s->header[s->headerHave++] = *p++;
                if (s->headerHave == 2) {
                    s->dataLeft = uint32_t(s->header[0]) | uint32_t(s->header[1]) << 8;
                    if (s->dataLeft == 0) {
                        s->broken = true;
                        return AS_ERR_STREAM;
                    }
                    s->state = Parse::DataPayload;
                }
                break;
            case Parse::DataPayload: {
                // Takes what is here and leaves the rest in dataLeft: a record of 300 with 100
                // bytes at hand waits for 200 more.
                size_t n = size_t(end - p) < s->dataLeft ? size_t(end - p) : s->dataLeft;
                s->raw.append(p, n);
                s->recvOffset += n;
                s->dataLeft -= uint32_t(n);
                p += n;
                if (s->dataLeft == 0) s->state = Parse::Type;
                break;
            }
            case Parse::AckValue:
                s->header[s->headerHave++] = *p++;
                if (s->headerHave == 8) {
                    uint64_t v = 0;
                    for (int i = 0; i < 8; ++i) v |= uint64_t(s->header[i]) << (8 * i);
                    if (!ApplyAck(s, v)) {
                        s->broken = true;
                        return AS_ERR_ACK_RANGE;
                    }
                    s->state = Parse::Type;
                }
                break;
        }
    }
    return AS_OK;
}

const uint8_t* as_pullup_raw_recv_buf(as_session* s) {
    return s && s->raw.size() ? s->raw.data() : nullptr;
}

uint32_t as_raw_recv_buf_get_length(as_session* s) {
    return s ? uint32_t(s->raw.size()) : 0;
}

void as_raw_recv_buf_drain(as_session* s, uint32_t count) {
    if (!s) return;
    s->raw.drop(count < s->raw.size() ? count : s->raw.size());
}

uint64_t as_raw_recv_offset(as_session* s) {
    return s ? s->recvOffset : 0;
}

// Applies an offset learned outside the record stream and makes the parser expect a new record. An
// offset out of range leaves the parser as it was.
int as_on_ack(as_session* s, uint64_t offset) {
    if (!s) return AS_ERR_ARGUMENT;
    if (!ApplyAck(s, offset)) return AS_ERR_ACK_RANGE;
    ResetParser(s);
    return AS_OK;
}

int as_push_raw(as_session* s) {
    if (!s) return AS_ERR_ARGUMENT;
    // Whatever was queued goes, acknowledgements included, because a partly drained record could
    // not continue on a new stream. All kept payload is then framed again from a record boundary,
    // so as_on_ack should come first to trim what the peer already has.
    s->pending.clear();
    FrameData(s, s->kept.data(), s->kept.size());
    return AS_OK;
}

int as_ack(as_session* s) {
    if (!s) return AS_ERR_ARGUMENT;
    QueueAck(s);
    return AS_OK;
}

int as_ack_and_push(as_session* s, const uint8_t* data, uint32_t length) {
    if (!s) return AS_ERR_ARGUMENT;
    // Queued even if the push then fails. It also brings lastAckSent up to date, so as_push does
    // not add a second one.
    QueueAck(s);
    return as_push(s, data, length);
}

uint64_t as_send_offset(as_session* s) {
    return s ? s->acked + s->kept.size() : 0;
}
uint64_t as_acked_offset(as_session* s) {
    return s ? s->acked : 0;
}
uint32_t as_kept_length(as_session* s) {
    return s ? uint32_t(s->kept.size()) : 0;
}

}  // extern "C"
