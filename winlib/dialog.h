#pragma once
// Modal dialogs from templates (CDialog, CDialogEx) and dialog data exchange (CDataExchange,
// DDX_Control).
//
// The dialog object binds itself to its window when WM_INITDIALOG arrives, before OnInitDialog
// runs; from then on the window's messages go through the object's maps and their default
// processing is the system's dialog handling. IDOK and IDCANCEL reach OnOK and OnCancel through
// CDialog's map; WM_CLOSE's default processing turns into IDCANCEL.
//
// A dialog that OnInitDialog neither moved nor showed, and that is no child window, is centred
// once OnInitDialog has run: over its owner, kept inside the work area of the owner's monitor, or
// on the work area of its monitor when it has no owner or the owner is hidden or minimised.

#include "wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
};

// Binds the control object to the dialog's control nIDC the first time; later calls find it bound
// and change nothing. A missing control leaves the object unbound.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
public:
    // A null parent makes the application's main window the owner, when there is one.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog until it ends; the value given to EndDialog, or -1 when the window cannot
    // be created. If the dialog is the application's main window, it is no longer on return.
    virtual INT_PTR DoModal();

    // Runs the data exchange; the result says the system sets the focus.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    void UpdateData(BOOL bSaveAndValidate = TRUE);

    static const MessageMap* GetThisMessageMap();

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
    virtual void DoDataExchange(CDataExchange* pDX);

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) noexcept;
    HWND OwnerWindow() const;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};

// The class library's extended dialog; nothing here needs more than CDialog.
class CDialogEx : public CDialog {
public:
    using CDialog::CDialog;
};
