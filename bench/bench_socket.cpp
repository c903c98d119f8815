/*
 * Implements the benchmark's blocking loopback socket helpers. A session object starts Winsock 2.2
 * and cleans it up, and BenchSocket owns one handle that it closes on destruction or when
 * overwritten. The connect and listen helpers use 127.0.0.1. The send and receive loops absorb
 * partial transfers, so callers deal in whole buffers.
 */
#include "bench_socket.h"

#include <ws2tcpip.h>

#include <climits>
#include <utility>

namespace {

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int ChunkSize(size_t nBytes) {
    // send and recv take an int length, so a larger buffer goes in pieces of at most INT_MAX
    // bytes; the loops below pass the rest in later calls.
    return nBytes > INT_MAX ? INT_MAX : static_cast<int>(nBytes);
}

}  // namespace

WinsockSession::WinsockSession() {
    WSADATA data;
    m_bStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockSession::~WinsockSession() {
    if (m_bStarted)
        WSACleanup();
}

BenchSocket::~BenchSocket() {
    if (Valid())
        closesocket(m_socket);
}

BenchSocket::BenchSocket(BenchSocket&& other) noexcept : m_socket(std::exchange(other.m_socket, INVALID_SOCKET)) {}

BenchSocket& BenchSocket::operator=(BenchSocket&& other) noexcept {
    // A self-move is skipped, because closing first would close the very socket about to be taken.
    if (this != &other) {
        if (Valid())
            closesocket(m_socket);
        m_socket = std::exchange(other.m_socket, INVALID_SOCKET);
    }
    return *this;
}

BenchSocket ConnectLoopback(uint16_t port, DWORD dwTimeoutMs) {
    const sockaddr_in address = LoopbackAddress(port);
    const ULONGLONG ullDeadline = GetTickCount64() + dwTimeoutMs;
    do {
        // Each attempt takes a new socket; one whose connect failed is closed as it leaves scope.
        BenchSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        if (!socket.Valid())
            return {};
        if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // Requests go one at a time: no small write may wait for an acknowledgement.
            const BOOL bNoDelay = TRUE;
            setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay),
                       sizeof bNoDelay);
            return socket;
        }
        // Retries every 50 ms. The deadline is checked only after an attempt, so a 0 ms timeout
        // still tries once.
        Sleep(50);
    } while (GetTickCount64() < ullDeadline);
    return {};
}

BenchSocket ListenLoopback(uint16_t port) {
    BenchSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const sockaddr_in address = LoopbackAddress(port);
    if (!socket.Valid() || bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(socket.Get(), 5) != 0)
        return {};
    return socket;
}

bool SendAll(SOCKET socket, const uint8_t* pData, size_t nBytes) {
    while (nBytes > 0) {
        const int nSent = send(socket, reinterpret_cast<const char*>(pData), ChunkSize(nBytes), 0);
        if (nSent <= 0)
            return false;
        pData += nSent;
        nBytes -= static_cast<size_t>(nSent);
    }
    return true;
}

bool ReceiveExact(SOCKET socket, uint8_t* pData, size_t nBytes) {
    while (nBytes > 0) {
        const int nReceived = recv(socket, reinterpret_cast<char*>(pData), ChunkSize(nBytes), 0);
        // A zero from recv means the peer closed; short of nBytes, that fails just like an error.
        if (nReceived <= 0)
            return false;
        pData += nReceived;
        nBytes -= static_cast<size_t>(nReceived);
    }
    return true;
}
