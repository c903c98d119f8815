#include "wnd.h"

#include "win_app.h"

namespace {

// The window property that names the object bound to a window.
constexpr wchar_t kBindingProperty[] = L"winlib.CWnd";

// A command that no map of the window holds goes to the application (ID_HELP).
bool DispatchCommandToApp(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    CWinApp* app = AfxGetApp();
    return nMessage == WM_COMMAND && app != nullptr && app->DispatchToMap(nMessage, wParam, lParam, result);
}

}  // namespace

CWnd::~CWnd() {
    Unsubclass();
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (m_hWnd != nullptr || hWnd == nullptr || ::GetPropW(hWnd, kBindingProperty) != nullptr)
        return FALSE;
    if (!::SetPropW(hWnd, kBindingProperty, this))
        return FALSE;
    auto previous = ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    if (previous == 0) {
        ::RemovePropW(hWnd, kBindingProperty);
        return FALSE;
    }
    m_hWnd = hWnd;
    m_pfnSuper = reinterpret_cast<WNDPROC>(previous);
    return TRUE;
}

void CWnd::Unsubclass() {
    if (m_hWnd == nullptr)
        return;
    // Give the procedure back only while it is still ours: one installed on top of it would
    // otherwise lose its place. Such a procedure must be removed before the object dies.
    if (::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowProc))
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    ::RemovePropW(m_hWnd, kBindingProperty);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
}

LRESULT CALLBACK CWnd::WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) noexcept {
    auto* wnd = static_cast<CWnd*>(::GetPropW(hWnd, kBindingProperty));
    if (wnd == nullptr)
        return ::DefWindowProcW(hWnd, nMessage, wParam, lParam);
    if (nMessage == WM_NCDESTROY) {
        WNDPROC own = wnd->m_pfnSuper;
        wnd->Unsubclass();
        return ::CallWindowProcW(own, hWnd, nMessage, wParam, lParam);
    }
    return wnd->Dispatch(nMessage, wParam, lParam);
}

LRESULT CWnd::Dispatch(UINT nMessage, WPARAM wParam, LPARAM lParam) {
    // A handler may run a modal loop (a message box) that hands this window further messages:
    // each of them keeps the outer message for Default and gives it back when done.
    const CurrentMessage outer = m_current;
    m_current = {m_hWnd, m_pfnSuper, nMessage, wParam, lParam};
    LRESULT result = 0;
    if (!DispatchToMap(nMessage, wParam, lParam, result) && !DispatchCommandToApp(nMessage, wParam, lParam, result))
        result = Default();
    m_current = outer;
    return result;
}

LRESULT CWnd::Default() {
    if (m_current.pfnSuper == nullptr)
        return 0;
    return ::CallWindowProcW(m_current.pfnSuper, m_current.hWnd, m_current.nMessage, m_current.wParam,
                             m_current.lParam);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}

LRESULT CWnd::SendMessage(UINT nMessage, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, nMessage, wParam, lParam);
}

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) const {
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}

std::optional<CMenu> CWnd::GetSystemMenu(BOOL bRevert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

void CWnd::OnPaint() {
    Default();
}
