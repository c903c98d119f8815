/*
 * Starts a sibling executable of the benchmark and reaps it. The path comes from this program's
 * own module path. The destructor waits up to five seconds, terminates a child still running, then
 * closes both handles.
 */
#include "bench_process.h"

#include <vector>

std::wstring PathBesideThisProgram(const std::wstring& fileName) {
    std::vector<wchar_t> path(MAX_PATH);
    DWORD dwLength = 0;
    // A result equal to the buffer size means the path was cut short, so the buffer doubles until
    // it fits.
    while ((dwLength = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
        path.resize(path.size() * 2);
    std::wstring folder(path.data(), dwLength);
    // With no separator, npos + 1 wraps to 0, leaving just the file name.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + fileName;
}

ChildProcess::ChildProcess(const std::wstring& exeName) {
    const std::wstring exePath = PathBesideThisProgram(exeName);
    std::wstring commandLine = L"\"" + exePath + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &m_info))
        m_info = {};
}

ChildProcess::~ChildProcess() {
    if (!Started())
        return;
    DWORD dwExitCode = 0;
    if (!WaitForExit(5000, dwExitCode))
        TerminateProcess(m_info.hProcess, 1);
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
}

bool ChildProcess::WaitForExit(DWORD dwTimeoutMs, DWORD& dwExitCode) {
    return Started() && WaitForSingleObject(m_info.hProcess, dwTimeoutMs) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(m_info.hProcess, &dwExitCode);
}
