#include "quorvane_app.h"

#include "quorvane_dlg.h"

#include <memory>

namespace {

// The registry key name for profile settings, exact to the code unit: the GBK bytes of
// 应用程序向导生成的本地应用程序, each taken as one UTF-16 code unit. Written as escapes so that no
// source encoding can change it.
constexpr wchar_t REGISTRY_KEY[] =
    L"\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2\xCF\xF2\xB5\xBC\xC9\xFA\xB3\xC9\xB5\xC4\xB1\xBE\xB5\xD8\xD3\xA6\xD3\xC3\xB3\xCC"
    L"\xD0\xF2";
static_assert(ARRAYSIZE(REGISTRY_KEY) == 30 + 1, "30 code units and the terminator");

}  // namespace

// Constructed before theServer (disk_server.cpp), which has the default priority: theServer's
// destructor is therefore registered later and runs first when the process exits after the user
// ended the dialog, so the server thread is stopped while the application object still exists.
// Across files the order is otherwise unspecified, hence the priority.
CQuorvaneApp theApp __attribute__((init_priority(1000)));

CQuorvaneApp::CQuorvaneApp() {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CQuorvaneApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();

    // Deleted as soon as the dialog has ended, before the dialog object itself goes.
    auto pShellManager = std::make_unique<CShellManager>();
    SetRegistryKey(REGISTRY_KEY);

    CQuorvaneDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();  // clears m_pMainWnd however it ends, also when the window never came
    pShellManager.reset();

    // No message loop of the application's own: the process ends with the dialog.
    return FALSE;
}

const MessageMap* CQuorvaneApp::GetThisMessageMap() {
    static constexpr MessageMapEntry entries[] = {
        MapCommand<ID_HELP, &CWinApp::OnHelp>(),
    };
    static constexpr MessageMap map{&CWinApp::GetThisMessageMap, entries};
    return &map;
}
