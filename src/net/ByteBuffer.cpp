/*
 * Packs and unpacks floating-point numbers and length-prefixed strings in a byte vector, and
 * creates, copies out and closes that vector. Floats and doubles are stored highest byte first by
 * shifting their bits, so the layout does not depend on the host's byte order. Writes go through
 * Append, and reads take their bytes through Take.
 */
#include "net/ByteBuffer.h"

#include <bit>

namespace Kiv {

ByteBuffer::ByteBuffer() = default;

ByteBuffer::ByteBuffer(std::vector<uint8_t> data) : _data(std::move(data)), _writer(false) {}

// A null pointer gives an empty buffer for writing; otherwise the bytes are copied, and the
// caller's memory may go.
ByteBuffer::ByteBuffer(const uint8_t* data, size_t length) : _writer(data == nullptr) {
    if (data) _data.assign(data, data + length);
}

std::shared_ptr<ByteBuffer> ByteBuffer::FromOptional(const std::optional<std::string_view>& bytes) {
    if (!bytes) return std::make_shared<ByteBuffer>();
    return std::make_shared<ByteBuffer>(reinterpret_cast<const uint8_t*>(bytes->data()),
                                        bytes->size());
}

void ByteBuffer::WriteFloat(float v) {
    uint32_t bits = std::bit_cast<uint32_t>(v);
    // For example, 1.0f has the bits 0x3F800000 and is written as 3F 80 00 00.
    uint8_t b[4] = {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
    Append(b, 4);
}

void ByteBuffer::WriteDouble(double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (56 - 8 * i));
    Append(b, 8);
}

// The prefix counts bytes, not characters, and has to fit in a signed 32-bit integer.
void ByteBuffer::WriteString(std::string_view s) {
    if (s.size() > size_t(INT32_MAX)) throw IOException("Byte stream too long");
    WriteInt(int32_t(s.size()));
    Append(s.data(), s.size());
}

float ByteBuffer::ReadFloat() {
    const uint8_t* p = Take(4);
    uint32_t bits = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return std::bit_cast<float>(bits);
}

double ByteBuffer::ReadDouble() {
    const uint8_t* p = Take(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | p[i];
    return std::bit_cast<double>(bits);
}

// The view points into _data, so it is good only until the buffer is changed or closed. A bad
// count moves the position back to before the prefix: with a count of 5 and 3 bytes left, the
// string is not consumed.
std::string_view ByteBuffer::ReadStringView() {
    size_t start = _pos;
    int32_t n = ReadInt();
    // A count from the wire is never trusted: it must fit in what is left.
    if (n < 0 || size_t(n) > _data.size() - _pos) {
        _pos = start;
        throw EndOfStreamException("Unable to read beyond the end of the stream.");
    }
    const uint8_t* p = Take(size_t(n));
    return std::string_view(reinterpret_cast<const char*>(p), size_t(n));
}

// Copies the whole buffer, wherever _pos stands.
std::string ByteBuffer::ToBytes() const {
    CheckOpen();
    return std::string(reinterpret_cast<const char*>(_data.data()), _data.size());
}

void ByteBuffer::Close() {
    CheckOpen();
    _open = false;
    _data.clear();
    // clear leaves the capacity in place; this asks for the memory to be given back.
    _data.shrink_to_fit();
    _pos = 0;
}

}  // namespace Kiv
