/*
 * Implements the storage growth, bulk copies, floating point and counted reads of a byte buffer.
 * Writes make room through EnsureCapacity, copy at the cursor, advance it and set the size to the
 * cursor, so whatever lay beyond is no longer readable. Reads are checked against the size, not
 * the capacity, before the cursor moves. As both directions share the cursor, reading back what
 * was written needs a Reset first.
 */
#include "net/UnsafeByteBuffer.h"

#include <bit>

namespace Kiv {

UnsafeByteBuffer::UnsafeByteBuffer() : _buffer(Init_Buffer_Size), _capacity(Init_Buffer_Size) {}

UnsafeByteBuffer::UnsafeByteBuffer(std::vector<uint8_t> data) : _buffer(std::move(data)) {
    if (_buffer.size() > size_t(Array_Max_Size)) throw IOException("Byte stream too long");
    _size = _capacity = int32_t(_buffer.size());
}

UnsafeByteBuffer::UnsafeByteBuffer(const uint8_t* data, size_t length) {
    if (!data) throw ArgumentNullException("ArgumentNull_Buffer");
    if (length > size_t(Array_Max_Size)) throw IOException("Byte stream too long");
    _buffer.assign(data, data + length);
    _size = _capacity = int32_t(length);
}

// Makes room for n bytes after the cursor, in 64-bit arithmetic so the sum cannot wrap. With
// capacity 32 and cursor 30, 4 more bytes need 34 and the storage doubles to 64; 100 more need
// 130, which is past the double, so exactly 130 is allocated.
void UnsafeByteBuffer::EnsureCapacity(int64_t n) {
    int64_t required = int64_t(_curssor) + n;
    if (required > INT32_MAX) throw IOException("Byte stream too long");
    // An exact fit grows too: cursor 28 plus 4 is 32, not below a capacity of 32.
    if (required < _capacity) return;
    int64_t doubled = int64_t(_capacity) * 2;
    int64_t newCapacity = (required < doubled && doubled <= INT32_MAX) ? doubled : required;
    if (newCapacity > Array_Max_Size) {
        if (required > Array_Max_Size) throw IOException("Byte stream too long");
        // Doubling may pass the limit although the request itself fits, so the capacity is cut
        // back to the limit.
        newCapacity = Array_Max_Size;
    }
    // Only bytes up to the cursor stay valid after a write, so only those move.
    std::vector<uint8_t> grown(static_cast<size_t>(newCapacity));
    std::memcpy(grown.data(), _buffer.data(), size_t(_curssor));
    _buffer.swap(grown);
    _capacity = int32_t(newCapacity);
}

void UnsafeByteBuffer::WriteDouble(double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    uint8_t b[8];
    // Most significant byte first, the reverse of the integers: 1.0 is written as 3F F0 and six
    // zero bytes.
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (56 - 8 * i));
    WriteRaw(b, 8);
}

void UnsafeByteBuffer::WriteString(std::string_view s) {
    if (s.size() > size_t(INT32_MAX)) throw IOException("Byte stream too long");
    int32_t n = int32_t(s.size());
    // Reserving count and text together makes a text that is too long throw before its count has
    // been written.
    EnsureCapacity(int64_t(n) + Size_Int);
    WriteInt(n);
    WriteRaw(s.data(), n);
}

void UnsafeByteBuffer::WriteBytes(const uint8_t* data, size_t dataLength, int32_t offset,
                                  int32_t len) {
    if (!data && dataLength) throw ArgumentNullException("ArgumentNull_Buffer");
    if (offset < 0 || len < 0 || int64_t(offset) + len > int64_t(dataLength))
        throw ArgumentOutOfRangeException("Argument InvalidOffLen");
    // Nothing is copied, but like any other write this one ends the valid bytes at the cursor.
    if (len == 0) {
        EnsureCapacity(0);
        _size = _curssor;
        return;
    }
    WriteRaw(data + offset, len);
}

uint8_t UnsafeByteBuffer::ReadByte() {
    CheckRead(1, "Read byte out of memory");
    return _buffer[size_t(_curssor++)];
}

float UnsafeByteBuffer::ReadFloat() {
    CheckRead(4, "Read float out of memory");
    const uint8_t* p = _buffer.data() + _curssor;
    uint32_t bits = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    _curssor += 4;
    return std::bit_cast<float>(bits);
}

double UnsafeByteBuffer::ReadDouble() {
    CheckRead(8, "Read double out of memory");
    const uint8_t* p = _buffer.data() + _curssor;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | p[i];
    _curssor += 8;
    return std::bit_cast<double>(bits);
}

std::string UnsafeByteBuffer::ReadString() {
    CheckRead(Size_Int, "Read string out of memory");
    int32_t len = ReadInt();
    try {
        return ReadString(len);
    } catch (...) {
        _curssor -= Size_Int;  // a failed read leaves the buffer as it was
        throw;
    }
}

// The length is checked before the string is built, so a negative count or one beyond the
// remaining bytes throws without allocating that much.
std::string UnsafeByteBuffer::ReadString(int32_t len) {
    CheckRead(len, "Read string out of memory");
    std::string s(reinterpret_cast<const char*>(_buffer.data()) + _curssor, size_t(len));
    _curssor += len;
    return s;
}

// Expects an int32 count in front, which WriteBytes does not write; the writer has to put it there
// with WriteInt.
std::string UnsafeByteBuffer::ReadBytes() {
    CheckRead(Size_Int, "Read bytes out of memory");
    int32_t len = ReadInt();
    try {
        return ReadBytes(len);
    } catch (...) {
        _curssor -= Size_Int;
        throw;
    }
}

std::string UnsafeByteBuffer::ReadBytes(int32_t len) {
    CheckRead(len, "Read bytes out of memory");
    std::string s(reinterpret_cast<const char*>(_buffer.data()) + _curssor, size_t(len));
    _curssor += len;
    return s;
}

std::string UnsafeByteBuffer::ReadToEnd() {
    // The cursor can lie past the size because ConsumeRead allows any position up to the capacity.
    if (_size < _curssor) throw InvalidOperationException("Invalid size or curssor");
    std::string s(reinterpret_cast<const char*>(_buffer.data()) + _curssor,
                  size_t(_size - _curssor));
    _curssor = _size;
    return s;
}

// Takes the bytes before the cursor, not up to the size: a whole message after packing, but an
// empty string right after Reset.
std::string UnsafeByteBuffer::ToBytes() const {
    return std::string(reinterpret_cast<const char*>(_buffer.data()), size_t(_curssor));
}

void UnsafeByteBuffer::ConsumeRead(int32_t n) {
    int64_t c = int64_t(_curssor) + n;
    if (c < 0 || c > _capacity) throw ArgumentOutOfRangeException("ConsumeRead out of range");
    _curssor = int32_t(c);
}

// Also moves the end of the valid bytes, so a negative n cuts off the last bytes written.
void UnsafeByteBuffer::ConsumeWrite(int32_t n) {
    int64_t c = int64_t(_curssor) + n;
    if (c < 0 || c > _capacity) throw ArgumentOutOfRangeException("ConsumeWrite out of range");
    _curssor = int32_t(c);
    _size = _curssor;
}

}  // namespace Kiv
