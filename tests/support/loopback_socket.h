#pragma once
// A blocking TCP socket on 127.0.0.1, owned and closed once, with the whole-buffer sends and
// receives that a request-reply protocol needs.

#include <winsock2.h>

#include <cstddef>
#include <cstdint>

class LoopbackSocket {
public:
    LoopbackSocket() = default;
    explicit LoopbackSocket(SOCKET socket) : m_socket(socket) {}
    ~LoopbackSocket() { Reset(); }
    LoopbackSocket(LoopbackSocket&& other) noexcept : m_socket(other.Release()) {}
    LoopbackSocket& operator=(LoopbackSocket&& other) noexcept;
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    SOCKET Get() const { return m_socket; }
    bool Valid() const { return m_socket != INVALID_SOCKET; }
    void Reset();

    // One connect to 127.0.0.1:port; invalid when refused.
    static LoopbackSocket Connect(uint16_t port);

    // All `size` bytes, or false when the connection fails first.
    bool SendAll(const uint8_t* data, size_t size) const;
    // Up to `size` bytes: fewer when the connection ends, fails or times out first.
    size_t ReceiveUpTo(uint8_t* data, size_t size) const;

private:
    SOCKET Release();

    SOCKET m_socket = INVALID_SOCKET;
};

// A socket bound to 127.0.0.1:port but not listening, so no other program can bind the port and
// no client's connect reaches it; invalid when the port is taken.
LoopbackSocket HoldPort(uint16_t port);
// A socket listening on 127.0.0.1:port, or an invalid one.
LoopbackSocket ListenLoopback(uint16_t port);
