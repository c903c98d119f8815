/*
 * Holds the application object and the process-wide pointer to it that AfxGetApp returns. When no
 * name is given, the application is named after its executable. It also finds string resources in
 * the executable.
 */
#include "win_app.h"

namespace {

CWinApp* g_pCurrentApp = nullptr;

std::wstring ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A length equal to the buffer size means the path was cut off; a shorter length is the
        // full path without its terminator.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // truncated: try a longer buffer
    }
}

std::wstring FileTitle(const std::wstring& path) {
    size_t nameStart = path.find_last_of(L"\\/");
    nameStart = nameStart == std::wstring::npos ? 0 : nameStart + 1;
    size_t extension = path.rfind(L'.');
    // A dot before the last separator belongs to a folder name, so C:\a.b\prog gives the title
    // prog.
    if (extension == std::wstring::npos || extension < nameStart)
        extension = path.size();
    return path.substr(nameStart, extension - nameStart);
}

}  // namespace

CWinApp::CWinApp(LPCWSTR lpszAppName)
    : m_hInstance(::GetModuleHandleW(nullptr)),
      m_strAppName(lpszAppName != nullptr ? lpszAppName : FileTitle(ModuleFileName())) {
    g_pCurrentApp = this;
}

CWinApp::~CWinApp() {
    // Only the registered instance clears the pointer, so destroying any other object leaves it
    // set.
    if (g_pCurrentApp == this)
        g_pCurrentApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    if (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART)
        ::RegisterApplicationRestart(nullptr, 0);
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() {
    return g_pCurrentApp;
}

HINSTANCE AfxGetResourceHandle() {
    return ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxFindStringResourceHandle(UINT nID) {
    // Strings live in blocks of 16: string nID is in block nID / 16 + 1.
    HINSTANCE module = AfxGetResourceHandle();
    LPCWSTR block = MAKEINTRESOURCEW(nID / 16 + 1);
    return ::FindResourceW(module, block, RT_STRING) != nullptr ? module : nullptr;
}
