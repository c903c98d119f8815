/*
 * Starts the server host suspended, creates the exit event under the name the host waits on, and
 * only then resumes it. SignalExit sets that event, and the destructor closes it. Connect learns
 * the port from the host's announcement events, then retries until a connection succeeds or the
 * host has ended, and keeps the port for Port().
 */
#include "server_host_process.h"

#include "wait_until.h"

#include <stdexcept>
#include <string>

ServerHost::ServerHost() : m_process(L"quorvane_server_host.exe", CREATE_SUSPENDED) {
    if (!m_process.Started())
        throw std::runtime_error("the server host does not start: " + m_process.StartError());
    // Suspended until its exit event exists, so the host cannot miss it.
    const std::wstring eventName = L"Local\\QuorvaneHostExit-" + std::to_wstring(m_process.Id());
    m_exitEvent = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    m_process.Resume();
}

ServerHost::~ServerHost() {
    CloseHandle(m_exitEvent);
}

uint16_t ServerHost::AnnouncedPort() const {
    const std::wstring prefix = L"Local\\QuorvaneHostPort-" + std::to_wstring(m_process.Id()) + L"-";
    // Probes each port of the server's range for an announcement event; 0 means none exists yet.
    for (uint16_t port = SERVER_FIRST_PORT; port < SERVER_FIRST_PORT + SERVER_PORT_COUNT; ++port) {
        const HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, (prefix + std::to_wstring(port)).c_str());
        if (event) {
            CloseHandle(event);
            return port;
        }
    }
    return 0;
}

LoopbackClient ServerHost::Connect() {
    LoopbackClient client;
    WaitUntil(
        [&] {
            if (m_port == 0)
                m_port = AnnouncedPort();
            // A host that has ended also finishes the wait, so Connect then hands back an
            // unconnected client rather than spending the whole wait.
            return (m_port != 0 && client.ConnectTo(m_port)) || m_process.Ended(0);
        },
        GENEROUS_WAIT_MS);
    return client;
}

void ServerHost::SignalExit() {
    SetEvent(m_exitEvent);
}

DWORD ServerHost::WaitForExit(DWORD ms) {
    DWORD code = STILL_ACTIVE;
    m_process.WaitForExit(ms, code);
    return code;
}
