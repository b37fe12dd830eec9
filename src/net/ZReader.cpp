/*
 * Guards a zreader handle with two flags: Push is refused until Init has succeeded, and after
 * Dispose the methods no longer touch the handle.
 */
#include "net/ZReader.h"

namespace Kiv {

ZReader::ZReader() : _reader(zreader_create()) {}

ZReader::~ZReader() {
    Dispose();
}

bool ZReader::Init(int bits) {
    if (_disposed || !_reader) return false;
    _inited = zreader_init(_reader, bits) == 0;
    return _inited;
}

int ZReader::Push(const uint8_t* data, size_t length) {
    if (_disposed || !_inited) return -1;
    return zreader_read(_reader, data, length);
}

int ZReader::DataCount() const {
    return _disposed ? 0 : zreader_eob_cnt(_reader);
}

// Copies the block, so the result does not depend on the reader's own storage.
std::vector<uint8_t> ZReader::PullUp(int index) const {
    if (_disposed) return {};
    const uint8_t* p = zreader_eob_data(_reader, index);
    size_t n = zreader_eob_length(_reader, index);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

void ZReader::Clear() {
    if (!_disposed) zreader_clear(_reader);
}

// Runs once, also when the destructor follows an explicit call. Deinit is only for a reader whose
// Init succeeded and must come before the free.
void ZReader::Dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_inited) zreader_deinit(_reader);
    zreader_free(_reader);
    _reader = nullptr;
}

}  // namespace Kiv
