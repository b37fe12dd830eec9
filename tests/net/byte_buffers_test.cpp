// The message buffers and the byte ring: encodings, growth, shrink and the exact error texts.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "net/ByteBuffer.h"
#include "net/CircularByteBuffer.h"
#include "net/UnsafeByteBuffer.h"

using namespace Kiv;

namespace {

// Gives bytes as upper-case pairs separated by single spaces, so 0xAB 0xFE becomes "AB FE". The
// loop variable is unsigned because a negative char would make the shifted value a negative index.
std::string Hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// Keeps the low eight bits of each number and allows zero bytes, which a plain string literal
// would end at.
std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += char(uint8_t(b));
    return s;
}

// Passes only if the call throws E, or a type derived from it, with exactly this text. The handler
// for E has to stand before the one for std::exception, which would otherwise catch it first and
// report the wrong kind.
template <class E, class F>
void ExpectError(F&& f, const std::string& text) {
    try {
        f();
        ADD_FAILURE() << "no error, expected " << text;
    } catch (const E& e) {
        EXPECT_EQ(text, e.what());
    } catch (const std::exception& e) {
        ADD_FAILURE() << "wrong error kind: " << e.what() << ", expected " << text;
    }
}

// Counts upwards from start, so Seq(5, 100) is 100 to 104. Values wrap to 0 after 255.
std::vector<uint8_t> Seq(int n, int start = 0) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), uint8_t(start));
    return v;
}

}  // namespace

// Integers are stored low byte first and doubles high byte first, so the two kinds are checked
// against opposite byte orders. Strings carry a four-byte count in front, while WriteBytes stores
// the bare bytes.
TEST(UnsafeByteBuffer, EncodesEveryTypeAndReadsItBack) {
    UnsafeByteBuffer b;
    b.WriteByte(0xAB);
    b.WriteShort(-2);
    b.WriteUshort(0xBEEF);
    b.WriteInt(-123456789);
    b.WriteUint(0xDEADBEEF);
    b.WriteLong(-5);
    b.WriteUint64(0x0102030405060708ull);
    b.WriteDouble(1.0);
    b.WriteString("héllo");
    b.WriteBytes(std::string("\x01\x02\x03", 3));
    std::string bytes = b.ToBytes();
    // One byte, then -2 as FE FF, then 0xBEEF as EF BE.
    EXPECT_EQ(Hex(bytes.substr(0, 5)), "AB FE FF EF BE");
    // The offsets are sums of the sizes before them: 1 + 2 + 2 + 4 + 4 + 8 = 21 for this value, 29
    // for the double and 37 for the string count.
    EXPECT_EQ(Hex(bytes.substr(21, 8)), "08 07 06 05 04 03 02 01");
    EXPECT_EQ(Hex(bytes.substr(29, 8)), "3F F0 00 00 00 00 00 00");
    EXPECT_EQ(Hex(bytes.substr(37, 4)), "06 00 00 00");  // UTF-8 byte count, not characters

    // Moves the cursor back to the start. The data carries no type marks, so the reads have to
    // repeat the order of the writes.
    b.Reset();
    EXPECT_EQ(b.ReadByte(), 0xAB);
    EXPECT_EQ(b.ReadShort(), -2);
    EXPECT_EQ(b.ReadUshort(), 0xBEEF);
    EXPECT_EQ(b.ReadInt(), -123456789);
    EXPECT_EQ(b.ReadUint(), 0xDEADBEEFu);
    EXPECT_EQ(b.ReadLong(), -5);
    EXPECT_EQ(b.ReadUint64(), 0x0102030405060708ull);
    EXPECT_EQ(b.ReadDouble(), 1.0);
    EXPECT_EQ(b.ReadString(), "héllo");
    // The length must be given, because these bytes were written without a count.
    EXPECT_EQ(b.ReadBytes(3), std::string("\x01\x02\x03", 3));
    EXPECT_EQ(b.ReadToEnd(), "");
}

