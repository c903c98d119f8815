#include "dialog.h"

#include "win_app.h"

#include <algorithm>

namespace {

RECT WindowRectOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

// The work area (the screen less the taskbar and docked bars) of the monitor that holds most of
// the window, or the nearest one.
RECT WorkAreaOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// The top-left corner that centres `window` over `area`, moved as little as needed to keep it
// inside `bounds`; a window larger than `bounds` keeps its top-left corner, and so its caption,
// inside.
POINT CentredWithin(const RECT& window, const RECT& area, const RECT& bounds) {
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    const LONG x = area.left + (area.right - area.left - width) / 2;
    const LONG y = area.top + (area.bottom - area.top - height) / 2;
    return {std::max(std::min(x, bounds.right - width), bounds.left),
            std::max(std::min(y, bounds.bottom - height), bounds.top)};
}

// Over the owner, inside the work area of the owner's monitor. A dialog without owner, or whose
// owner is hidden or minimised and so gives no place to centre over (a minimised window's
// rectangle lies far off the screen), is centred on the work area.
void CentreDialog(HWND dialog) {
    const HWND owner = ::GetWindow(dialog, GW_OWNER);
    const bool overOwner = owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner);
    const RECT work = WorkAreaOf(owner != nullptr ? owner : dialog);
    const POINT corner = CentredWithin(WindowRectOf(dialog), overOwner ? WindowRectOf(owner) : work, work);
    ::SetWindowPos(dialog, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Initialisation that moved or showed the dialog has placed it itself; a child window lies where
// its template puts it in its parent. A dialog that initialisation destroyed is not there at all.
bool NeedsCentring(HWND dialog, const RECT& beforeInit) {
    if (!::IsWindow(dialog) || ::IsWindowVisible(dialog) || (::GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD) != 0)
        return false;
    const RECT afterInit = WindowRectOf(dialog);
    return afterInit.left == beforeInit.left && afterInit.top == beforeInit.top;
}

}  // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd == nullptr)
        rControl.SubclassWindow(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    INT_PTR result = ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), OwnerWindow(),
                                       &DialogProc, reinterpret_cast<LPARAM>(this));
    // The window is gone (or never came): the application must not name this object any more.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    return result;
}

HWND CDialog::OwnerWindow() const {
    if (m_pParentWnd != nullptr)
        return m_pParentWnd->m_hWnd;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd != this)
        return app->m_pMainWnd->m_hWnd;
    return nullptr;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT nMessage, WPARAM, LPARAM lParam) noexcept {
    // Every message after WM_INITDIALOG reaches the object through its binding first; when it
    // comes here it is being given its default processing, which returning FALSE asks for.
    if (nMessage != WM_INITDIALOG)
        return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    dialog->SubclassWindow(hWnd);
    const RECT beforeInit = WindowRectOf(hWnd);
    const BOOL result = dialog->OnInitDialog();
    if (NeedsCentring(hWnd, beforeInit))
        CentreDialog(hWnd);
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
}

void CDialog::DoDataExchange(CDataExchange*) {}

const MessageMap* CDialog::GetThisMessageMap() {
    static constexpr MessageMapEntry entries[] = {
        MapCommand<IDOK, &CDialog::OnOK>(),
        MapCommand<IDCANCEL, &CDialog::OnCancel>(),
    };
    static constexpr MessageMap map{&CWnd::GetThisMessageMap, entries};
    return &map;
}
