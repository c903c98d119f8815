#include "disk_server.h"

#include <windows.h>
#include <winsock2.h>

#include "disk_message.h"

__constinit CDiskServer theServer;

namespace {

// The two ends of the process, and who may touch theServer meanwhile.
//
// The server thread ends the process itself (accept failed, a connection over after an open
// request, DISK_OP_QUIT): it runs Close and then TerminateProcess, which runs no global destructor
// (the user-interface and animation threads still use theirs) and takes no run-time lock (the
// user-interface thread may be inside exit()).
//
// The user-interface thread ends it by returning from the entry point: exit() runs ~CDiskServer
// while the server thread may be blocked in accept, blocked in recv or send, or busy with a request.
// One compare-and-swap on the phase below decides every race between the two. While the thread
// runs (BUSY), whatever it is doing, the destructor takes over (STOPPING), closes the sockets at
// once (they are atomic, and each is closed by whichever thread takes it first), which fails a
// blocked call and shows a connected client its end, and waits a little for the thread to park:
// the thread looks at the phase before and after each blocking call. Waiting matters for a send
// too: under Wine a send that has put its data on the wire but not yet returned keeps the socket
// alive past the end of the process, without a FIN. A thread that has not parked by then may still
// be in a call that uses the buffers (a recv or send that a close coming just as it began did not
// wake under Wine, a device call that takes minutes or never returns on a failing disk or a pipe
// nobody writes to), and the rest of exit() would free them under it: the destructor runs Close
// and ends the process itself, with status 0 as exit() would.
// In ENDING the server thread is ending the process; the destructor leaves Close to it and waits
// for the end. In IDLE no server thread has begun; one that begins later parks at once.
// A server thread that finds the phase taken from it parks for good: it never touches theServer
// again and never starts a second end of the process.
enum ServerPhase : int {
    PHASE_IDLE,
    PHASE_BUSY,
    PHASE_STOPPING,
    PHASE_PARKED,
    PHASE_ENDING,
};

std::atomic<int> s_phase{PHASE_IDLE};

// How long the destructor waits for the server thread to park: enough for an ordinary request
// to finish, short enough that the process still ends at once for the user.
constexpr ULONGLONG PARK_WAIT_MS = 500;

// Status 0 on either end: the server's own, and what the application ends with once the user has
// ended its dialog. TerminateProcess on the own process does not return.
[[noreturn]] void TerminateThisProcess() {
    TerminateProcess(GetCurrentProcess(), 0);
    for (;;)
        Sleep(INFINITE);
}

[[noreturn]] void ParkServerThread() {
    s_phase.store(PHASE_PARKED);
    for (;;)
        Sleep(INFINITE);
}

// The server thread's checks around its blocking calls: once the destructor has taken the phase,
// the thread parks.
bool StopTaken() {
    return s_phase.load() != PHASE_BUSY;
}

void ParkIfStopTaken() {
    if (StopTaken())
        ParkServerThread();
}

void BeginServerThread() {
    int phase = PHASE_IDLE;
    if (!s_phase.compare_exchange_strong(phase, PHASE_BUSY) && phase != PHASE_BUSY)
        ParkServerThread();
}

bool WaitUntilParked(ULONGLONG waitMs) {
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    while (s_phase.load() != PHASE_PARKED) {
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(1);
    }
    return true;
}

SOCKET WidenSocket(int32_t hSocket) {
    return static_cast<SOCKET>(static_cast<intptr_t>(hSocket));
}

int32_t NarrowSocket(SOCKET socket) {
    return static_cast<int32_t>(socket);
}

// Takes the handle first, so that a socket is closed once even when both threads close it.
void CloseSocket(std::atomic<int32_t>& hSocket) {
    const int32_t hTaken = hSocket.exchange(-1);
    if (hTaken == -1)
        return;
    shutdown(WidenSocket(hTaken), SD_BOTH);
    closesocket(WidenSocket(hTaken));
}

// Closing the sockets is what fails a blocked accept, recv or send.
void CloseSockets(CDiskServer& server) {
    CloseSocket(server.m_hClientSocket);
    CloseSocket(server.m_hListenSocket);
}

}  // namespace

CDiskServer::~CDiskServer() {
    StopServerThread();
    Close();
}