// The array grows as soon as a write would leave no free byte: 31 bytes fit in 32, and the 32nd
// doubles the capacity to 64.
TEST(UnsafeByteBuffer, GrowsWhenAWriteWouldFillTheArray) {
    UnsafeByteBuffer b;
    for (int i = 0; i < 31; ++i) b.WriteByte(uint8_t(i));
    EXPECT_EQ(b.GetCapacity(), 32);
    b.WriteByte(31);
    EXPECT_EQ(b.GetCapacity(), 64);
    EXPECT_EQ(b.GetSize(), 32);
    // A block larger than twice the capacity grows straight to what it needs.
    std::string big(200, 'x');
    b.WriteBytes(big);
    // 32 bytes held plus 200 new ones make 232, which is more than twice 64, so doubling is not
    // used.
    EXPECT_EQ(b.GetCapacity(), 232);
    // The first bytes must have survived both moves to a larger array.
    EXPECT_EQ(b.ToBytes().substr(0, 32),
              std::string(reinterpret_cast<const char*>(Seq(32).data()), 32));
}

// Reading and writing share one cursor. A write makes the position after it the new end, so
// writing after Reset throws away whatever followed.
TEST(UnsafeByteBuffer, WritesTruncateToTheCursorAndResetRereads) {
    UnsafeByteBuffer b;
    for (int i = 0; i < 10; ++i) b.WriteInt(i);
    EXPECT_EQ(b.ReadToEnd(), "");  // cursor = size right after writing
    b.Reset();
    EXPECT_EQ(b.ReadToEnd().size(), 40u);
    b.Reset();
    b.WriteInt(7);
    // The 40 bytes of the ten integers are gone; only the new one is left.
    EXPECT_EQ(b.GetSize(), 4);
    EXPECT_EQ(b.ReadToEnd(), "");
    b.Reset();
    EXPECT_EQ(b.ReadInt(), 7);
    // The cursor stands at the end after the read, yet the whole content comes back.
    EXPECT_EQ(b.GetString(), Bytes({7, 0, 0, 0}));
}

// 3F 80 00 00 is 1.0 with the high byte first, the opposite of the order used for integers.
TEST(UnsafeByteBuffer, ReadsFloatingPointBigEndian) {
    UnsafeByteBuffer b(std::vector<uint8_t>{0x3F, 0x80, 0x00, 0x00});
    EXPECT_EQ(b.ReadFloat(), 1.0f);
}

// Each read must check the remaining bytes before moving, so that a caller can catch the error and
// still find the cursor where it was.
TEST(UnsafeByteBuffer, ReadsPastTheSizeFailWithTheirTextsAndMoveNothing) {
    struct Case {
        int available;  // bytes behind the cursor, each 0x7f
        const char* text;
        std::function<void(UnsafeByteBuffer&)> read;
    };
    // Most rows leave one byte too few for the type. ReadUint reports the text of ReadInt, and
    // negative lengths fail with the same text as lengths that are too large.
    const std::vector<Case> cases = {
        {0, "Read byte out of memory", [](UnsafeByteBuffer& b) { b.ReadByte(); }},
        {1, "Read short out of memory", [](UnsafeByteBuffer& b) { b.ReadShort(); }},
        {1, "Read ushort out of memory", [](UnsafeByteBuffer& b) { b.ReadUshort(); }},
        {3, "Read int out of memory", [](UnsafeByteBuffer& b) { b.ReadInt(); }},
        {3, "Read int out of memory", [](UnsafeByteBuffer& b) { b.ReadUint(); }},
        {7, "Read long out of memory", [](UnsafeByteBuffer& b) { b.ReadLong(); }},
        {7, "Read Uint64 out of memory", [](UnsafeByteBuffer& b) { b.ReadUint64(); }},
        {3, "Read float out of memory", [](UnsafeByteBuffer& b) { b.ReadFloat(); }},
        {7, "Read double out of memory", [](UnsafeByteBuffer& b) { b.ReadDouble(); }},
        {3, "Read string out of memory", [](UnsafeByteBuffer& b) { b.ReadString(); }},
        {3, "Read string out of memory", [](UnsafeByteBuffer& b) { b.ReadString(4); }},
        {3, "Read string out of memory", [](UnsafeByteBuffer& b) { b.ReadString(-1); }},
        {3, "Read bytes out of memory", [](UnsafeByteBuffer& b) { b.ReadBytes(); }},
        {3, "Read bytes out of memory", [](UnsafeByteBuffer& b) { b.ReadBytes(-2); }},
        // A count prefix far beyond the data is refused, not allocated.
        {8, "Read string out of memory", [](UnsafeByteBuffer& b) { b.ReadString(); }},
        {8, "Read bytes out of memory", [](UnsafeByteBuffer& b) { b.ReadBytes(); }},
    };
    for (const auto& c : cases) {
        // One byte more than the case needs, so the failing read starts at cursor 1 and a cursor
        // reset to 0 would be noticed. As a count, four bytes of 0x7f read as 2139062143, far more
        // than the four bytes left in the last two rows.
        std::vector<uint8_t> data(static_cast<size_t>(1 + c.available), 0x7f);
        UnsafeByteBuffer b(data);
        b.ReadByte();
        ExpectError<OutOfMemoryException>([&] { c.read(b); }, c.text);
        EXPECT_EQ(b.GetCursor(), 1) << c.text;
    }
}

