#include "quorvane_process.h"

#include "dialog_windows.h"

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

QuorvaneProcess::QuorvaneProcess() {
    const std::wstring folder = ProgramFolder();
    std::wstring commandLine = L"\"" + folder + L"\\Quorvane.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &m_info))
        m_info = PROCESS_INFORMATION{};
}

QuorvaneProcess::~QuorvaneProcess() {
    if (!Started())
        return;
    if (IsRunning()) {
        TerminateProcess(m_info.hProcess, 1);
        WaitForSingleObject(m_info.hProcess, END_WAIT_MS);
    }
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
}

bool QuorvaneProcess::IsRunning() const {
    return Started() && WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

HWND QuorvaneProcess::WaitForMainWindow() const {
    HWND window = nullptr;
    const bool shown = WaitUntil(
        [&] {
            window = FindDialog(Id(), L"Quorvane", nullptr);
            return window != nullptr && IsWindowVisible(window);
        },
        START_WAIT_MS);
    return shown ? window : nullptr;
}

bool QuorvaneProcess::WaitForExit(DWORD& exitCode) const {
    if (!Started() || WaitForSingleObject(m_info.hProcess, END_WAIT_MS) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(m_info.hProcess, &exitCode) != FALSE;
}
