#pragma once
// A growable byte array with one cursor for both reading and writing. Messages are packed into a
// fresh one (write, then take the bytes) or read from the front of one made over received bytes.
// Integers are little-endian, floating point big-endian, strings an int32 count plus UTF-8.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "net/NetErrors.h"

namespace Kiv {

class UnsafeByteBuffer : public Engine::Object {
public:
    static constexpr int32_t Init_Buffer_Size = 32;
    static constexpr int32_t Array_Max_Size = 2147483591;
    static constexpr int32_t Size_Int = 4;
    static constexpr int32_t Size_Short = 2;
    static constexpr int32_t Size_Int16 = 2;
    static constexpr int32_t Size_Int64 = 8;
    static constexpr int32_t Size_Long = 8;

    UnsafeByteBuffer();
    // Takes the bytes as its content (moved in, not copied): cursor 0, size = capacity = length.
    explicit UnsafeByteBuffer(std::vector<uint8_t> data);
    UnsafeByteBuffer(const uint8_t* data, size_t length);
    std::string TypeName() const override { return "Kiv.UnsafeByteBuffer"; }

    void WriteByte(uint8_t v) { WriteRaw(&v, 1); }
    void WriteShort(int16_t v) { WriteLE(uint16_t(v)); }
    void WriteUshort(uint16_t v) { WriteLE(v); }
    void WriteInt(int32_t v) { WriteLE(uint32_t(v)); }
    void WriteUint(uint32_t v) { WriteLE(v); }
    void WriteLong(int64_t v) { WriteLE(uint64_t(v)); }
    void WriteUint64(uint64_t v) { WriteLE(v); }
    void WriteDouble(double v);
    void WriteString(std::string_view s);
    // Copies `len` bytes of `data` starting at `offset`; no count in front.
    void WriteBytes(const uint8_t* data, size_t dataLength, int32_t offset, int32_t len);
    void WriteBytes(std::string_view bytes) {
        WriteBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0,
                   int32_t(bytes.size()));
    }
    void InitWithBytes(std::string_view bytes) { WriteBytes(bytes); }

    uint8_t ReadByte();
    int16_t ReadShort() { return int16_t(ReadLE<uint16_t>("Read short out of memory")); }
    uint16_t ReadUshort() { return ReadLE<uint16_t>("Read ushort out of memory"); }
    int32_t ReadInt() { return int32_t(ReadLE<uint32_t>("Read int out of memory")); }
    uint32_t ReadUint() { return ReadLE<uint32_t>("Read int out of memory"); }
    int64_t ReadLong() { return int64_t(ReadLE<uint64_t>("Read long out of memory")); }
    uint64_t ReadUint64() { return ReadLE<uint64_t>("Read Uint64 out of memory"); }
    float ReadFloat();
    double ReadDouble();
    // Lua strings are byte strings, so the UTF-8 bytes pass through unchanged.
    std::string ReadString();
    std::string ReadLongString() { return ReadString(); }
    std::string ReadString(int32_t len);
    std::string ReadBytes();
    std::string ReadBytes(int32_t len);
    std::string ReadToEnd();

    void Reset() { _curssor = 0; }
    std::string ToBytes() const;
    std::string GetString() const { return ToBytes(); }
    // The storage itself (not a copy) and the number of valid bytes in it.
    const uint8_t* GetInternalBytes(int32_t& len) const {
        len = _size;
        return _buffer.data();
    }
    int32_t GetSize() const { return _size; }
    int32_t GetCursor() const { return _curssor; }
    int32_t GetCapacity() const { return _capacity; }
    // Moves the cursor over bytes read or written in place. Unlike a raw cursor bump these are
    // checked, so the cursor never leaves the storage.
    void ConsumeRead(int32_t n);
    void ConsumeWrite(int32_t n);
    void Close() {}
    void Flush() {}

private:
    void EnsureCapacity(int64_t n);
    void WriteRaw(const void* p, int32_t n) {
        EnsureCapacity(n);
        std::memcpy(_buffer.data() + _curssor, p, size_t(n));
        _curssor += n;
        _size = _curssor;
    }
    template <class T>
    void WriteLE(T v) {
        uint8_t b[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) b[i] = uint8_t(v >> (8 * i));
        WriteRaw(b, int32_t(sizeof(T)));
    }
    void CheckRead(int64_t len, const char* error) const {
        int64_t end = int64_t(_curssor) + len;
        if (len < 0 || _curssor < 0 || end > _size) throw OutOfMemoryException(error);
    }
    template <class T>
    T ReadLE(const char* error) {
        CheckRead(int64_t(sizeof(T)), error);
        T v = 0;
        const uint8_t* p = _buffer.data() + _curssor;
        for (size_t i = 0; i < sizeof(T); ++i) v |= T(T(p[i]) << (8 * i));
        _curssor += int32_t(sizeof(T));
        return v;
    }

    std::vector<uint8_t> _buffer;
    int32_t _curssor = 0;
    int32_t _size = 0;
    int32_t _capacity = 0;
};

}  // namespace Kiv
