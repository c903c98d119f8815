#include "quorvane_dlg.h"

#include "about_dlg.h"
#include "dialog_decisions.h"
#include "disk_server.h"
#include "resource.h"

#include <winsock2.h>

namespace {

constexpr wchar_t CAPTION[] = L"Quorvane";
constexpr wchar_t CLOSE_QUESTION[] = L"If you quit Quorvane, you can not scan the local disk. Are you sure to exit?";
constexpr wchar_t CLOSE_REFUSED_NOTICE[] = L"Please close the data recovery, the quorvane will automatically exit.";

// Starts the socket library on this thread, before the server thread exists (the server releases
// it), and the server thread only when the library started. The thread runs detached: nothing
// waits for it or stops it here, so its handle is let go at once.
void StartServerThread() {
    WSADATA wsaData{};
    if (::WSAStartup(MAKEWORD(1, 1), &wsaData) != 0)
        return;
    DWORD dwThreadId = 0;
    if (HANDLE hThread = ::CreateThread(nullptr, 0, &ServerThreadProc, nullptr, 0, &dwThreadId))
        ::CloseHandle(hThread);
}

}  // namespace

DWORD WINAPI ServerThreadProc(LPVOID) {
    // When Listen fails, Run's first accept fails at once and the process ends.
    theServer.Listen();
    theServer.Run();
}

CQuorvaneDlg::CQuorvaneDlg() : CDialogEx(IDD_QUORVANE_DIALOG) {
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

void CQuorvaneDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_ANIMATION, m_anim);
}

BOOL CQuorvaneDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();  // binds m_anim to its window
    AppendAboutEntry();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    StartServerThread();
    for (UINT nIDFrame = IDB_FRAME1; nIDFrame <= IDB_FRAME7; ++nIDFrame)
        m_anim.AddFrame(nIDFrame);
    m_anim.Start();
    return TRUE;
}

// A separator and the About entry at the end of the system menu, only when the entry's text exists.
void CQuorvaneDlg::AppendAboutEntry() {
    std::optional<CMenu> pSysMenu = GetSystemMenu(FALSE);
    if (!pSysMenu)
        return;
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    if (strAboutMenu.IsEmpty())
        return;
    pSysMenu->AppendMenu(MF_SEPARATOR);
    pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
}

void CQuorvaneDlg::OnSysCommand(UINT nID, LPARAM) {
    if (IsAboutCommand(nID)) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        Default();  // SC_CLOSE among them: it comes back as WM_CLOSE
    }
}

void CQuorvaneDlg::OnPaint() {
    if (IsIconic())
        PaintMinimised();
    else
        PaintBlackClientArea();
}

void CQuorvaneDlg::PaintMinimised() {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = ::GetSystemMetrics(SM_CXICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const POINT position = CenteredIconPosition(rect, cxIcon, cyIcon);
    dc.DrawIcon(position.x, position.y, m_hIcon);
}

// The dialog's own painting, then black over the whole client area, the picture included: the
// client-area device context is clipped neither to the update region nor by the children. The
// picture draws its frame over the black when it next paints, at the latest on the next frame.
void CQuorvaneDlg::PaintBlackClientArea() {
    CDialogEx::OnPaint();
    CBrush brush;
    brush.CreateSolidBrush(RGB(0, 0, 0));
    CClientDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillRect(rect, brush);
}

HCURSOR CQuorvaneDlg::OnQueryDragIcon() {
    return static_cast<HCURSOR>(m_hIcon);
}

void CQuorvaneDlg::OnClose() {
    // Read once: a client that opens a device while the question is shown does not turn a Yes
    // into a refusal. Nothing else is published through the flag.
    const bool bDiskOpened = theServer.m_bDiskOpened.load(std::memory_order_relaxed);
    if (CloseResponseFor(bDiskOpened) == CloseResponse::Notice) {
        MessageBox(CLOSE_REFUSED_NOTICE, CAPTION, MB_OK);
        return;
    }
    if (AnswerEndsDialog(MessageBox(CLOSE_QUESTION, CAPTION, MB_YESNO)))
        Default();  // the dialog's close: the Cancel command, which ends it
}

// The frame thread invalidates the picture's window, which is destroyed right after this one's
// WM_DESTROY: the thread must have ended before. Stop waits for it.
void CQuorvaneDlg::OnDestroy() {
    m_anim.Stop();
    Default();
}

const MessageMap* CQuorvaneDlg::GetThisMessageMap() {
    static constexpr MessageMapEntry entries[] = {
        MapMessage<WM_SYSCOMMAND, &CQuorvaneDlg::OnSysCommand>(),
        MapMessage<WM_PAINT, &CQuorvaneDlg::OnPaint>(),
        MapMessage<WM_QUERYDRAGICON, &CQuorvaneDlg::OnQueryDragIcon>(),
        MapMessage<WM_CLOSE, &CQuorvaneDlg::OnClose>(),
        MapMessage<WM_DESTROY, &CQuorvaneDlg::OnDestroy>(),
    };
    static constexpr MessageMap map{&CDialogEx::GetThisMessageMap, entries};
    return &map;
}
