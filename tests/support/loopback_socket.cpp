#include "loopback_socket.h"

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

LoopbackSocket BoundSocket(uint16_t port) {
    LoopbackSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const sockaddr_in address = LoopbackAddress(port);
    if (!socket.Valid() || bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    return socket;
}

// send and recv take an int count.
int ChunkSize(size_t size) {
    // A larger buffer moves in INT_MAX-byte chunks through the loops below.
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

}  // namespace

LoopbackSocket& LoopbackSocket::operator=(LoopbackSocket&& other) noexcept {
    // Guards against a self-move, which would close the socket before taking it.
    if (this != &other) {
        Reset();
        m_socket = other.Release();
    }
    return *this;
}

void LoopbackSocket::Reset() {
    if (Valid())
        closesocket(Release());
}

SOCKET LoopbackSocket::Release() {
    return std::exchange(m_socket, INVALID_SOCKET);
}

LoopbackSocket LoopbackSocket::Connect(uint16_t port) {
    LoopbackSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const sockaddr_in address = LoopbackAddress(port);
    if (!socket.Valid() || connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    return socket;
}

bool LoopbackSocket::SendAll(const uint8_t* data, size_t size) const {
    while (size > 0) {
        const int sent = send(m_socket, reinterpret_cast<const char*>(data), ChunkSize(size), 0);
        // A result of 0 or SOCKET_ERROR stops the loop; bytes already sent stay sent.
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

size_t LoopbackSocket::ReceiveUpTo(uint8_t* data, size_t size) const {
    size_t received = 0;
    while (received < size) {
        const int got = recv(m_socket, reinterpret_cast<char*>(data + received), ChunkSize(size - received), 0);
        // 0 is the end of stream, and below 0 is an error or the SO_RCVTIMEO timeout; either way,
        // what has arrived so far is returned.
        if (got <= 0)
            break;
        received += static_cast<size_t>(got);
    }
    return received;
}

LoopbackSocket HoldPort(uint16_t port) {
    return BoundSocket(port);
}

LoopbackSocket ListenLoopback(uint16_t port) {
    LoopbackSocket socket = BoundSocket(port);
    // Listens with a backlog of 5. A bound socket that cannot listen is closed, and an invalid one
    // is returned.
    if (socket.Valid() && listen(socket.Get(), 5) != 0)
        return {};
    return socket;
}
