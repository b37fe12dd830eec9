#pragma once
// A growable list over one buffer: 32 slots at the first add, doubled when full; Clear keeps the
// buffer, Release drops it, Trim cuts it to the items. T must be default-constructible (free
// slots hold T{}).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <vector>

namespace Kiv {

template <class T>
class ArrayList {
public:
    size_t size() const { return _size; }
    size_t capacity() const { return _buffer.size(); }
    T& operator[](size_t i) { return At(i); }
    const T& operator[](size_t i) const { return const_cast<ArrayList*>(this)->At(i); }

    void Add(T item) {
        if (_size == _buffer.size()) Grow();
        _buffer[_size++] = std::move(item);
    }
    // At index (0..size); any other index appends.
    void Insert(size_t index, T item) {
        if (index >= _size) return Add(std::move(item));
        if (_size == _buffer.size()) Grow();
        std::move_backward(_buffer.begin() + index, _buffer.begin() + _size,
                           _buffer.begin() + _size + 1);
        _buffer[index] = std::move(item);
        ++_size;
    }
    // The first item equal to item; false when there is none.
    bool Remove(const T& item) {
        long i = IndexOf(item);
        if (i < 0) return false;
        RemoveAt(size_t(i));
        return true;
    }
    // Nothing happens for an index past the end.
    void RemoveAt(size_t index) {
        if (index >= _size) return;
        std::move(_buffer.begin() + index + 1, _buffer.begin() + _size, _buffer.begin() + index);
        _buffer[--_size] = T{};
    }
    // The last item, taken off; T{} when empty.
    T Pop() {
        if (_size == 0) return T{};
        T last = std::move(_buffer[--_size]);
        _buffer[_size] = T{};
        return last;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    long IndexOf(const T& item) const {
        for (size_t i = 0; i < _size; ++i)
            if (_buffer[i] == item) return long(i);
        return -1;
    }
    void Clear() {
        std::fill(_buffer.begin(), _buffer.begin() + _size, T{});
        _size = 0;
    }
    void Release() {
        _buffer = {};
        _size = 0;
    }
    void Trim() {
        if (_size == _buffer.size()) return;
        std::vector<T> exact;
        exact.reserve(_size);
        for (size_t i = 0; i < _size; ++i) exact.push_back(std::move(_buffer[i]));
        _buffer = std::move(exact);
    }
    // Trims, then hands out a copy of the buffer (exactly the items).
    std::vector<T> ToArray() {
        Trim();
        return _buffer;
    }
    // In place; compare answers < 0, 0 or > 0; equal items keep their order.
    void Sort(const std::function<int(const T&, const T&)>& compare) {
        std::stable_sort(_buffer.begin(), _buffer.begin() + _size,
                         [&](const T& a, const T& b) { return compare(a, b) < 0; });
    }

private:
    T& At(size_t i) {
        if (i >= _size) throw std::out_of_range("ArrayList: index past the end");
        return _buffer[i];
    }
    void Grow() { _buffer.resize(_buffer.empty() ? 32 : _buffer.size() * 2); }

    std::vector<T> _buffer;
    size_t _size = 0;
};

}  // namespace Kiv
