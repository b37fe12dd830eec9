/*
 * Keeps bytes in first-in-first-out order in one vector whose used part may run past the end and
 * continue at index 0. _head is the next byte to read and _tail the next slot to write; both are
 * equal when the ring is empty and when it is full, so _size tells the two apart. The enqueue
 * methods call Grow when the bytes would not fit, and Grow and TryShrink only choose a capacity
 * that SetCapacity then applies. Reads of a whole range share CopyOut, which leaves the head where
 * it is. Nothing here locks.
 */
#include "net/CircularByteBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv {

CircularByteBuffer::CircularByteBuffer(int32_t capacity, float growFactor) {
    if (capacity < 0) throw ArgumentOutOfRangeException("Capacity out of range!");
    // The test is written as a negated range so that NaN, which fails both comparisons, is refused
    // too.
    if (!(growFactor >= MIN_GROW_FACTOR && growFactor <= MAX_GROW_FACTOR))
        throw ArgumentOutOfRangeException("GrowFactor out of range.");
    _array.assign(size_t(capacity), 0);
    // The factor is held as a whole percentage, so 1.5 becomes 150 and anything finer than a
    // hundredth is cut off.
    _growFactor = int32_t(growFactor * 100.0f);
    _initCapacity = capacity;
}

// One byte takes a single growth step, so 32 at 200 percent becomes 64. A block repeats the step
// until it fits: 100 bytes needed from 32 goes 64, then 128. All sums are 64-bit and are brought
// back into the int32 range before SetCapacity.
void CircularByteBuffer::Grow(int64_t needed, bool oneByte) {
    int64_t capacity = int64_t(_array.size());
    int64_t next;
    if (oneByte) {
        next = capacity * _growFactor / 100;
        if (next > INT32_MAX) next = int64_t(_size) + 1;
    } else {
        next = capacity;
        // A ring of capacity 0 or a factor of 1.0 would never reach the size by multiplying.
        while (next < needed) {
            int64_t product = next * _growFactor / 100;
            // Integer division can also stall a small ring: capacity 1 at 150 percent gives 1
            // again.
            if (product > INT32_MAX || product <= next) {
                next = needed;
                break;
            }
            next = product;
        }
    }
    // This minimum step lets a ring of capacity 0 go to 4 for its first byte.
    next = std::max(next, capacity + MININUM_GROW);
    next = std::max(next, needed);
    // The minimum step can pass the limit although the needed size still fits, so only a needed
    // size above it is an error.
    if (next > INT32_MAX) {
        if (needed > INT32_MAX) throw ArgumentOutOfRangeException("Capacity out of range!");
        next = INT32_MAX;
    }
    SetCapacity(int32_t(next));
}

void CircularByteBuffer::Enqueue(uint8_t b) {
    if (_size == INT32_MAX) throw ArgumentOutOfRangeException("Capacity out of range!");
    if (_size == Capacity()) Grow(int64_t(_size) + 1, true);
    _array[size_t(_tail)] = b;
    _tail = (_tail + 1) % Capacity();
    ++_size;
}

void CircularByteBuffer::Enqueue(const uint8_t* array, int32_t arrayLength, int32_t startOffset,
                                 int32_t count) {
    if (!array) throw ArgumentNullException("array");
    if (startOffset < 0 || startOffset >= arrayLength)
        throw ArgumentOutOfRangeException("Invalid startOffset");
    if (count < 0 || int64_t(startOffset) + count > arrayLength)
        throw ArgumentOutOfRangeException("Ivalid count");
    int64_t total = int64_t(_size) + count;
    if (total > INT32_MAX) throw ArgumentOutOfRangeException("Capacity out of range!");
    // Leaves before the modulo below, which would divide by zero on a ring of capacity 0.
    if (count == 0) return;
    if (total > Capacity()) Grow(total, false);
    // Read after Grow, because growing changes the capacity and moves the tail.
    int32_t cap = Capacity();
    // With capacity 8, tail 6 and 5 bytes, 2 go to the end of the storage, 3 to its front, and the
    // tail becomes 11 % 8 = 3.
    int32_t first = std::min(count, cap - _tail);
    std::memcpy(_array.data() + _tail, array + startOffset, size_t(first));
    if (count > first)
        std::memcpy(_array.data(), array + startOffset + first, size_t(count - first));
    _tail = int32_t((int64_t(_tail) + count) % cap);
    _size += count;
}

uint8_t CircularByteBuffer::Dequeue() {
    if (_size == 0) throw InvalidOperationException("InvalidOperation EmptyBuffer");
    uint8_t b = _array[size_t(_head)];
    _head = (_head + 1) % Capacity();
    --_size;
    return b;
}

