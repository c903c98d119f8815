#pragma once
// CWinApp: the application object. Its one instance, a global of the program, announces itself
// when constructed; the entry point (win_main.cpp) finds it through AfxGetApp and runs it.

#include "message_map.h"

#include <string>

class CWnd;

// Restart support alone: the Restart Manager restarts the program, with no recovery callback.
constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RESTART = 0x01;

// The help command (F1 of the main window).
constexpr UINT ID_HELP = 0xE146;

class CWinApp : public CCmdTarget {
public:
    // With no name, the application is named after its executable file, without the extension.
    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // The base initialisation: registers for restart when m_dwRestartManagerSupportFlags asks for it.
    virtual BOOL InitInstance();
    // The process's exit status. The layer runs no message loop, so there is no quit code: 0.
    virtual int ExitInstance();

    // Records the registry key name for profile settings; no key is opened or created.
    void SetRegistryKey(LPCWSTR lpszRegistryKey);

    // The handler of ID_HELP: the utility has no help file, so there is nothing to show.
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance;
    std::wstring m_strAppName;
    std::wstring m_strRegistryKey;
    DWORD m_dwRestartManagerSupportFlags = 0;
};

// The application object of the process, or null when none exists.
CWinApp* AfxGetApp();

// The module whose resources the program loads: the executable.
HINSTANCE AfxGetResourceHandle();

// The module that holds string nID, or null when no module does.
HINSTANCE AfxFindStringResourceHandle(UINT nID);

// The dialogs of this layer host window controls only, never OLE controls: there are no control
// sites to enable, so this does nothing.
inline void AfxEnableControlContainer() {}
