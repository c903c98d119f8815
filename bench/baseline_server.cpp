// The benchmark's baseline: the least a Winsock program can do to answer the benchmark's requests
// on 127.0.0.1:10110. A read is one seek, one _read into the reply and one send; an echo sends the
// record back. It serves one connection and ends with it, or after a quit request.

#include "disk_message.h"
#include "loopback_socket.h"
#include "winsock_session.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t BASELINE_PORT = 10110;
constexpr size_t REQUEST_LIMIT = 1 << 20;
constexpr uint32_t READ_LIMIT = 64u << 20;  // the benchmark reads at most 1 MiB at a time

// Receives until one whole record has arrived; bytes behind it are dropped, as the server does.
bool ReceiveRecord(const LoopbackSocket& socket, std::vector<uint8_t>& buffer, size_t& nLength) {
    size_t nHave = 0;
    for (;;) {
        if (nHave >= DISK_MESSAGE_HEADER_SIZE) {
            const uint32_t dwLength = LoadField<uint32_t>(buffer.data(), DiskMessage::LENGTH);
            const size_t nNeeded = dwLength < DISK_MESSAGE_HEADER_SIZE ? DISK_MESSAGE_HEADER_SIZE : dwLength;
            if (nNeeded > buffer.size())
                return false;
            if (nHave >= nNeeded) {
                nLength = nNeeded;
                return true;
            }
        }
        const int nReceived = recv(socket.Get(), reinterpret_cast<char*>(buffer.data() + nHave),
                                   static_cast<int>(buffer.size() - nHave), 0);
        if (nReceived <= 0)
            return false;
        nHave += static_cast<size_t>(nReceived);
    }
}

class BaselineServer {
public:
    explicit BaselineServer(LoopbackSocket client) : m_client(std::move(client)), m_request(REQUEST_LIMIT) {}

    // Serves until the client leaves or asks to quit.
    void Serve() {
        size_t nLength = 0;
        while (ReceiveRecord(m_client, m_request, nLength)) {
            const int32_t nOp = LoadField<int32_t>(m_request.data(), DiskMessage::OP);
            if (nOp == DISK_OP_READ_AT) {
                if (!ReadAt())
                    return;
                continue;
            }
            if (nOp == DISK_OP_OPEN)
                Open(nLength);
            if (!m_client.SendAll(m_request.data(), nLength) || nOp == DISK_OP_QUIT)
                return;
        }
    }

private:
    void Open(size_t nLength) {
        const char* pPath = reinterpret_cast<const char*>(m_request.data() + DiskMessage::OPEN_PATH);
        const size_t nRoom = nLength > DiskMessage::OPEN_PATH ? nLength - DiskMessage::OPEN_PATH : 0;
        const std::string path(pPath, strnlen(pPath, nRoom));
        StoreField<int32_t>(m_request.data(), DiskMessage::HANDLE, _open(path.c_str(), _O_RDONLY | _O_BINARY));
    }

    bool ReadAt() {
        const uint32_t dwCount = LoadField<uint32_t>(m_request.data(), DiskMessage::READ_COUNT);
        if (dwCount > READ_LIMIT)
            return false;
        const size_t nReplyLength = static_cast<size_t>(DiskReadAtReply::Length(dwCount));
        if (m_reply.size() < nReplyLength)
            m_reply.resize(nReplyLength);
        uint8_t* pReply = m_reply.data();
        std::memcpy(pReply, m_request.data(), DiskReadAtReply::HEAD_SIZE);
        StoreField<uint32_t>(pReply, DiskMessage::LENGTH, static_cast<uint32_t>(nReplyLength));
        const int32_t nHandle = LoadField<int32_t>(m_request.data(), DiskMessage::HANDLE);
        const int64_t llPosition = LoadField<int64_t>(m_request.data(), DiskMessage::POSITION);
        StoreField<int64_t>(pReply, DiskMessage::POSITION, _lseeki64(nHandle, llPosition, SEEK_SET));
        const int nRead = _read(nHandle, pReply + DiskReadAtReply::DATA, dwCount);
        StoreField<int32_t>(pReply, DiskMessage::READ_AT_BYTES_READ, nRead);
        return m_client.SendAll(pReply, nReplyLength);
    }

    LoopbackSocket m_client;
    std::vector<uint8_t> m_request;
    std::vector<uint8_t> m_reply;
};

}  // namespace

int main() {
    WinsockSession winsock;
    LoopbackSocket listener = ListenLoopback(BASELINE_PORT);
    if (!winsock.Started() || !listener.Valid()) {
        std::fprintf(stderr, "baseline: cannot listen on 127.0.0.1:%u\n", BASELINE_PORT);
        return 1;
    }
    LoopbackSocket client(accept(listener.Get(), nullptr, nullptr));
    if (!client.Valid())
        return 1;
    BaselineServer server(std::move(client));
    server.Serve();
    return 0;
}