TEST(UnsafeByteBuffer, ChecksItsArgumentsAndCursorMoves) {
    ExpectError<ArgumentNullException>([] { UnsafeByteBuffer b(nullptr, 0); },
                                       "ArgumentNull_Buffer");
    UnsafeByteBuffer b;
    b.WriteInt(1);
    // The buffer holds 4 bytes with the cursor at 4: moving 100 on leaves the array, and moving 10
    // back would land at -6.
    ExpectError<ArgumentOutOfRangeException>([&] { b.ConsumeWrite(100); },
                                             "ConsumeWrite out of range");
    ExpectError<ArgumentOutOfRangeException>([&] { b.ConsumeRead(-10); },
                                             "ConsumeRead out of range");
    // Extends the content without writing any bytes. The size of 8 also shows that the two refused
    // moves changed nothing.
    b.ConsumeWrite(4);
    EXPECT_EQ(b.GetSize(), 8);
    uint8_t src[3] = {1, 2, 3};
    // Offset 2 plus count 2 makes 4, beyond the 3 bytes of the source.
    ExpectError<ArgumentOutOfRangeException>([&] { b.WriteBytes(src, 3, 2, 2); },
                                             "Argument InvalidOffLen");
    UnsafeByteBuffer r(std::vector<uint8_t>{1, 2});
    r.ConsumeRead(2);
    r.WriteByte(
        9);  // writing past the old size re-lays the content, keeping bytes before the cursor
    EXPECT_EQ(r.ToBytes(), Bytes({1, 2, 9}));
    int32_t len = 0;
    // The length comes back through the argument and counts the bytes in use.
    const uint8_t* internal = r.GetInternalBytes(len);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(internal[2], 9);
}

