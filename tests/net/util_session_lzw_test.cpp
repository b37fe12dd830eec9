// The connection's own library: the resumable session buffer and the LZW reader and writer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "net/util/asession.h"
#include "net/util/zlzw.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes TakeSend(as_session* s) {
    uint32_t n = as_send_buff_get_length(s);
    const uint8_t* p = as_pullup_send_buf(s);
    Bytes out(p, p + n);
    as_send_buff_drain(s, n);
    return out;
}

Bytes TakeRecv(as_session* s) {
    uint32_t n = as_raw_recv_buf_get_length(s);
    const uint8_t* p = as_pullup_raw_recv_buf(s);
    Bytes out(p, p + n);
    as_raw_recv_buf_drain(s, n);
    return out;
}

Bytes Pattern(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = uint8_t(rng());
    return b;
}

struct Session {
    as_session* s;
    explicit Session(uint32_t max = 1048576, uint32_t ack = 1024)
        : s(as_create_session(max, ack)) {}
    ~Session() { as_destroy_session(s); }
    operator as_session*() const { return s; }
};

}  // namespace

TEST(AsSession, FramesPushedBytesAndDeliversThemAcrossEverySplit) {
    Session a, b;
    Bytes msg1 = Pattern(100, 1), msg2 = Pattern(70000, 2);  // the second needs two records
    ASSERT_EQ(as_push(a, msg1.data(), uint32_t(msg1.size())), 0);
    ASSERT_EQ(as_push(a, msg2.data(), uint32_t(msg2.size())), 0);
    Bytes wire = TakeSend(a);
    EXPECT_EQ(wire.size(), 100 + 70000 + 3 * 3u);
    EXPECT_EQ(wire[0], AS_RECORD_DATA);
    EXPECT_EQ(wire[1], 100);
    EXPECT_EQ(as_send_buff_get_length(a), 0u);
    EXPECT_EQ(as_kept_length(a), 70100u);  // sent but not acknowledged

    Bytes expected = msg1;
    expected.insert(expected.end(), msg2.begin(), msg2.end());
    // Feed the stream cut at a moving point, then byte by byte over the headers.
    for (size_t cut : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(102), size_t(103),
                       size_t(104), size_t(105), size_t(65000), wire.size()}) {
        Session r;
        ASSERT_EQ(as_on_recv_data(r, wire.data(), uint32_t(cut)), 0);
        EXPECT_EQ(as_raw_recv_offset(r), TakeRecv(r).size()) << cut;
        ASSERT_EQ(as_on_recv_data(r, wire.data() + cut, uint32_t(wire.size() - cut)), 0);
        EXPECT_EQ(as_raw_recv_offset(r), expected.size());
    }
    Session r;
    Bytes got;
    for (size_t i = 0; i < 400; ++i) {
        ASSERT_EQ(as_on_recv_data(r, &wire[i], 1), 0);
        Bytes part = TakeRecv(r);
        got.insert(got.end(), part.begin(), part.end());
        EXPECT_EQ(as_raw_recv_offset(r), got.size());  // partial records count as they arrive
    }
    ASSERT_EQ(as_on_recv_data(r, &wire[400], uint32_t(wire.size() - 400)), 0);
    Bytes rest = TakeRecv(r);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, expected);
}

TEST(AsSession, AcknowledgesAutomaticallyAndTrimsKeptBytes) {
    Session client, server;
    Bytes big = Pattern(3000, 3);
    ASSERT_EQ(as_push(server, big.data(), 3000), 0);
    Bytes wire = TakeSend(server);
    ASSERT_EQ(as_on_recv_data(client, wire.data(), uint32_t(wire.size())), 0);
    TakeRecv(client);
    // The ACK waits for the client's next write, then trims the server's kept bytes.
    EXPECT_EQ(as_send_buff_get_length(client), 0u);
    uint8_t one = 7;
    ASSERT_EQ(as_push(client, &one, 1), 0);
    Bytes up = TakeSend(client);
    ASSERT_EQ(up.size(), 9u + 4u);
    EXPECT_EQ(up[0], AS_RECORD_ACK);
    EXPECT_EQ(up[1] | up[2] << 8, 3000);
    ASSERT_EQ(as_on_recv_data(server, up.data(), uint32_t(up.size())), 0);
    EXPECT_EQ(as_kept_length(server), 0u);
    EXPECT_EQ(as_acked_offset(server), 3000u);
    EXPECT_EQ(TakeRecv(server), Bytes{7});
    // Below the auto-ack amount no ACK rides along.
    ASSERT_EQ(as_push(server, big.data(), 10), 0);
    wire = TakeSend(server);
    ASSERT_EQ(as_on_recv_data(client, wire.data(), uint32_t(wire.size())), 0);
    ASSERT_EQ(as_push(client, &one, 1), 0);
    EXPECT_EQ(TakeSend(client).size(), 4u);
}

