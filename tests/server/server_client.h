#pragma once
// What the end-to-end tests of the server need: the host process with the real server in it, a
// loopback client, request records and files in a temporary folder.

#include <windows.h>
#include <winsock2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "disk_message.h"

using Bytes = std::vector<uint8_t>;

constexpr DWORD GENEROUS_WAIT_MS = 60000;

// Starts the socket library for the test program.
class SocketLibrary {
public:
    SocketLibrary();
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;
};

// A connected loopback client. Every receive gives up after GENEROUS_WAIT_MS.
class Client {
public:
    explicit Client(SOCKET socket);
    ~Client();
    Client(Client&& other) noexcept;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    Client& operator=(Client&&) = delete;

    static Client Connect(uint16_t port);  // not connected (Connected() false) when refused

    bool Connected() const { return m_socket != INVALID_SOCKET; }
    void Send(const Bytes& bytes);
    // Up to n bytes: fewer when the connection ends first.
    Bytes Receive(size_t n);
    // One reply record: its 16-byte header, then the rest of its dwLength.
    Bytes ReceiveReply();
    Bytes Exchange(const Bytes& request);
    // True when nothing arrives within the given time (the peer neither sends nor closes).
    bool StaysSilentFor(DWORD ms);
    // True when the server ends the connection: recv reports its end with no further byte.
    bool SeesEnd();
    void Disconnect();

private:
    SOCKET m_socket;
};

// quorvane_server_host.exe, started from the folder of the test program; terminated at the end of
// the test if it still runs.
class ServerHost {
public:
    ServerHost();
    ~ServerHost();
    ServerHost(const ServerHost&) = delete;
    ServerHost& operator=(const ServerHost&) = delete;

    // Connects to the first of the ports 10100 to 10104 that accepts, waiting for the server to
    // listen; later connections go to the same port.
    Client Connect();
    uint16_t Port() const { return m_port; }
    // Makes the host return from main, as the window does when the user closes it.
    void SignalExit();
    // The exit code, or STILL_ACTIVE when the host still runs after the wait.
    DWORD WaitForExit(DWORD ms = GENEROUS_WAIT_MS);

private:
    PROCESS_INFORMATION m_process = {};
    HANDLE m_exitEvent = nullptr;
    uint16_t m_port = 0;
};

// A port of 127.0.0.1 held (bound, not listening) by the test program.
class HeldPort {
public:
    explicit HeldPort(uint16_t port);
    ~HeldPort();
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    bool Held() const { return m_bHeld; }

private:
    SOCKET m_socket;
    bool m_bHeld;
};

// A file in a folder of its own under the temporary folder, removed at the end of the test.
class TempFile {
public:
    explicit TempFile(const Bytes& content);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

// A record of `size` bytes declaring dwLength: the header, then a pattern that tells every byte
// apart, so that bytes carried back unchanged can be checked.
Bytes MakeRecord(int32_t nOp, size_t size, uint32_t dwTag = 0x5EED0000);
Bytes MakeRecord(int32_t nOp, size_t size, uint32_t dwTag, uint32_t dwLength);
// size + 1 bytes of content for a narrow text field (its terminator included), and 2 * (size + 1)
// for a wide one.
Bytes WithNarrowText(Bytes record, size_t offset, const std::string& text);
Bytes WithWideText(Bytes record, size_t offset, const std::wstring& text);
Bytes PatternBytes(size_t size, uint32_t seed);

template <class T>
Bytes With(Bytes record, size_t offset, T value) {
    StoreField(record.data(), offset, value);
    return record;
}

template <class T>
T Field(const Bytes& record, size_t offset) {
    return LoadField<T>(record.data(), offset);
}

// Requests of the file operations.
Bytes OpenRequest(const std::string& path);
Bytes ReadRequest(int32_t nHandle, uint32_t dwCount);
Bytes ReadAtRequest(int32_t nHandle, int64_t llPosition, uint32_t dwReadCount);
// A 32-byte request of ops 3 to 11: nHandle and llPosition.
Bytes HandleOpRequest(int32_t nOp, int32_t nHandle, int64_t llPosition = 0);
