#pragma once
// Error kinds raised by the byte buffers, the transport and the session. Each keeps the exact text
// that callers (and Lua, through the binding) see as the message.
#include <stdexcept>
#include <string>

namespace Kiv {

class NetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The kind's name, as the error's full text starts ("InvalidOperationException").
    virtual const char* Kind() const { return "Exception"; }
    std::string FullText() const { return std::string(Kind()) + ": " + what(); }
};

#define KIV_NET_ERROR(NAME)                                 \
    class NAME : public NetError {                          \
    public:                                                 \
        using NetError::NetError;                           \
        const char* Kind() const override { return #NAME; } \
    };

KIV_NET_ERROR(ArgumentException)
KIV_NET_ERROR(InvalidOperationException)
KIV_NET_ERROR(IOException)
KIV_NET_ERROR(OutOfMemoryException)
KIV_NET_ERROR(EndOfStreamException)
KIV_NET_ERROR(ObjectDisposedException)
KIV_NET_ERROR(SocketException)
KIV_NET_ERROR(CryptographicException)

#undef KIV_NET_ERROR

class ArgumentNullException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
    const char* Kind() const override { return "ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
    const char* Kind() const override { return "ArgumentOutOfRangeException"; }
};

}  // namespace Kiv
