#pragma once
// A message buffer in one of two forms: created empty it only writes (appending to a growable
// stream); created over bytes it only reads them from the front. Incoming messages and the
// connection events are wrapped in the reading form and unpacked on the main thread.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "net/NetErrors.h"

namespace Kiv {

class ByteBuffer : public Engine::Object {
public:
    // The writing form.
    ByteBuffer();
    // The reading form over the bytes (moved in, not copied).
    explicit ByteBuffer(std::vector<uint8_t> data);
    ByteBuffer(const uint8_t* data, size_t length);
    // Lua's constructor: a missing array gives the writing form.
    static std::shared_ptr<ByteBuffer> FromOptional(const std::optional<std::string_view>& bytes);
    std::string TypeName() const override { return "Kiv.ByteBuffer"; }

    bool CanWrite() const { return _open && _writer; }
    bool CanRead() const { return _open && !_writer; }

    void WriteByte(int32_t v) {
        uint8_t b = uint8_t(v);
        Append(&b, 1);
    }
    void WriteShort(uint16_t v) { WriteLE(v); }
    void WriteInt(int32_t v) { WriteLE(uint32_t(v)); }
    void WriteLong(int64_t v) { WriteLE(uint64_t(v)); }
    void WriteUint64(uint64_t v) { WriteLE(v); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteString(std::string_view s);
    void WriteBytes(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
    void InitWithBytes(std::string_view bytes) { WriteBytes(bytes); }

    int32_t ReadByte() { return *Take(1); }
    uint16_t ReadShort() { return ReadLE<uint16_t>(); }
    int32_t ReadInt() { return int32_t(ReadLE<uint32_t>()); }
    int64_t ReadLong() { return int64_t(ReadLE<uint64_t>()); }
    uint64_t ReadUint64() { return ReadLE<uint64_t>(); }
    float ReadFloat();
    double ReadDouble();
    std::string ReadString() { return std::string(ReadStringView()); }
    std::string ReadLongString() { return ReadString(); }
    std::string ReadBytes() { return ReadString(); }
    // A counted string read in place; valid while the buffer lives. The count is checked
    // against the bytes left before anything is taken.
    std::string_view ReadStringView();

    // The whole content, whatever the read position.
    std::string ToBytes() const;
    void Flush() { CheckOpen(); }
    void Close();

    // Bytes left to read (0 for the writing form).
    size_t Remaining() const { return _writer ? 0 : _data.size() - _pos; }
    size_t Position() const { return _pos; }

private:
    void CheckOpen() const {
        if (!_open) throw ObjectDisposedException("Cannot access a closed buffer.");
    }
    void Append(const void* p, size_t n) {
        CheckOpen();
        if (!_writer) throw InvalidOperationException("ByteBuffer has no writer");
        const uint8_t* b = static_cast<const uint8_t*>(p);
        _data.insert(_data.end(), b, b + n);
    }
    const uint8_t* Take(size_t n) {
        CheckOpen();
        if (_writer) throw InvalidOperationException("ByteBuffer has no reader");
        if (n > _data.size() - _pos)
            throw EndOfStreamException("Unable to read beyond the end of the stream.");
        const uint8_t* p = _data.data() + _pos;
        _pos += n;
        return p;
    }
    template <class T>
    void WriteLE(T v) {
        uint8_t b[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) b[i] = uint8_t(v >> (8 * i));
        Append(b, sizeof(T));
    }
    template <class T>
    T ReadLE() {
        const uint8_t* p = Take(sizeof(T));
        T v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= T(T(p[i]) << (8 * i));
        return v;
    }

    std::vector<uint8_t> _data;
    size_t _pos = 0;
    bool _writer = true;
    bool _open = true;
};

}  // namespace Kiv
