/*
 * A LoopbackClient connects by trying the server's ports until one accepts. It sets a receive
 * timeout and turns off Nagle's delay on the socket, then frames each reply by the dwLength in its
 * header. The end checks read one byte and sort the result into an orderly close, a reset, or
 * neither.
 */
#include "loopback_client.h"

#include "wait_until.h"

#include <ws2tcpip.h>

namespace {

enum class ConnectionEnd { None, Closed, Reset };

// Reads one byte to see how the connection ended.
ConnectionEnd ReadEnd(const LoopbackSocket& socket) {
    char byte = 0;
    // Blocks for up to the receive timeout. An arriving byte, a timeout, or any error other than a
    // reset or an abort gives None.
    const int got = recv(socket.Get(), &byte, 1, 0);
    if (got == 0)
        return ConnectionEnd::Closed;
    const int error = got < 0 ? WSAGetLastError() : 0;
    return error == WSAECONNRESET || error == WSAECONNABORTED ? ConnectionEnd::Reset : ConnectionEnd::None;
}

}  // namespace

bool LoopbackClient::ConnectOnce(uint16_t port) {
    m_socket = LoopbackSocket::Connect(port);
    if (!m_socket.Valid())
        return false;
    // A receive that gets nothing in this time returns short instead of blocking the test forever.
    const DWORD timeout = GENEROUS_WAIT_MS;
    setsockopt(m_socket.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    // Every send leaves at once: requests go one at a time, and a record sent in pieces arrives in
    // pieces.
    const BOOL noDelay = TRUE;
    setsockopt(m_socket.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    return true;
}

bool LoopbackClient::Connect(DWORD waitMs) {
    return WaitUntil(
        [&] {
            // The ports are tried in order within each round, so the lowest port that accepts
            // wins; WaitUntil repeats the rounds until waitMs runs out.
            for (uint16_t i = 0; i < SERVER_PORT_COUNT; ++i) {
                if (ConnectOnce(SERVER_FIRST_PORT + i))
                    return true;
            }
            return false;
        },
        waitMs);
}

bool LoopbackClient::ConnectTo(uint16_t port, DWORD waitMs) {
    return WaitUntil([&] { return ConnectOnce(port); }, waitMs);
}

Bytes LoopbackClient::Receive(size_t size) {
    Bytes bytes(size);
    bytes.resize(m_socket.ReceiveUpTo(bytes.data(), size));
    return bytes;
}

Bytes LoopbackClient::ReceiveReply() {
    Bytes reply = Receive(DISK_MESSAGE_HEADER_SIZE);
    // A short header is returned as it is, so the caller sees the failure.
    if (reply.size() < DISK_MESSAGE_HEADER_SIZE)
        return reply;
    const uint32_t dwLength = Field<uint32_t>(reply, DiskMessage::LENGTH);
    // A dwLength of 16 or less means the reply is only a header; with a dwLength of 40, the next
    // 24 bytes are read.
    if (dwLength > DISK_MESSAGE_HEADER_SIZE) {
        const Bytes rest = Receive(dwLength - DISK_MESSAGE_HEADER_SIZE);
        reply.insert(reply.end(), rest.begin(), rest.end());
    }
    return reply;
}

Bytes LoopbackClient::Exchange(const Bytes& request) {
    return Send(request) ? ReceiveReply() : Bytes();
}

bool LoopbackClient::StaysSilentFor(DWORD ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_socket.Get(), &readable);
    timeval timeout = {static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
    // select returns 0 only on a timeout: data, an end of stream and a reset all mark the socket
    // readable.
    return select(0, &readable, nullptr, nullptr, &timeout) == 0;
}

bool LoopbackClient::SeesEnd() {
    return ReadEnd(m_socket) != ConnectionEnd::None;
}

bool LoopbackClient::WaitForEndOfStream() {
    return ReadEnd(m_socket) == ConnectionEnd::Closed;
}
