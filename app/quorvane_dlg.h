#pragma once
// CQuorvaneDlg: the utility's main window. Its initialisation starts the socket library and the
// server thread, and the animated picture; it asks before it closes, and refuses once a client
// has asked to open a device (the server then ends the process when that client is done).

#include "animation.h"
#include "winlib.h"

class CQuorvaneDlg : public CDialogEx {
public:
    CQuorvaneDlg();

    static const MessageMap* GetThisMessageMap();

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnClose();
    void OnDestroy();

    HICON m_hIcon = nullptr;  // a shared resource icon: never destroyed
    CAnimation m_anim;

private:
    void AppendAboutEntry();
    void PaintMinimised();
    void PaintBlackClientArea();
};

// The server thread: serves clients until the process ends; it never returns.
DWORD WINAPI ServerThreadProc(LPVOID pParam);