// Writing and reading take two separate objects here: the bytes of the writer are handed to a
// second buffer made for reading.
TEST(ByteBuffer, WritesAndReadsTheSameEncodings) {
    ByteBuffer w;
    // Only the low eight bits are kept, so 0x1FF is stored as FF and read back as 255.
    w.WriteByte(0x1FF);
    w.WriteShort(0xFFFE);
    w.WriteInt(-1);
    w.WriteLong(1ll << 40);
    w.WriteUint64(~0ull);
    w.WriteFloat(1.0f);
    w.WriteDouble(-2.5);
    w.WriteString("");
    w.WriteString("abc");
    w.WriteInt(2);
    w.WriteBytes("xy");
    std::string bytes = w.ToBytes();
    EXPECT_EQ(Hex(bytes.substr(0, 3)), "FF FE FF");
    // The float starts after 1 + 2 + 4 + 8 + 8 = 23 bytes, and the empty string after another 4 +
    // 8, at 35. That string consists of its zero count alone.
    EXPECT_EQ(Hex(bytes.substr(23, 4)), "3F 80 00 00");
    EXPECT_EQ(Hex(bytes.substr(35, 4)), "00 00 00 00");

    ByteBuffer r(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(r.ReadByte(), 255);
    EXPECT_EQ(r.ReadShort(), 0xFFFE);  // read back unsigned
    EXPECT_EQ(r.ReadInt(), -1);
    EXPECT_EQ(r.ReadLong(), 1ll << 40);
    EXPECT_EQ(r.ReadUint64(), ~0ull);
    EXPECT_EQ(r.ReadFloat(), 1.0f);
    EXPECT_EQ(r.ReadDouble(), -2.5);
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_EQ(r.ReadString(), "abc");
    EXPECT_EQ(r.ReadBytes(), "xy");  // WriteInt + WriteBytes reads back with ReadBytes
    EXPECT_EQ(r.ToBytes(), bytes);   // the whole content whatever the position
    ExpectError<EndOfStreamException>([&] { r.ReadByte(); },
                                      "Unable to read beyond the end of the stream.");
}

// How a buffer is constructed decides its direction: without data it only writes, with data it
// only reads. A missing optional counts as without data.
TEST(ByteBuffer, EachFormRefusesTheOtherSideAndCloseEndsIt) {
    ByteBuffer w;
    ExpectError<InvalidOperationException>([&] { w.ReadInt(); }, "ByteBuffer has no reader");
    ByteBuffer r(std::vector<uint8_t>{1, 0, 0, 0});
    ExpectError<InvalidOperationException>([&] { r.WriteInt(1); }, "ByteBuffer has no writer");
    auto none = ByteBuffer::FromOptional(std::nullopt);
    EXPECT_TRUE(none->CanWrite());
    r.Close();
    // The four bytes are still unread, so the error comes from the closing and not from a lack of
    // data.
    ExpectError<ObjectDisposedException>([&] { r.ReadInt(); }, "Cannot access a closed buffer.");
    ExpectError<ObjectDisposedException>([&] { r.ToBytes(); }, "Cannot access a closed buffer.");
}

TEST(ByteBuffer, CountsFromTheDataAreBoundedByWhatIsLeft) {
    // Count 5 with 3 bytes behind it, and a negative count: both fail and consume nothing.
    for (auto data : {std::vector<uint8_t>{5, 0, 0, 0, 'a', 'b', 'c'},
                      std::vector<uint8_t>{0xff, 0xff, 0xff, 0xff, 'a'}}) {
        ByteBuffer r(data);
        ExpectError<EndOfStreamException>([&] { r.ReadString(); },
                                          "Unable to read beyond the end of the stream.");
        // The four bytes of the count are given back as well, so a failed read leaves no
        // half-consumed string.
        EXPECT_EQ(r.Position(), 0u);
    }
}

TEST(CircularByteBuffer, ChecksConstructorArguments) {
    ExpectError<ArgumentOutOfRangeException>([] { CircularByteBuffer b(-1, 2.0f); },
                                             "Capacity out of range!");
    // NaN needs its own case because it compares false with both limits, so a plain test for too
    // small or too large would let it through.
    for (float f : {0.5f, 10.5f, std::numeric_limits<float>::quiet_NaN()})
        ExpectError<ArgumentOutOfRangeException>([&] { CircularByteBuffer b(8, f); },
                                                 "GrowFactor out of range.");
    CircularByteBuffer b;
    EXPECT_EQ(b.Capacity(), 32);
    EXPECT_EQ(b.ShrinkThresold(), 32);
}

// When the content wraps past the end of the storage, growing has to lay it out again in reading
// order; copying the array as it lies would mix old and new bytes.
TEST(CircularByteBuffer, GrowsAroundTheWrapAndKeepsOrder) {
    CircularByteBuffer b(4, 2.0f);
    auto seed = Seq(5, 100);
    // The arguments are the array, its length, the start offset and the number of bytes to take.
    b.Enqueue(seed.data(), 5, 0, 2);
    b.Dequeue(2);
    b.Enqueue(seed.data(), 5, 0, 3);  // head 2, three bytes, wrapped
    EXPECT_EQ(b.Head(), 2);
    auto more = Seq(4, 1);
    // 3 bytes held plus 4 new ones exceed the capacity of 4, and doubling to 8 is enough for the
    // 7.
    b.Enqueue(more.data(), 4, 0, 4);
    EXPECT_EQ(b.Capacity(), 8);
    EXPECT_EQ(b.ToArray(), (std::vector<uint8_t>{100, 101, 102, 1, 2, 3, 4}));
    // One byte into a full ring: capacity x factor, at least capacity + 4.
    b.Enqueue(5);
    // The byte before this one filled the ring to 8 of 8, so this one forces the growth to 16.
    b.Enqueue(6);
    EXPECT_EQ(b.Capacity(), 16);
    // With a factor of 1.0 multiplying gains nothing, so the minimum step of 4 takes the capacity
    // from 4 to 8.
    CircularByteBuffer slow(4, 1.0f);
    for (int i = 0; i < 5; ++i) slow.Enqueue(uint8_t(i));
    EXPECT_EQ(slow.Capacity(), 8);
    auto block = Seq(20);
    slow.Enqueue(block.data(), 20, 0, 20);  // factor 1.0 still reaches the required size
    EXPECT_EQ(slow.Count(), 25);
    // The five single bytes have to come out before the block, which shows that the order held
    // through the growth.
    EXPECT_EQ(slow.Dequeue(5), Seq(5));
    EXPECT_EQ(slow.ToArray(), block);
}

TEST(CircularByteBuffer, PeekDequeueCopyAndClear) {
    CircularByteBuffer b(8, 2.0f);
    auto v = Seq(6, 10);
    b.Enqueue(v.data(), 6, 0, 6);
    // Peeking leaves the byte in place: the next peek starts with the same 10, and so does the
    // first dequeue.
    EXPECT_EQ(b.Peek(), 10);
    EXPECT_EQ(b.Peek(3), (std::vector<uint8_t>{10, 11, 12}));
    EXPECT_EQ(b.Dequeue(), 10);
    std::vector<uint8_t> target(8, 0);
    // Five bytes go to indexes 2 to 6, and the zeros around them stay as they were. Copying does
    // not consume, so the count is still 5.
    b.CopyTo(target.data(), 8, 2);
    EXPECT_EQ(target, (std::vector<uint8_t>{0, 0, 11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(b.Count(), 5);
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    // Clearing drops the content but keeps the storage; only SetCapacity reduces it here.
    EXPECT_EQ(b.Capacity(), 8);
    b.SetCapacity(3);
    EXPECT_EQ(b.Capacity(), 3);
}

// Where several checks could fail, the text shows which one comes first. On an empty ring a
// negative count is reported as invalid before the lack of data is noticed.
TEST(CircularByteBuffer, ErrorTextsInCheckOrder) {
    CircularByteBuffer b(8, 2.0f);
    uint8_t one[1] = {1};
    uint8_t four[4] = {};
    ExpectError<InvalidOperationException>([&] { b.Dequeue(); }, "InvalidOperation EmptyBuffer");
    ExpectError<InvalidOperationException>([&] { b.Peek(); }, "InvalidOperation EmptyBuffer");
    ExpectError<ArgumentOutOfRangeException>([&] { b.Dequeue(-1); }, "Invalid popCount");
    ExpectError<InvalidOperationException>([&] { b.Dequeue(1); }, "Dequeue Count exceed");
    ExpectError<ArgumentOutOfRangeException>([&] { b.Peek(-1); }, "Invalid count");
    ExpectError<InvalidOperationException>([&] { b.Peek(1); },
                                           "InvalidOperation Peek, Exceed the buffer size");
    ExpectError<ArgumentNullException>([&] { b.Enqueue(nullptr, 0, 0, 0); }, "array");
    // The start offset must lie inside the array even when nothing is copied, so offset 0 in an
    // array of length 0 is refused.
    ExpectError<ArgumentOutOfRangeException>([&] { b.Enqueue(one, 0, 0, 0); },
                                             "Invalid startOffset");  // zero bytes, empty array
    ExpectError<ArgumentOutOfRangeException>([&] { b.Enqueue(four, 4, -1, 1); },
                                             "Invalid startOffset");
    // The offset is valid here, but 1 + 4 reaches past the end of the four bytes.
    ExpectError<ArgumentOutOfRangeException>([&] { b.Enqueue(four, 4, 1, 4); }, "Ivalid count");
    ExpectError<ArgumentOutOfRangeException>([&] { b.Enqueue(four, 4, 0, -1); }, "Ivalid count");
    ExpectError<ArgumentNullException>([&] { b.CopyTo(nullptr, 0, 0); }, "array");
    b.Enqueue(four, 4, 0, 4);
    ExpectError<ArgumentOutOfRangeException>([&] { b.CopyTo(four, 4, -1); },
                                             "index ArgumentOutOfRange");
    // Four bytes starting at index 1 would need room for five.
    ExpectError<ArgumentException>([&] { b.CopyTo(four, 4, 1); }, "Argument InvalidOffLen");
    const uint8_t* p;
    int32_t off, cnt;
    ExpectError<ArgumentOutOfRangeException>(
        [&] { b.CheckoutMaxContinuousBuffer(-1, p, off, cnt); }, "Invalid Require count!");
    // None of the refused calls may have removed or added a byte.
    EXPECT_EQ(b.Count(), 4);
}

// Above the threshold the results match halving for as long as the content fits, with the initial
// capacity as the floor. 81920 holding 10241 goes to 40960 and 20480, since 10240 would be one
// byte short. 65536 holding 5000 stops at 10240 instead of 8192.
TEST(CircularByteBuffer, ShrinkRule) {
    struct Case {
        int32_t capacity, init, threshold, held, expected;
    };
    const Case cases[] = {
        {65536, 10240, 40960, 20000, 32768}, {65536, 10240, 40960, 40000, 65536},
        {40960, 10240, 40960, 0, 40960},     // at the threshold: never shrinks
        {65536, 10240, 40960, 5000, 10240},  // small content: back to the initial capacity
        {81920, 10240, 40960, 10241, 20480},
    };
    for (const auto& c : cases) {
        CircularByteBuffer b(c.init, 2.0f);
        b.ShrinkThresold(c.threshold);
        // Enlarges the empty ring directly, so each case starts from a chosen capacity instead of
        // one reached by growth.
        b.SetCapacity(c.capacity);
        std::vector<uint8_t> fill(size_t(c.held), 7);
        // An empty vector may return a null pointer, and Enqueue refuses both null and an array of
        // length zero.
        if (c.held) b.Enqueue(fill.data(), c.held, 0, c.held);
        b.TryShrink();
        EXPECT_EQ(b.Capacity(), c.expected) << c.capacity << " holding " << c.held;
        EXPECT_EQ(b.Count(), c.held);
    }
}

// A checkout lends one unbroken stretch of the storage. Wrapped content therefore takes two
// rounds, each followed by a Dequeue of what was used.
TEST(CircularByteBuffer, ContiguousCheckoutStopsAtTheEndOfStorage) {
    CircularByteBuffer b(16, 2.0f);
    auto v = Seq(16);
    b.Enqueue(v.data(), 16, 0, 12);
    b.Dequeue(10);
    // Indexes 12 to 15 take the first four bytes and indexes 0 to 3 the other four.
    b.Enqueue(v.data(), 16, 0, 8);  // head 10, 10 bytes, wrapped
    const uint8_t* p = nullptr;
    int32_t off = 0, cnt = 0;
    // Asking for more than there is is allowed. Of the 10 bytes held, the 6 from index 10 to the
    // end of the 16 are offered.
    b.CheckoutMaxContinuousBuffer(10240, p, off, cnt);
    EXPECT_EQ(off, 10);
    EXPECT_EQ(cnt, 6);
    // The pointer refers to the start of the storage, so the offset has to be added to reach the
    // data.
    EXPECT_EQ(p[off], 10);
    b.CheckoutMaxContinuousBuffer(3, p, off, cnt);
    EXPECT_EQ(cnt, 3);
    // The checkouts consumed nothing; this call does, and it takes the head round to index 0 with
    // 4 bytes left.
    b.Dequeue(6);
    b.CheckoutMaxContinuousBuffer(10240, p, off, cnt);
    EXPECT_EQ(off, 0);
    EXPECT_EQ(cnt, 4);
    b.Dequeue(4);
    b.CheckoutMaxContinuousBuffer(10240, p, off, cnt);
    // An empty ring yields a count of zero and no error, unlike Peek.
    EXPECT_EQ(cnt, 0);
}
