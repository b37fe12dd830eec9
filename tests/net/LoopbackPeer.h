#pragma once
// A raw TCP peer on 127.0.0.1 for transport tests: accepts one client, sends and receives bytes
// exactly as told, closes when told. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace KivNetTest {

// Polls `done` every millisecond for at most `seconds`; true once it held.
inline bool WaitUntil(const std::function<bool()>& done, double seconds = 5.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class LoopbackPeer {
public:
    LoopbackPeer() {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(_listen, 4);
        socklen_t len = sizeof a;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &len);
        _port = ntohs(a.sin_port);
    }
    ~LoopbackPeer() {
        CloseClient();
        if (_listen >= 0) ::close(_listen);
    }
    int port() const { return _port; }
    // A port on which nobody listens (the listener is closed).
    static int ClosedPort() {
        LoopbackPeer p;
        int port = p._port;
        ::close(p._listen);
        p._listen = -1;
        return port;
    }

    bool Accept(double seconds = 5.0) {
        pollfd p{_listen, POLLIN, 0};
        if (::poll(&p, 1, int(seconds * 1000)) <= 0) return false;
        _client = ::accept(_listen, nullptr, nullptr);
        int on = 1;
        ::setsockopt(_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return _client >= 0;
    }
    void Send(const std::string& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = ::send(_client, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += size_t(n);
        }
    }
    // Exactly n bytes, or fewer if the wait ran out or the client closed.
    std::string Receive(size_t n, double seconds = 5.0) {
        std::string out;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{_client, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            char buf[4096];
            ssize_t got = ::recv(_client, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0) break;
            out.append(buf, size_t(got));
        }
        return out;
    }
    // True when the client closed its side within the wait.
    bool ClientClosed(double seconds = 5.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{_client, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            char buf[256];
            ssize_t got = ::recv(_client, buf, sizeof buf, 0);
            if (got <= 0) return true;
        }
        return false;
    }
    // An orderly close: the client sees the end of the stream.
    void CloseClient() {
        if (_client >= 0) {
            ::shutdown(_client, SHUT_WR);
            ::close(_client);
            _client = -1;
        }
    }

private:
    int _listen = -1;
    int _client = -1;
    int _port = 0;
};

}  // namespace KivNetTest
