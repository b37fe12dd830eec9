#pragma once
// A growable first-in-first-out byte ring. The transport keeps its output and input queues in two
// of them and sends straight out of the storage through the contiguous checkout; the shrink rule
// gives memory back after a burst.
#include <cstdint>
#include <string>
#include <vector>

#include "net/NetErrors.h"

namespace Kiv {

class CircularByteBuffer {
public:
    static constexpr int32_t MININUM_GROW = 4;
    static constexpr int32_t DEFAULT_CAPACITY = 32;
    static constexpr float DEFAULT_GROW_FACTOR = 2.0f;
    static constexpr float MIN_GROW_FACTOR = 1.0f;
    static constexpr float MAX_GROW_FACTOR = 10.0f;

    CircularByteBuffer() : CircularByteBuffer(DEFAULT_CAPACITY, DEFAULT_GROW_FACTOR) {}
    explicit CircularByteBuffer(int32_t capacity)
        : CircularByteBuffer(capacity, DEFAULT_GROW_FACTOR) {}
    CircularByteBuffer(int32_t capacity, float growFactor);

    int32_t Count() const { return _size; }
    int32_t Capacity() const { return int32_t(_array.size()); }
    int32_t ShrinkThresold() const { return _shrinkThreshold; }
    void ShrinkThresold(int32_t v) { _shrinkThreshold = v; }
    int32_t Head() const { return _head; }
    int32_t Tail() const { return _tail; }

    void Enqueue(uint8_t b);
    void Enqueue(const uint8_t* array, int32_t arrayLength, int32_t startOffset, int32_t count);
    uint8_t Dequeue();
    std::vector<uint8_t> Dequeue(int32_t count);
    // Dequeue without copying the bytes out (after they were sent in place).
    void Drop(int32_t count);
    uint8_t Peek() const;
    std::vector<uint8_t> Peek(int32_t count) const;
    void CopyTo(uint8_t* array, int32_t arrayLength, int32_t index) const;
    std::vector<uint8_t> ToArray() const;
    void Clear();
    void SetCapacity(int32_t capacity);
    void TrimToSize() { SetCapacity(_size); }
    void TryShrink();
    // The longest run of held bytes that starts at the head and is contiguous in storage, at
    // most `requireCount`; valid until the ring changes.
    void CheckoutMaxContinuousBuffer(int32_t requireCount, const uint8_t*& buffer, int32_t& offset,
                                     int32_t& count) const;

private:
    void CopyOut(uint8_t* dst, int32_t count) const;
    void Grow(int64_t needed, bool oneByte);

    std::vector<uint8_t> _array;
    int32_t _head = 0;
    int32_t _tail = 0;
    int32_t _size = 0;
    int32_t _growFactor = 200;
    int32_t _shrinkThreshold = 32;
    int32_t _initCapacity = 32;
};

}  // namespace Kiv
