/*
 * Runs the server end to end from outside. ServerHost starts the host program suspended, creates a
 * named exit event keyed by its process id and then resumes it. Connect polls the loopback ports
 * until one accepts, and later connections go to that port. Client wraps one socket with a
 * send-all, a receive of up to n bytes and a whole-reply read that takes the record length from
 * the header. The record builders fill a seeded pattern and then write header and operand fields
 * over it, while TempFile and HeldPort prepare files and occupied ports; SocketLibrary must exist
 * before any socket call.
 */
#include "server_client.h"

#include <atomic>
#include <stdexcept>

SocketLibrary::SocketLibrary() {
    WSADATA data = {};
    // A failure throws, so no test goes on without a socket library.
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        throw std::runtime_error("WSAStartup failed");
}

SocketLibrary::~SocketLibrary() {
    WSACleanup();
}

Client::Client(SOCKET socket) : m_socket(socket) {
    // An invalid socket is kept as it is, which makes Connected() false.
    if (m_socket == INVALID_SOCKET)
        return;
    // The receive timeout bounds every recv, so Receive and SeesEnd return rather than block when
    // the server stays silent.
    const DWORD timeout = GENEROUS_WAIT_MS;
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    // Every send leaves at once, so a record sent in pieces arrives in pieces.
    const BOOL noDelay = TRUE;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
}

Client::~Client() {
    Disconnect();
}

Client::Client(Client&& other) noexcept : m_socket(other.m_socket) {
    // The moved-from client gives up the socket, so only one destructor closes it.
    other.m_socket = INVALID_SOCKET;
}

Client Client::Connect(uint16_t port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    address.sin_port = htons(port);
    // A socket that fails to connect is closed here, so a refused port leaves nothing open and
    // gives a Client that is not connected.
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        s = INVALID_SOCKET;
    }
    return Client(s);
}

void Client::Send(const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take fewer bytes than asked for, so the loop sends the rest again. A return of
        // zero or an error throws.
        const int n = send(m_socket, reinterpret_cast<const char*>(bytes.data() + sent),
                           static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            throw std::runtime_error("send failed");
        sent += static_cast<size_t>(n);
    }
}

Bytes Client::Receive(size_t n) {
    Bytes bytes(n);
    size_t received = 0;
    while (received < n) {
        // Each recv asks for at most 0x100000 bytes so that the count fits an int. For example, n
        // = 3 MiB takes at least three calls.
        const int chunk = static_cast<int>(n - received < 0x100000 ? n - received : 0x100000);
        const int got = recv(m_socket, reinterpret_cast<char*>(bytes.data() + received), chunk, 0);
        // The end of the stream, a timeout or an error stops the loop, and the result is shortened
        // to what arrived.
        if (got <= 0)
            break;
        received += static_cast<size_t>(got);
    }
    bytes.resize(received);
    return bytes;
}

Bytes Client::ReceiveReply() {
    Bytes reply = Receive(DISK_MESSAGE_HEADER_SIZE);
    // A short header is returned as it is, so the caller sees the truncation.
    if (reply.size() < DISK_MESSAGE_HEADER_SIZE)
        return reply;
    const uint32_t dwLength = Field<uint32_t>(reply, DiskMessage::LENGTH);
    // dwLength counts the whole record, header included. A dwLength of 40 with the 16-byte header
    // reads 24 more bytes, and a dwLength of 16 or less reads nothing more.
    if (dwLength > DISK_MESSAGE_HEADER_SIZE) {
        const Bytes rest = Receive(dwLength - DISK_MESSAGE_HEADER_SIZE);
        reply.insert(reply.end(), rest.begin(), rest.end());
    }
    return reply;
}

Bytes Client::Exchange(const Bytes& request) {
    Send(request);
    return ReceiveReply();
}

bool Client::StaysSilentFor(DWORD ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_socket, &readable);
    // The wait splits into seconds and microseconds, so 2500 ms becomes 2 s and 500000 us.
    timeval timeout = {static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
    // Only a timeout returns 0. Arriving data, a close by the peer or an error all give false.
    return select(0, &readable, nullptr, nullptr, &timeout) == 0;
}

bool Client::SeesEnd() {
    char byte = 0;
    const int got = recv(m_socket, &byte, 1, 0);
    // A zero return is an orderly close, and a reset or an abort also counts as an end. A received
    // byte or a timeout gives false.
    if (got == 0)
        return true;
    const int error = got < 0 ? WSAGetLastError() : 0;
    return error == WSAECONNRESET || error == WSAECONNABORTED;
}

void Client::Disconnect() {
    if (m_socket == INVALID_SOCKET)
        return;
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
}

namespace {

std::wstring HostPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Everything after the last backslash, the test program's own file name, is cut off, leaving
    // the folder with its trailing backslash.
    folder.erase(folder.find_last_of(L'\\') + 1);
    return folder + L"quorvane_server_host.exe";
}

}  // namespace

ServerHost::ServerHost() {
    std::wstring commandLine = L"\"" + HostPath() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Suspended until its exit event exists, so the host cannot miss it.
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &m_process))
        throw std::runtime_error("the server host does not start");
    // The event name carries the child's process id, so each host gets its own event. The event is
    // manual-reset, so it stays set once signalled.
    const std::wstring eventName = L"Local\\QuorvaneHostExit-" + std::to_wstring(m_process.dwProcessId);
    m_exitEvent = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ResumeThread(m_process.hThread);
}

ServerHost::~ServerHost() {
    // A host that has already exited is left alone. One that still runs is terminated and awaited
    // before its handles are closed.
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, GENEROUS_WAIT_MS);
    }
    CloseHandle(m_exitEvent);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