TEST(AsSession, RefusesOverflowAndBadStreams) {
    Session small(100, 1024);
    Bytes b = Pattern(60, 4);
    EXPECT_EQ(as_push(small, b.data(), 60), 0);
    EXPECT_EQ(as_push(small, b.data(), 40), 0);  // exactly the limit
    EXPECT_EQ(as_push(small, b.data(), 1), AS_ERR_OVERFLOW);
    EXPECT_EQ(as_kept_length(small), 100u);
    EXPECT_EQ(as_push(small, b.data(), 0), AS_ERR_ARGUMENT);

    const Bytes bad[] = {
        {0x03},                             // unknown record type
        {0x01, 0x00, 0x00},                 // empty DATA record
        {0x02, 0x65, 0, 0, 0, 0, 0, 0, 0},  // ACK past what was pushed
    };
    for (const auto& stream : bad) {
        Session r;
        EXPECT_NE(as_on_recv_data(r, stream.data(), uint32_t(stream.size())), 0);
        uint8_t ok[] = {0x01, 0x01, 0x00, 0x41};
        EXPECT_NE(as_on_recv_data(r, ok, 4), 0);  // stays refused until a resume resets it
        EXPECT_EQ(as_on_ack(r, 0), 0);
        EXPECT_EQ(as_on_recv_data(r, ok, 4), 0);
    }
}

TEST(AsSession, ResumesFromEveryAcknowledgedOffset) {
    // The server pushes 5 frames; the connection breaks after `cut` bytes of the stream; the
    // client tells its received offset; the server resends from there; the client ends with
    // every byte exactly once.
    Bytes payload;
    Session probe;
    std::vector<Bytes> frames;
    for (int i = 0; i < 5; ++i) frames.push_back(Pattern(size_t(40 + i * 13), uint32_t(10 + i)));
    for (auto& f : frames) as_push(probe, f.data(), uint32_t(f.size()));
    size_t wireLen = as_send_buff_get_length(probe);
    for (auto& f : frames) payload.insert(payload.end(), f.begin(), f.end());

    for (size_t cut = 0; cut <= wireLen; ++cut) {
        Session server, client;
        for (auto& f : frames) ASSERT_EQ(as_push(server, f.data(), uint32_t(f.size())), 0);
        Bytes wire = TakeSend(server);
        ASSERT_EQ(as_on_recv_data(client, wire.data(), uint32_t(cut)), 0);
        Bytes got = TakeRecv(client);
        uint64_t offset = as_raw_recv_offset(client);
        ASSERT_EQ(offset, got.size());
        // Resume: the server trims to the client's offset and frames the rest afresh; the
        // client's parser starts at a record boundary again.
        ASSERT_EQ(as_on_ack(server, offset), 0) << cut;
        ASSERT_EQ(as_on_ack(client, 0), 0);
        ASSERT_EQ(as_push_raw(server), 0);
        Bytes again = TakeSend(server);
        ASSERT_EQ(as_on_recv_data(client, again.data(), uint32_t(again.size())), 0) << cut;
        Bytes rest = TakeRecv(client);
        got.insert(got.end(), rest.begin(), rest.end());
        ASSERT_EQ(got, payload) << cut;
    }
}