std::vector<uint8_t> CircularByteBuffer::Dequeue(int32_t count) {
    if (count < 0) throw ArgumentOutOfRangeException("Invalid popCount");
    if (count > _size) throw InvalidOperationException("Dequeue Count exceed");
    std::vector<uint8_t> out(static_cast<size_t>(count));
    CopyOut(out.data(), count);
    // An empty request skips the modulo, since the capacity may be 0.
    if (count > 0) {
        _head = int32_t((int64_t(_head) + count) % Capacity());
        _size -= count;
    }
    return out;
}

void CircularByteBuffer::Drop(int32_t count) {
    if (count < 0) throw ArgumentOutOfRangeException("Invalid popCount");
    if (count > _size) throw InvalidOperationException("Dequeue Count exceed");
    if (count == 0) return;
    _head = int32_t((int64_t(_head) + count) % Capacity());
    _size -= count;
}

uint8_t CircularByteBuffer::Peek() const {
    if (_size == 0) throw InvalidOperationException("InvalidOperation EmptyBuffer");
    return _array[size_t(_head)];
}

std::vector<uint8_t> CircularByteBuffer::Peek(int32_t count) const {
    if (count < 0) throw ArgumentOutOfRangeException("Invalid count");
    if (count > _size)
        throw InvalidOperationException("InvalidOperation Peek, Exceed the buffer size");
    std::vector<uint8_t> out(static_cast<size_t>(count));
    CopyOut(out.data(), count);
    return out;
}

// Callers must keep count within _size, as it is not checked here.
void CircularByteBuffer::CopyOut(uint8_t* dst, int32_t count) const {
    if (count <= 0) return;
    int32_t first = std::min(count, Capacity() - _head);
    std::memcpy(dst, _array.data() + _head, size_t(first));
    if (count > first) std::memcpy(dst + first, _array.data(), size_t(count - first));
}

void CircularByteBuffer::CopyTo(uint8_t* array, int32_t arrayLength, int32_t index) const {
    if (!array) throw ArgumentNullException("array");
    if (index < 0) throw ArgumentOutOfRangeException("index ArgumentOutOfRange");
    if (int64_t(arrayLength) - index < _size) throw ArgumentException("Argument InvalidOffLen");
    CopyOut(array + index, _size);
}

std::vector<uint8_t> CircularByteBuffer::ToArray() const {
    std::vector<uint8_t> out(static_cast<size_t>(_size));
    CopyOut(out.data(), _size);
    return out;
}

// Only the held bytes are zeroed, in two pieces if they wrap; the capacity stays as it is.
void CircularByteBuffer::Clear() {
    if (_size > 0) {
        int32_t first = std::min(_size, Capacity() - _head);
        std::memset(_array.data() + _head, 0, size_t(first));
        if (_size > first) std::memset(_array.data(), 0, size_t(_size - first));
    }
    _head = _tail = _size = 0;
}

void CircularByteBuffer::SetCapacity(int32_t capacity) {
    if (capacity < _size) throw ArgumentOutOfRangeException("Capacity out of range!");
    std::vector<uint8_t> next(static_cast<size_t>(capacity));
    // The copy has to come before the swap and the head reset, because CopyOut reads the old
    // storage from the old head.
    CopyOut(next.data(), _size);
    _array.swap(next);
    _head = 0;
    // A full ring has its next write slot at 0, which keeps the tail below the capacity.
    _tail = (_size == capacity) ? 0 : _size;
}

void CircularByteBuffer::TryShrink() {
    int32_t length = Capacity();
    if (_shrinkThreshold >= length) return;
    if (_size >= length / 2) return;
    int32_t next;
    if (_size <= _initCapacity) {
        next = _initCapacity;
    } else {
        // Halves until the size is reached, then steps back once: 50 bytes in 256 goes 128, 64, 32
        // and settles on 64.
        int32_t l = length;
        while (_size < l) l /= 2;
        next = l * 2;
    }
    SetCapacity(next);
}

void CircularByteBuffer::CheckoutMaxContinuousBuffer(int32_t requireCount, const uint8_t*& buffer,
                                                     int32_t& offset, int32_t& count) const {
    if (requireCount < 0) throw ArgumentOutOfRangeException("Invalid Require count!");
    buffer = _array.data();
    offset = _head;
    if (_size == 0) {
        count = 0;
        return;
    }
    count = std::min(_size, requireCount);
    // A head at or past the tail of a non-empty ring means the bytes reach the storage end, so the
    // run stops there. With capacity 8, head 6 and 5 bytes held, the count is at most 2, and the
    // rest can be had after Drop(2).
    if (_head >= _tail) count = std::min(count, Capacity() - _head);
}

}  // namespace Kiv
