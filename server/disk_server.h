#pragma once
// CDiskServer: the state of the disk request server and its one instance, theServer.
//
// The server thread calls Listen, then Run, which serves one loopback client at a time and never
// returns: it ends the process with status 0 (after Close) when a connection is over after an open
// request, when accept fails, or on DISK_OP_QUIT. When the process exits the other way (the user
// interface returns from the entry point), the destructor stops the server thread first; a thread
// that does not stop in time (a device call that may never return) is left behind and the process
// is ended there, with status 0.
//
// The socket library is started by the caller (version 1.1) before the server thread exists and
// released by Close.

#include <atomic>
#include <cstdint>

#include "byte_buffer.h"

constexpr uint16_t SERVER_FIRST_PORT = 10100;
constexpr int SERVER_PORT_COUNT = 5;  // 10100 to 10104, tried in this order
constexpr int SERVER_BACKLOG = 5;
constexpr uint64_t RECEIVE_BUFFER_SIZE = 0x100000;  // 1 MiB: the longest request

class CDiskServer {
public:
    // Fixed at compile time: theServer is complete before any code of the program runs.
    constexpr CDiskServer() = default;
    ~CDiskServer();
    CDiskServer(const CDiskServer&) = delete;
    CDiskServer& operator=(const CDiskServer&) = delete;

    // Binds 127.0.0.1 on the first free port of 10100 to 10104 and listens; true when it listens.
    bool Listen();
    // Serves clients until the process ends; call it after Listen, whatever Listen returned.
    [[noreturn]] void Run();
    // Shuts down and closes the client socket, then the listening socket, and releases the socket
    // library. A second call only repeats the release, which has no effect.
    void Close();

    // Socket handles narrowed to signed 32 bits; -1 for none. Atomic, because the destructor closes
    // them from the user-interface thread while the server thread may still be in a request.
    std::atomic<int32_t> m_hListenSocket{-1};
    std::atomic<int32_t> m_hClientSocket{-1};
    // Set by every open request, never cleared; the user interface reads it from its own thread.
    std::atomic<bool> m_bDiskOpened{false};
    bool m_bEndConnection = false;
    CByteBuffer m_replyBuffer;
    CByteBuffer m_receiveBuffer;

private:
    // Framing (disk_server.cpp).
    void ServeConnection();
    bool ReceiveRecord();
    int32_t AcceptClient();
    int ReceivePiece();
    void StopServerThread();

    // Execution of one complete request at the start of the receive buffer (request_handler.cpp).
    void HandleRequest();

    // The two socket operations that request execution needs (disk_server.cpp).
    void SendReply(const uint8_t* pReply, uint64_t nLength);
    [[noreturn]] void EndProcess();
};

static_assert(std::atomic<bool>::is_always_lock_free, "the disk-opened flag is read without a lock");
static_assert(std::atomic<int32_t>::is_always_lock_free && sizeof(std::atomic<int32_t>) == sizeof(int32_t),
              "socket handles are plain signed 32-bit values, read and closed without a lock");

extern CDiskServer theServer;
