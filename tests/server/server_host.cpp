// quorvane_server_host: runs the disk request server as the main window will, for the end-to-end
// tests. It starts the socket library and the server thread, then waits until the event
// Local\QuorvaneHostExit-<its process id> is set and returns from main, so that process exit runs
// ~CDiskServer while the server thread is still inside Run. The server thread may end the process
// before that, as it does in the product. Once it listens, the event
// Local\QuorvaneHostPort-<its process id>-<port> says on which port.

#include <windows.h>
#include <winsock2.h>

#include <cstdint>
#include <string>

#include "disk_server.h"

namespace {

// Names the port the server listens on in an event of this process, so that the test connects to
// this host and not to another program that listens on one of the same ports.
void AnnounceListeningPort() {
    sockaddr_in address = {};
    int length = sizeof address;
    const SOCKET listening = static_cast<SOCKET>(static_cast<intptr_t>(theServer.m_hListenSocket));
    if (getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    const std::wstring name = L"Local\\QuorvaneHostPort-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(ntohs(address.sin_port));
    CreateEventW(nullptr, TRUE, TRUE, name.c_str());  // open until the process ends
}

DWORD WINAPI ServerThreadProc(LPVOID) {
    if (theServer.Listen())
        AnnounceListeningPort();
    theServer.Run();
}

}  // namespace

int main() {
    WSADATA data = {};
    if (WSAStartup(MAKEWORD(1, 1), &data) == 0) {
        const HANDLE thread = CreateThread(nullptr, 0, ServerThreadProc, nullptr, 0, nullptr);
        if (thread)
            CloseHandle(thread);
    }
    const std::wstring eventName = L"Local\\QuorvaneHostExit-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE exitEvent = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    if (exitEvent) {
        WaitForSingleObject(exitEvent, INFINITE);
        CloseHandle(exitEvent);
    }
    return 0;
}
