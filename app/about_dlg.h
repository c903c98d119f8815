#pragma once
// CAboutDlg: the About box, the template as it stands; the main window owns it while it is shown.

#include "winlib.h"

class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();

    static const MessageMap* GetThisMessageMap();

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};
