/*
 * Starts Winsock 2.2 and cleans it up only when startup succeeded.
 */
#include "winsock_session.h"

WinsockSession::WinsockSession() {
    WSADATA data;
    m_bStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockSession::~WinsockSession() {
    if (m_bStarted)
        WSACleanup();
}
