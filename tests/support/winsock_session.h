#pragma once
// The socket library, started for the life of the object.

#include <winsock2.h>

class WinsockSession {
public:
    WinsockSession();
    ~WinsockSession();
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;

    bool Started() const { return m_bStarted; }

private:
    bool m_bStarted = false;
};
