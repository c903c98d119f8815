#pragma once
// CWnd: a C++ object bound to a window. Binding subclasses the window: its messages go to the
// object's message maps first and, when no map holds them, to the window's own procedure, which
// is their default processing. Commands that no map of the window holds go on to the
// application's map before their default processing.
//
// Teardown order: at WM_NCDESTROY, the window's last message, the object lets go of the window
// (the window gets its own procedure back, the binding is removed, m_hWnd becomes null) and
// only then does the window's own procedure see the message; nothing reaches the object after
// that. An object destroyed while its window still exists lets go of it the same way first.

#include "menu.h"
#include "message_map.h"

#include <optional>

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    // Binds the object to an existing window of this process. FALSE when the object is bound
    // already, or the window is null or bound to another object.
    BOOL SubclassWindow(HWND hWnd);

    // The default processing of the message being handled, with that message's own wParam and
    // lParam, carried out at once; its result. 0 when no message is being handled.
    LRESULT Default();

    BOOL IsIconic() const;
    void GetClientRect(LPRECT lpRect) const;
    LRESULT SendMessage(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // A message box owned by this window.
    int MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption = nullptr, UINT nType = MB_OK) const;
    // The window's system menu; no menu object when it has none.
    std::optional<CMenu> GetSystemMenu(BOOL bRevert) const;

    HWND m_hWnd = nullptr;

protected:
    // The default painting (WM_PAINT's default processing).
    void OnPaint();

private:
    struct CurrentMessage {
        HWND hWnd;
        WNDPROC pfnSuper;
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    };

    // Handlers must not throw: an exception cannot unwind through the system's frames, so one
    // that escapes ends the program here.
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Dispatch(UINT nMessage, WPARAM wParam, LPARAM lParam);
    void Unsubclass();

    WNDPROC m_pfnSuper = nullptr;  // the window's own procedure while the object is bound
    CurrentMessage m_current{};    // the message being handled, for Default
};