TEST(AsSession, OnAckChecksTheRange) {
    Session s;
    Bytes b = Pattern(50, 5);
    as_push(s, b.data(), 50);
    uint8_t ack[9] = {0x02, 20, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(as_on_recv_data(s, ack, 9), 0);  // the base is now 20
    struct Case {
        uint64_t offset;
        int result;
        uint32_t kept;
    };
    const Case cases[] = {{19, AS_ERR_ACK_RANGE, 30},
                          {51, AS_ERR_ACK_RANGE, 30},
                          {20, AS_OK, 30},
                          {35, AS_OK, 15},
                          {50, AS_OK, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(as_on_ack(s, c.offset), c.result) << c.offset;
        EXPECT_EQ(as_kept_length(s), c.kept) << c.offset;
    }
    // Unsent bytes pushed while the connection was down go out with the resend.
    as_push(s, b.data(), 5);
    EXPECT_EQ(as_push_raw(s), 0);
    EXPECT_EQ(as_send_buff_get_length(s), 8u);
}

namespace {

struct Writer {
    zwriter* w = zwriter_create();
    Writer() { zwriter_init(w, 12); }
    ~Writer() {
        zwriter_deinit(w);
        zwriter_free(w);
    }
    Bytes Take() {
        Bytes out(zwriter_data(w), zwriter_data(w) + zwriter_length(w));
        zwriter_clear(w);
        return out;
    }
};

struct Reader {
    zreader* r = zreader_create();
    Reader() { zreader_init(r, 12); }
    ~Reader() {
        zreader_deinit(r);
        zreader_free(r);
    }
    std::vector<Bytes> Blocks() {
        std::vector<Bytes> out;
        for (int i = 0; i < zreader_eob_cnt(r); ++i) {
            const uint8_t* p = zreader_eob_data(r, i);
            out.emplace_back(p, p + zreader_eob_length(r, i));
        }
        zreader_clear(r);
        return out;
    }
};

Bytes Repetitive(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t("abcabcabd"[i % 9] + (i / 500) % 3);
    return b;
}

}  // namespace

TEST(Lzw, RoundTripsMessagesAcrossEveryChunkSplit) {
    std::vector<Bytes> messages = {Repetitive(300), Pattern(50, 7), Bytes{}, Bytes(40, 'a'),
                                   Bytes{1, 2, 3, 4, 5}};
    Writer w;
    for (auto& m : messages) zwriter_fwrite(w.w, m.data(), m.size());
    Bytes stream = w.Take();
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        Reader r;
        int first = zreader_read(r.r, stream.data(), cut);
        ASSERT_GE(first, 0);
        std::vector<Bytes> got = r.Blocks();
        ASSERT_GE(zreader_read(r.r, stream.data() + cut, stream.size() - cut), 0);
        for (auto& b : r.Blocks()) got.push_back(b);
        ASSERT_EQ(got, messages) << "cut at " << cut;
    }
    // Byte by byte: each message is complete as soon as its last byte arrives.
    Reader r;
    std::vector<Bytes> got;
    for (uint8_t byte : stream) {
        ASSERT_GE(zreader_read(r.r, &byte, 1), 0);
        for (auto& b : r.Blocks()) got.push_back(b);
    }
    EXPECT_EQ(got, messages);
}

TEST(Lzw, FullDictionaryAndClear) {
    // Random data fills the 3838 dictionary entries long before 20000 bytes.
    Bytes big = Pattern(20000, 9);
    Bytes rep = Repetitive(60000);
    Writer w;
    zwriter_fwrite(w.w, big.data(), big.size());
    zwriter_write(w.w, rep.data(), 30000);
    zwriter_fix_zip(w.w);  // clear inside a block
    zwriter_fwrite(w.w, rep.data() + 30000, 30000);
    Bytes stream = w.Take();
    EXPECT_LT(stream.size(), big.size() * 2);
    Reader r;
    ASSERT_EQ(zreader_read(r.r, stream.data(), stream.size()), 2);
    auto blocks = r.Blocks();
    EXPECT_EQ(blocks[0], big);
    EXPECT_EQ(blocks[1], rep);
}

TEST(Lzw, PartialBlockStaysAcrossClearAndInvalidCodesFail) {
    Writer w;
    Bytes a = Repetitive(100), b = Repetitive(200);
    zwriter_fwrite(w.w, a.data(), a.size());
    zwriter_fwrite(w.w, b.data(), b.size());
    Bytes stream = w.Take();
    Reader r;
    size_t firstLen = 0;
    // Find where the first block completes, then stop mid-way into the second.
    while (zreader_read(r.r, &stream[firstLen], 1) == 0) ++firstLen;
    size_t mid = firstLen + 1 + (stream.size() - firstLen - 1) / 2;
    ASSERT_EQ(zreader_read(r.r, &stream[firstLen + 1], mid - firstLen - 1), 1);
    EXPECT_EQ(r.Blocks(), std::vector<Bytes>{a});
    EXPECT_GT(zreader_output_length(r.r), 0u);  // the partial second block is kept
    ASSERT_EQ(zreader_read(r.r, &stream[mid], stream.size() - mid), 1);
    EXPECT_EQ(r.Blocks(), std::vector<Bytes>{b});

    // Code 300 before the dictionary has it: invalid, and the reader stays failed.
    Reader bad;
    uint8_t invalid[3] = {0x2c, 0xc1, 0x12};  // codes 0x12c (300), then 0x12c again
    EXPECT_EQ(zreader_read(bad.r, invalid, 3), -1);
    uint8_t fine[2] = {0x41, 0x00};
    EXPECT_EQ(zreader_read(bad.r, fine, 2), -1);
    Reader uninit;
    zreader_deinit(uninit.r);
    EXPECT_EQ(zreader_read(uninit.r, fine, 2), -1);
    EXPECT_EQ(zreader_init(uninit.r, 9), -1);
}