bool CDiskServer::Listen() {
    BeginServerThread();
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    for (int i = 0; i < SERVER_PORT_COUNT; ++i) {
        const SOCKET listenSocket = socket(AF_INET, SOCK_STREAM, 0);
        m_hListenSocket = NarrowSocket(listenSocket);
        if (listenSocket == INVALID_SOCKET)
            return false;
        address.sin_port = htons(static_cast<u_short>(SERVER_FIRST_PORT + i));
        if (bind(listenSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != SOCKET_ERROR)
            return listen(listenSocket, SERVER_BACKLOG) != SOCKET_ERROR;
        if (m_hListenSocket.exchange(-1) != -1)  // unless a stop has closed it meanwhile
            closesocket(listenSocket);
    }
    return false;
}

void CDiskServer::Run() {
    BeginServerThread();
    m_receiveBuffer.Resize(RECEIVE_BUFFER_SIZE);
    for (;;) {
        if (m_bDiskOpened)
            EndProcess();
        m_hClientSocket = AcceptClient();
        if (m_hClientSocket == -1)
            EndProcess();
        ServeConnection();
        CloseSocket(m_hClientSocket);
    }
}

void CDiskServer::Close() {
    CloseSockets(*this);
    WSACleanup();
}

// Requests strictly one at a time: a complete record with the magic number is executed, any other
// complete record is dropped, and bytes behind a complete record go with it.
void CDiskServer::ServeConnection() {
    while (ReceiveRecord()) {
        if (LoadField<uint32_t>(m_receiveBuffer.m_pData, DiskMessage::MAGIC) != DISK_MESSAGE_MAGIC)
            continue;
        HandleRequest();
        if (m_bEndConnection)
            return;
    }
}

// Collects one record at the start of the receive buffer; false when the connection is over
// (peer closed, receive failed, or the buffer is full without a complete record).
bool CDiskServer::ReceiveRecord() {
    CByteBuffer& buffer = m_receiveBuffer;
    buffer.m_nSize = buffer.m_nFill = 0;
    for (;;) {
        if (m_hClientSocket <= 0 || buffer.m_nCapacity == 0)
            return false;
        const int nReceived = ReceivePiece();
        if (nReceived <= 0)
            return false;
        buffer.m_nFill += static_cast<uint64_t>(nReceived);
        buffer.m_nSize = buffer.m_nFill;
        if (buffer.m_nFill >= DISK_MESSAGE_HEADER_SIZE &&
            buffer.m_nFill >= LoadField<uint32_t>(buffer.m_pData, DiskMessage::LENGTH))
            return true;
        if (buffer.m_nFill == buffer.m_nCapacity)
            return false;
    }
}

int32_t CDiskServer::AcceptClient() {
    const SOCKET listenSocket = WidenSocket(m_hListenSocket);
    sockaddr_in peer = {};
    int nPeerLength = sizeof peer;
    ParkIfStopTaken();
    const SOCKET client = accept(listenSocket, reinterpret_cast<sockaddr*>(&peer), &nPeerLength);
    if (StopTaken()) {
        // Stopped while accepting: a connection that came in at that moment is not served.
        if (client != INVALID_SOCKET)
            closesocket(client);
        ParkServerThread();
    }
    return NarrowSocket(client);
}

int CDiskServer::ReceivePiece() {
    CByteBuffer& buffer = m_receiveBuffer;
    const SOCKET client = WidenSocket(m_hClientSocket);
    char* pDestination = reinterpret_cast<char*>(buffer.m_pData + buffer.m_nFill);
    const int nRoom = static_cast<int>(buffer.m_nCapacity - buffer.m_nFill);
    ParkIfStopTaken();
    const int nReceived = recv(client, pDestination, nRoom, 0);
    ParkIfStopTaken();
    return nReceived;
}

void CDiskServer::SendReply(const uint8_t* pReply, uint64_t nLength) {
    if (m_hClientSocket <= 0)
        return;
    const SOCKET client = WidenSocket(m_hClientSocket);
    ParkIfStopTaken();
    // One call for the whole reply (at most 500 MiB); a broken connection shows at the next receive.
    send(client, reinterpret_cast<const char*>(pReply), static_cast<int>(nLength), 0);
    ParkIfStopTaken();
}

void CDiskServer::EndProcess() {
    int phase = PHASE_BUSY;
    if (!s_phase.compare_exchange_strong(phase, PHASE_ENDING))
        ParkServerThread();
    Close();
    TerminateThisProcess();
}

// Runs on the thread that runs exit(); the socket library is left for the destructor to release.
// Does not return when the server thread has not parked in time. See the phases above.
void CDiskServer::StopServerThread() {
    int phase = s_phase.load();
    for (;;) {
        switch (phase) {
            case PHASE_IDLE:
                if (s_phase.compare_exchange_weak(phase, PHASE_STOPPING))
                    return;
                break;
            case PHASE_BUSY:
                if (s_phase.compare_exchange_weak(phase, PHASE_STOPPING)) {
                    CloseSockets(*this);
                    if (WaitUntilParked(PARK_WAIT_MS))
                        return;
                    Close();
                    TerminateThisProcess();
                }
                break;
            case PHASE_ENDING:
                for (;;)
                    Sleep(INFINITE);
            default:
                return;
        }
    }
}
