#include "server_host_process.h"

#include <stdexcept>
#include <string>

ServerHost::ServerHost() : m_process(L"quorvane_server_host.exe", CREATE_SUSPENDED) {
    if (!m_process.Started())
        throw std::runtime_error("the server host does not start");
    // Suspended until its exit event exists, so the host cannot miss it.
    const std::wstring eventName = L"Local\\QuorvaneHostExit-" + std::to_wstring(m_process.Id());
    m_exitEvent = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    m_process.Resume();
}

ServerHost::~ServerHost() {
    CloseHandle(m_exitEvent);
}

LoopbackClient ServerHost::Connect() {
    const DWORD start = GetTickCount();
    do {
        for (uint16_t port = SERVER_FIRST_PORT; port < SERVER_FIRST_PORT + SERVER_PORT_COUNT; ++port) {
            if (m_port != 0 && port != m_port)
                continue;
            LoopbackClient client;
            if (client.ConnectTo(port)) {
                m_port = port;
                return client;
            }
        }
        if (m_process.Ended(20))
            break;
    } while (GetTickCount() - start < GENEROUS_WAIT_MS);
    return LoopbackClient();
}

void ServerHost::SignalExit() {
    SetEvent(m_exitEvent);
}

DWORD ServerHost::WaitForExit(DWORD ms) {
    DWORD code = STILL_ACTIVE;
    m_process.WaitForExit(ms, code);
    return code;
}