Client ServerHost::Connect() {
    const DWORD start = GetTickCount();
    do {
        // Ports 10100 to 10104 are tried in turn. Once m_port is known, only that port is tried.
        for (uint16_t port = 10100; port < 10105; ++port) {
            if (m_port != 0 && port != m_port)
                continue;
            Client client = Client::Connect(port);
            if (client.Connected()) {
                m_port = port;
                return client;
            }
        }
        // The 20 ms wait is the pause between rounds, and it also ends the polling early once the
        // host has exited.
        if (WaitForSingleObject(m_process.hProcess, 20) != WAIT_TIMEOUT)
            break;
    } while (GetTickCount() - start < GENEROUS_WAIT_MS);
    return Client(INVALID_SOCKET);
}

void ServerHost::SignalExit() {
    SetEvent(m_exitEvent);
}

DWORD ServerHost::WaitForExit(DWORD ms) {
    DWORD code = STILL_ACTIVE;
    // The exit code is read only after the process has ended. On a timeout, STILL_ACTIVE is
    // returned unchanged.
    if (WaitForSingleObject(m_process.hProcess, ms) == WAIT_OBJECT_0)
        GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

HeldPort::HeldPort(uint16_t port) : m_socket(socket(AF_INET, SOCK_STREAM, 0)), m_bHeld(false) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    address.sin_port = htons(port);
    // m_bHeld is false when either the socket creation or the bind fails, for example when the
    // port is already taken.
    m_bHeld =
        m_socket != INVALID_SOCKET && bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

HeldPort::~HeldPort() {
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
}

TempFile::TempFile(const Bytes& content) {
    // The process id and this per-process counter together give each TempFile a folder of its own,
    // even when several test programs run at once.
    static std::atomic<int> s_count{0};
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    m_folder = std::string(temp) + "quorvane-server-test-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(s_count++);
    CreateDirectoryA(m_folder.c_str(), nullptr);
    m_path = m_folder + "\\data.bin";
    const HANDLE file = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + m_path);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    // The handle is closed before the result is checked, so a failed write does not leave the file
    // open when the exception is thrown.
    CloseHandle(file);
    if (!ok || written != content.size())
        throw std::runtime_error("cannot write " + m_path);
}

TempFile::~TempFile() {
    // The file goes first, then the folder, because RemoveDirectoryA removes only empty folders.
    DeleteFileA(m_path.c_str());
    RemoveDirectoryA(m_folder.c_str());
}

Bytes PatternBytes(size_t size, uint32_t seed) {
    Bytes bytes(size);
    uint32_t state = seed;
    for (auto& byte : bytes) {
        // A linear congruential step whose top byte is kept. The same seed always gives the same
        // bytes.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

Bytes MakeRecord(int32_t nOp, size_t size, uint32_t dwTag, uint32_t dwLength) {
    // Records shorter than the header are padded to its size, so the header fields always fit.
    // dwTag seeds the pattern, so different tags give different payloads.
    Bytes record = PatternBytes(size < DISK_MESSAGE_HEADER_SIZE ? DISK_MESSAGE_HEADER_SIZE : size, dwTag);
    StoreField<uint32_t>(record.data(), DiskMessage::MAGIC, DISK_MESSAGE_MAGIC);
    StoreField<uint32_t>(record.data(), DiskMessage::TAG, dwTag);
    StoreField<int32_t>(record.data(), DiskMessage::OP, nOp);
    // dwLength is written apart from the size, so tests can declare a length that the bytes do not
    // match.
    StoreField<uint32_t>(record.data(), DiskMessage::LENGTH, dwLength);
    return record;
}

Bytes MakeRecord(int32_t nOp, size_t size, uint32_t dwTag) {
    return MakeRecord(nOp, size, dwTag, static_cast<uint32_t>(size));
}

Bytes WithNarrowText(Bytes record, size_t offset, const std::string& text) {
    std::copy(text.begin(), text.end(), record.begin() + static_cast<ptrdiff_t>(offset));
    // The terminator is written right after the text, so the record must already hold offset +
    // size + 1 bytes.
    record[offset + text.size()] = 0;
    return record;
}

Bytes WithWideText(Bytes record, size_t offset, const std::wstring& text) {
    // i runs up to text.size() inclusive, and the last pass stores the zero terminator.
    for (size_t i = 0; i <= text.size(); ++i)
        StoreField<uint16_t>(record.data(), offset + 2 * i, i < text.size() ? static_cast<uint16_t>(text[i]) : 0);
    return record;
}

Bytes OpenRequest(const std::string& path) {
    // The record ends exactly at the path's terminator, so its declared length covers the whole
    // path.
    return WithNarrowText(MakeRecord(DISK_OP_OPEN, DiskMessage::OPEN_PATH + path.size() + 1), DiskMessage::OPEN_PATH,
                          path);
}

Bytes ReadRequest(int32_t nHandle, uint32_t dwCount) {
    // The fixed size, 24 here, becomes the declared length. The handle and the count are then
    // written over the pattern at their offsets.
    return With(With(MakeRecord(DISK_OP_READ, 24), DiskMessage::HANDLE, nHandle), DiskMessage::COUNT, dwCount);
}

Bytes ReadAtRequest(int32_t nHandle, int64_t llPosition, uint32_t dwReadCount) {
    Bytes record = With(MakeRecord(DISK_OP_READ_AT, 36), DiskMessage::HANDLE, nHandle);
    return With(With(record, DiskMessage::POSITION, llPosition), DiskMessage::READ_COUNT, dwReadCount);
}

Bytes HandleOpRequest(int32_t nOp, int32_t nHandle, int64_t llPosition) {
    return With(With(MakeRecord(nOp, 32), DiskMessage::HANDLE, nHandle), DiskMessage::POSITION, llPosition);
}
