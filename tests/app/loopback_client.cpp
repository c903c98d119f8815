/*
 * Talks to the utility's loopback server over TCP. WinsockSession brackets the use of the socket
 * library, SocketHandle owns one socket and closes it on Reset, on move-assignment or on
 * destruction, and LoopbackClient holds one connection. Connect tries ports 10100 to 10104 in turn
 * and keeps retrying for START_WAIT_MS. Each request is built by MakeRecord as a header plus a
 * body and sent whole by Send, and Receive then reads the exact number of bytes the reply is
 * expected to have, waiting at most 30 seconds for each chunk.
 */
#include "loopback_client.h"

#include "disk_message.h"
#include "quorvane_process.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <utility>

namespace {

constexpr uint16_t FIRST_PORT = 10100;
constexpr uint16_t PORT_COUNT = 5;
constexpr long RECEIVE_WAIT_S = 30;

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Assigning to the handle closes any socket left from an earlier attempt before the new one takes
// its place; on failure the handle ends invalid, so a failed attempt leaves no socket open.
bool ConnectTo(SocketHandle& socketHandle, uint16_t port) {
    socketHandle = SocketHandle(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const sockaddr_in address = LoopbackAddress(port);
    if (socketHandle.Valid() &&
        connect(socketHandle.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    socketHandle.Reset();
    return false;
}

// Whether the socket becomes readable (data, end of stream or an error) within the wait.
bool WaitReadable(SOCKET socketHandle) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socketHandle, &readable);
    timeval wait{RECEIVE_WAIT_S, 0};
    // Winsock ignores the first argument of select. A result of 1 means the one socket in the set
    // is ready; 0 (the 30 seconds passed) and SOCKET_ERROR both give false.
    return select(0, &readable, nullptr, nullptr, &wait) == 1;
}

}  // namespace

WinsockSession::WinsockSession() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
}

WinsockSession::~WinsockSession() {
    WSACleanup();
}

// The body is copied in first and the header fields are then written at their DiskMessage offsets.
// LENGTH counts the whole record with its 16-byte header, so an 8-byte body gives 24.
std::vector<uint8_t> MakeRecord(int32_t op, uint32_t tag, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> record(DISK_MESSAGE_HEADER_SIZE + body.size());
    std::copy(body.begin(), body.end(), record.begin() + DISK_MESSAGE_HEADER_SIZE);
    StoreField<uint32_t>(record.data(), DiskMessage::MAGIC, DISK_MESSAGE_MAGIC);
    StoreField<uint32_t>(record.data(), DiskMessage::TAG, tag);
    StoreField<int32_t>(record.data(), DiskMessage::OP, op);
    StoreField<uint32_t>(record.data(), DiskMessage::LENGTH, static_cast<uint32_t>(record.size()));
    return record;
}

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
    // Without the self-check, Reset would close the very socket that Release then takes back.
    if (this != &other) {
        Reset();
        m_socket = other.Release();
    }
    return *this;
}

void SocketHandle::Reset() {
    if (Valid())
        closesocket(Release());
}

// Leaves the handle invalid, so the destructor does not close a socket that has been handed on.
SOCKET SocketHandle::Release() {
    return std::exchange(m_socket, INVALID_SOCKET);
}

SocketHandle HoldPort(uint16_t port) {
    SocketHandle holder(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const sockaddr_in address = LoopbackAddress(port);
    // If socket, bind or listen fails, the socket is closed and an invalid handle is returned;
    // callers tell success by Valid().
    if (!holder.Valid() || bind(holder.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(holder.Get(), 1) != 0)
        holder.Reset();
    return holder;
}

bool LoopbackClient::Connect() {
    return WaitUntil(
        [&] {
            // Ports are tried lowest first and the first one that accepts ends the attempt; if a
            // whole pass fails, WaitUntil tries again.
            for (uint16_t i = 0; i < PORT_COUNT; ++i) {
                if (ConnectTo(m_socket, FIRST_PORT + i))
                    return true;
            }
            return false;
        },
        START_WAIT_MS);
}

bool LoopbackClient::Send(const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    // send may take fewer bytes than asked, so the loop sends the rest; a result of 0 or
    // SOCKET_ERROR gives false.
    while (sent < bytes.size()) {
        const int n = send(m_socket.Get(), reinterpret_cast<const char*>(bytes.data() + sent),
                           static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool LoopbackClient::Receive(size_t count, std::vector<uint8_t>& bytes) {
    // The buffer is sized up front and filled in place; on failure it keeps whatever arrived,
    // followed by zeros.
    bytes.assign(count, 0);
    size_t received = 0;
    while (received < count) {
        // Each chunk gets its own 30-second wait, so a reply that trickles in can take longer than
        // that in total.
        if (!WaitReadable(m_socket.Get()))
            return false;
        const int n = recv(m_socket.Get(), reinterpret_cast<char*>(bytes.data() + received),
                           static_cast<int>(count - received), 0);
        // 0 means the server closed the connection before `count` bytes arrived.
        if (n <= 0)
            return false;
        received += static_cast<size_t>(n);
    }
    return true;
}

bool LoopbackClient::EchoRoundTrip(uint32_t tag) {
    const std::vector<uint8_t> request = MakeRecord(DISK_OP_ECHO, tag, {'e', 'c', 'h', 'o', 0, 1, 2, 3});
    std::vector<uint8_t> reply;
    // The reply is read with the request's length and must equal the request byte for byte.
    return Send(request) && Receive(request.size(), reply) && reply == request;
}

bool LoopbackClient::Open(const std::string& path, int32_t& handle) {
    // nHandle and dwReserved, then the path and its terminator.
    constexpr size_t PATH_IN_BODY = DiskMessage::OPEN_PATH - DISK_MESSAGE_HEADER_SIZE;
    // Body = the bytes between the header and the path, then the path, then one terminator; the
    // vector starts at zero, so nHandle, dwReserved and the terminator are all 0.
    std::vector<uint8_t> body(PATH_IN_BODY + path.size() + 1, 0);
    std::copy(path.begin(), path.end(), body.begin() + PATH_IN_BODY);
    const std::vector<uint8_t> request = MakeRecord(DISK_OP_OPEN, 0x0BE7, body);
    std::vector<uint8_t> reply;
    if (!Send(request) || !Receive(request.size(), reply))
        return false;
    // Only the nHandle field of the reply is read; the reply is assumed to be as long as the
    // request.
    handle = LoadField<int32_t>(reply.data(), DiskMessage::HANDLE);
    return true;
}

bool LoopbackClient::Quit() {
    const std::vector<uint8_t> request = MakeRecord(DISK_OP_QUIT, 0x0017);
    std::vector<uint8_t> reply;
    return Send(request) && Receive(request.size(), reply) && reply == request;
}

bool LoopbackClient::WaitForEndOfStream() {
    char byte;
    // recv returning 0 is end of stream; a byte of data or an error counts as not ended.
    return WaitReadable(m_socket.Get()) && recv(m_socket.Get(), &byte, 1, 0) == 0;
}
