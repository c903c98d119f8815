#include "child_process.h"

#include "program_folder.h"

namespace {

constexpr DWORD TERMINATED_WAIT_MS = 60000;

}  // namespace

ChildProcess::ChildProcess(const std::wstring& exeName, DWORD creationFlags, DWORD graceMs) : m_graceMs(graceMs) {
    const std::wstring folder = ProgramFolder();
    const std::wstring exePath = folder + L"\\" + exeName;
    std::wstring commandLine = L"\"" + exePath + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                        folder.c_str(), &startup, &m_info))
        m_info = {};
}

ChildProcess::~ChildProcess() {
    if (!Started())
        return;
    if (!Ended(m_graceMs)) {
        TerminateProcess(m_info.hProcess, 1);
        WaitForSingleObject(m_info.hProcess, TERMINATED_WAIT_MS);
    }
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
}

bool ChildProcess::Ended(DWORD waitMs) const {
    return !Started() || WaitForSingleObject(m_info.hProcess, waitMs) != WAIT_TIMEOUT;
}

bool ChildProcess::WaitForExit(DWORD waitMs, DWORD& exitCode) const {
    return Started() && WaitForSingleObject(m_info.hProcess, waitMs) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(m_info.hProcess, &exitCode);
}
