// quorvane_server_host: runs the disk request server as the main window will, for the end-to-end
// tests. It starts the socket library and the server thread, then waits until the event
// Local\QuorvaneHostExit-<its process id> is set and returns from main, so that process exit runs
// ~CDiskServer while the server thread is still inside Run. The server thread may end the process
// before that, as it does in the product.

#include <windows.h>
#include <winsock2.h>

#include <string>

#include "disk_server.h"

namespace {

DWORD WINAPI ServerThreadProc(LPVOID) {
    theServer.Listen();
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
