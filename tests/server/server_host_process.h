#pragma once
// quorvane_server_host.exe as the end-to-end tests of the server start it: the real server in a
// process of its own, which the test reaches over loopback and can make return from main.

#include "child_process.h"
#include "loopback_client.h"

#include <windows.h>

#include <cstdint>

// Started from the folder of the test program; terminated at the end of the test if it still runs.
class ServerHost {
public:
    ServerHost();
    ~ServerHost();
    ServerHost(const ServerHost&) = delete;
    ServerHost& operator=(const ServerHost&) = delete;

    // Connects to the port the host listens on, once it has said which; an unconnected client when
    // the host ends first or says nothing within GENEROUS_WAIT_MS.
    LoopbackClient Connect();
    // The port the host listens on, known from the first Connect on; 0 before.
    uint16_t Port() const { return m_port; }
    // Makes the host return from main, as the window does when the user closes it.
    void SignalExit();
    // The exit code, or STILL_ACTIVE when the host still runs after the wait.
    DWORD WaitForExit(DWORD ms = GENEROUS_WAIT_MS);
    // Ends the host if it still runs and returns once it has ended: it then holds no port or file.
    void End() { m_process.End(); }

private:
    uint16_t AnnouncedPort() const;

    ChildProcess m_process;
    HANDLE m_exitEvent = nullptr;
    uint16_t m_port = 0;
};
