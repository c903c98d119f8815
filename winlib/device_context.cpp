/*
 * CDC forwards drawing to GDI on its handle. CPaintDC and CClientDC take the handle when
 * constructed and give it back when destroyed, but only if one was obtained.
 */
#include "device_context.h"

BOOL CDC::FillRect(const RECT& rect, const CBrush& brush) {
    return ::FillRect(m_hDC, &rect, brush.GetSafeHandle());
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    return ::DrawIcon(m_hDC, x, y, hIcon);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
    if (m_hDC != nullptr)
        ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC() {
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, m_hDC);
}
