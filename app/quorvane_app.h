#pragma once
// CQuorvaneApp: the application. Its InitInstance spans the whole life of the user interface: it
// runs the main dialog modally and returns FALSE, so no message loop follows and the process
// ends once the dialog has ended (unless the server thread has ended it before).

#include "winlib.h"

class CQuorvaneApp : public CWinApp {
public:
    CQuorvaneApp();

    BOOL InitInstance() override;

    static const MessageMap* GetThisMessageMap();

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};

extern CQuorvaneApp theApp;
