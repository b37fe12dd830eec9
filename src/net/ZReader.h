#pragma once
// Owner of one LZW reader of the util library: the incoming stream goes in as it arrives, whole
// blocks (one server message each) come out.
#include <cstdint>
#include <vector>

#include "net/util/zlzw.h"

namespace Kiv {

class ZReader {
public:
    ZReader();
    ~ZReader();
    ZReader(const ZReader&) = delete;
    ZReader& operator=(const ZReader&) = delete;

    bool Init(int bits = ZLZW_BITS);
    // Number of complete blocks now available, or -1 when the stream is broken.
    int Push(const uint8_t* data, size_t length);
    int DataCount() const;
    std::vector<uint8_t> PullUp(int index) const;
    void Clear();
    void Dispose();

private:
    zreader* _reader = nullptr;
    bool _inited = false;
    bool _disposed = false;
};

}  // namespace Kiv
