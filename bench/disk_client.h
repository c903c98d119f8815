#pragma once
// The client side of the loopback protocol, as far as the benchmark needs it: open, positioned
// reads, echoes and quit, one request at a time over one connection.

#include "bench_socket.h"

#include <cstdint>
#include <string>
#include <vector>

class DiskClient {
public:
    explicit DiskClient(BenchSocket socket) : m_socket(std::move(socket)) {}

    bool Connected() const { return m_socket.Valid(); }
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
    bool RoundTrip(const std::vector<uint8_t>& request, size_t nReplyLength);

    BenchSocket m_socket;
    uint32_t m_dwTag = 0;
    std::vector<uint8_t> m_reply;
};
