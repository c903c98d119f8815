#pragma once
// The client side of the loopback protocol, as far as the benchmark needs it: open, positioned
// reads, echoes and quit, one request at a time over one connection. Every reply is received into
// one buffer kept for the whole run.

#include "loopback_client.h"

#include <cstdint>
#include <string>
#include <vector>

class DiskClient {
public:
    // Connects to 127.0.0.1:port, retrying until the server listens or `waitMs` have passed.
    DiskClient(uint16_t port, DWORD waitMs) { m_client.ConnectTo(port, waitMs); }

    bool Connected() const { return m_client.Connected(); }
    // The handle of the opened file, or -1.
    int32_t Open(const std::string& path);
    // One DISK_OP_READ_AT; true when a well-formed reply came back. The bytes read are in Data().
    bool ReadAt(int32_t nHandle, int64_t llPosition, uint32_t dwCount, int32_t& nBytesRead);
    const uint8_t* Data() const;
    // One DISK_OP_ECHO of a 16-byte record; true when it came back unchanged.
    bool Echo();
    // DISK_OP_QUIT; true when its reply came back.
    bool Quit();

private:
    bool RoundTrip(const Bytes& request, size_t nReplyLength);

    LoopbackClient m_client;
    uint32_t m_dwTag = 0;
    Bytes m_reply;
};
