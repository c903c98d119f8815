#pragma once
// A client of the disk request server over 127.0.0.1, as the data-recovery application connects:
// the first of the ports 10100 to 10104 that accepts (or a given port), then one request at a
// time and its reply. Every receive gives up after GENEROUS_WAIT_MS.

#include "disk_records.h"
#include "loopback_socket.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr DWORD GENEROUS_WAIT_MS = 60000;
constexpr uint16_t SERVER_FIRST_PORT = 10100;
constexpr uint16_t SERVER_PORT_COUNT = 5;

class LoopbackClient {
public:
    // Connects to the server's ports in turn, retrying until one accepts or `waitMs` have passed.
    bool Connect(DWORD waitMs = GENEROUS_WAIT_MS);
    // Connects to 127.0.0.1:port, retrying until it accepts or `waitMs` have passed.
    bool ConnectTo(uint16_t port, DWORD waitMs = 0);
    bool Connected() const { return m_socket.Valid(); }
    void Disconnect() { m_socket.Reset(); }

    [[nodiscard]] bool Send(const uint8_t* data, size_t size) { return m_socket.SendAll(data, size); }
    [[nodiscard]] bool Send(const Bytes& bytes) { return Send(bytes.data(), bytes.size()); }
    // Exactly `size` bytes into `data`, or false.
    bool ReceiveExact(uint8_t* data, size_t size) { return m_socket.ReceiveUpTo(data, size) == size; }
    // Up to `size` bytes: fewer when the connection ends first.
    Bytes Receive(size_t size);
    // One reply record: its 16-byte header, then the rest of its dwLength.
    Bytes ReceiveReply();
    // The request, then its reply; empty when the request could not be sent.
    Bytes Exchange(const Bytes& request);

    // True when nothing arrives within `ms` (the server neither sends nor closes).
    bool StaysSilentFor(DWORD ms);
    // True when the server ends the connection, in order or by a reset, with no further byte.
    bool SeesEnd();
    // True when the server closes the connection in order (end of stream) with no further byte.
    bool WaitForEndOfStream();

private:
    bool ConnectOnce(uint16_t port);

    LoopbackSocket m_socket;
};
