#pragma once
// Device contexts bound to the scope of one object: CPaintDC (BeginPaint/EndPaint) and CClientDC
// (GetDC/ReleaseDC). Each stores the window it was taken from, since the release needs it, and
// releases the device context when the object goes away. CDC is the drawing both offer.

#include "brush.h"
#include "wnd.h"

class CDC {
public:
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    BOOL FillRect(const RECT& rect, const CBrush& brush);
    BOOL DrawIcon(int x, int y, HICON hIcon);

    HDC m_hDC = nullptr;  // null when the device context could not be had: drawing then fails

protected:
    CDC() = default;
    ~CDC() = default;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();

    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC();

private:
    HWND m_hWnd;
};
