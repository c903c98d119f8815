// A program that runs on the layer's entry point. Its application object checks what it was given
// and reports through ExitInstance, whose value must become the exit status: 42 when all is well.

#include "winlib.h"

class CEntryApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_bFoundAsExpected =
            AfxGetApp() == this && m_strAppName == L"winlib_entry_app" && m_hInstance == ::GetModuleHandleW(nullptr);
        return FALSE;
    }
    int ExitInstance() override { return m_bFoundAsExpected ? 42 + CWinApp::ExitInstance() : 1; }

private:
    bool m_bFoundAsExpected = false;
};

CEntryApp theApp;
