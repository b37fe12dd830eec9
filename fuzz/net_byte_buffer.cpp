// The message buffers reading untrusted bytes: every read either succeeds within the data or
// fails with its error; the byte ring replays what it was given.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "net/ByteBuffer.h"
#include "net/CircularByteBuffer.h"
#include "net/UnsafeByteBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the sequence of reads; the rest is the buffer.
    uint8_t program = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    Kiv::UnsafeByteBuffer u(bytes);
    Kiv::ByteBuffer b{std::vector<uint8_t>(bytes)};
    for (int step = 0; step < 64; ++step) {
        int op = (program + step * 7) % 9;
        try {
            switch (op) {
                case 0:
                    u.ReadByte();
                    break;
                case 1:
                    u.ReadInt();
                    break;
                case 2:
                    u.ReadString();
                    break;
                case 3:
                    u.ReadBytes();
                    break;
                case 4:
                    u.ReadDouble();
                    break;
                case 5:
                    u.ReadString(int32_t(program) - 100);
                    break;
                case 6:
                    b.ReadString();
                    break;
                case 7:
                    b.ReadLong();
                    break;
                default:
                    b.ReadFloat();
                    break;
            }
        } catch (const std::exception&) {
        }
        if (u.GetCursor() > u.GetSize()) __builtin_trap();
    }
    u.ReadToEnd();
    // The ring gives back exactly what went in, in order, across growth and wrap.
    Kiv::CircularByteBuffer ring(8, 2.0f);
    std::vector<uint8_t> out;
    size_t at = 0;
    while (at < bytes.size()) {
        int32_t n = int32_t(std::min<size_t>(bytes.size() - at, 1 + (bytes[at] % 13)));
        ring.Enqueue(bytes.data(), int32_t(bytes.size()), int32_t(at), n);
        at += size_t(n);
        auto part = ring.Dequeue(ring.Count() / 2);
        out.insert(out.end(), part.begin(), part.end());
        ring.TryShrink();
    }
    auto rest = ring.ToArray();
    out.insert(out.end(), rest.begin(), rest.end());
    if (out != bytes) __builtin_trap();
    return 0;
}
