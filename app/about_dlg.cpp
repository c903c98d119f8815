#include "about_dlg.h"

#include "resource.h"

// No parent: the application's main window becomes the owner.
CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX) {}

const MessageMap* CAboutDlg::GetThisMessageMap() {
    static constexpr MessageMap map{&CDialogEx::GetThisMessageMap};
    return &map;
}
