#pragma once
// Blocking loopback sockets for the benchmark programs: the Winsock session, an owned socket, and
// the exact-length sends and receives that a request-reply protocol needs.

#include <winsock2.h>

#include <cstddef>
#include <cstdint>

// Winsock started for the life of the object.
class WinsockSession {
public:
    WinsockSession();
    ~WinsockSession();
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;

    bool Started() const { return m_bStarted; }

private:
    bool m_bStarted = false;
};

// An owned socket, closed by the destructor; move-only.
class BenchSocket {
public:
    BenchSocket() = default;
    explicit BenchSocket(SOCKET socket) : m_socket(socket) {}
    ~BenchSocket();
    BenchSocket(BenchSocket&& other) noexcept;
    BenchSocket& operator=(BenchSocket&& other) noexcept;
    BenchSocket(const BenchSocket&) = delete;
    BenchSocket& operator=(const BenchSocket&) = delete;

    bool Valid() const { return m_socket != INVALID_SOCKET; }
    SOCKET Get() const { return m_socket; }

private:
    SOCKET m_socket = INVALID_SOCKET;
};

// Connects to 127.0.0.1:port, retrying until the listener is up or `dwTimeoutMs` has passed.
BenchSocket ConnectLoopback(uint16_t port, DWORD dwTimeoutMs);
// A listening socket on 127.0.0.1:port, or an invalid one.
BenchSocket ListenLoopback(uint16_t port);

bool SendAll(SOCKET socket, const uint8_t* pData, size_t nBytes);
bool ReceiveExact(SOCKET socket, uint8_t* pData, size_t nBytes);
