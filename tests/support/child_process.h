#pragma once
// A program of the build folder started as a child process, with that folder as its working
// folder. One still running when the object dies is given `graceMs` to end by itself, then
// terminated and waited for, so that no run leaves a server holding its ports.

#include <windows.h>

#include <string>

class ChildProcess {
public:
    // Starts `exeName` from the folder of the running program; `creationFlags` as CreateProcessW
    // takes them (CREATE_SUSPENDED: call Resume).
    explicit ChildProcess(const std::wstring& exeName, DWORD creationFlags = 0, DWORD graceMs = 0);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_info.hProcess != nullptr; }
    DWORD Id() const { return m_info.dwProcessId; }
    void Resume() const { ResumeThread(m_info.hThread); }
    bool IsRunning() const { return Started() && !Ended(0); }
    // Waits up to `waitMs` for the end; true when it ended (or was never started).
    bool Ended(DWORD waitMs) const;
    // Waits up to `waitMs` for the end; true with the exit code when it ended.
    bool WaitForExit(DWORD waitMs, DWORD& exitCode) const;

private:
    PROCESS_INFORMATION m_info = {};
    DWORD m_graceMs;
};
