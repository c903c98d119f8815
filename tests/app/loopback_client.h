#pragma once
// A client of the utility's loopback server, as the data-recovery application connects to it:
// 127.0.0.1, the first of the ports 10100 to 10104 that accepts, one request and then its reply.

#include <winsock2.h>

#include <cstdint>
#include <string>
#include <vector>

// The socket library for the life of the object.
class WinsockSession {
public:
    WinsockSession();
    ~WinsockSession();
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
};

// A request record of operation `op` whose bytes behind the 16-byte header are `body`.
std::vector<uint8_t> MakeRecord(int32_t op, uint32_t tag, const std::vector<uint8_t>& body = {});

// Owns one socket; closes it once.
class SocketHandle {
public:
    SocketHandle() = default;
    explicit SocketHandle(SOCKET socket) : m_socket(socket) {}
    ~SocketHandle() { Reset(); }
    SocketHandle(SocketHandle&& other) noexcept : m_socket(other.Release()) {}
    SocketHandle& operator=(SocketHandle&& other) noexcept;
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;

    SOCKET Get() const { return m_socket; }
    bool Valid() const { return m_socket != INVALID_SOCKET; }
    void Reset();

private:
    SOCKET Release();

    SOCKET m_socket = INVALID_SOCKET;
};

// A socket bound to 127.0.0.1:`port` and listening, so that no other program can bind the port.
SocketHandle HoldPort(uint16_t port);

class LoopbackClient {
public:
    // Connects to the server, retrying until it listens; false when it never does.
    bool Connect();
    void Disconnect() { m_socket.Reset(); }

    bool Send(const std::vector<uint8_t>& bytes);
    // Exactly `count` bytes, or false when the connection ends or nothing arrives for a long time.
    bool Receive(size_t count, std::vector<uint8_t>& bytes);

    // An echo request and its reply, compared byte for byte with the request.
    bool EchoRoundTrip(uint32_t tag);
    // An open request for `path`: true when the reply arrived; `handle` is its nHandle.
    bool Open(const std::string& path, int32_t& handle);
    // A quit request: true when its reply, the unchanged record, arrived.
    bool Quit();

    // Waits until the server ends the connection: true when the socket reads as closed
    // (end of stream), false when it stays open or fails otherwise.
    bool WaitForEndOfStream();

private:
    SocketHandle m_socket;
};
