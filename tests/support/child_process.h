#pragma once
// A program of the build folder started as a child process, with that folder as its working
// folder. Every test and the benchmark start their programs through it. A start that fails is
// reported on the standard error with the system's error and tried again after a short pause, a
// few times: the caller sees a failure only when every attempt failed, and then has its reason
// for the assertion message. One still running when the object dies is given `graceMs` to end by
// itself, then terminated and waited for, so that no run leaves a server holding its ports.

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
    // Why the last attempt failed, with the system's error number and text; empty once started.
    const std::string& StartError() const { return m_startError; }
    DWORD Id() const { return m_info.dwProcessId; }
    void Resume() const { ResumeThread(m_info.hThread); }
    bool IsRunning() const { return Started() && !Ended(0); }
    // Waits up to `waitMs` for the end; true when it ended (or was never started).
    bool Ended(DWORD waitMs) const;
    // Waits up to `waitMs` for the end; true with the exit code when it ended.
    bool WaitForExit(DWORD waitMs, DWORD& exitCode) const;
    // Gives the process its grace period, then terminates it; returns once it has ended, so that
    // nothing it held open (ports, files) is held any longer.
    void End() const;

private:
    bool TryStart(const std::wstring& exePath, const std::wstring& folder, DWORD creationFlags);

    PROCESS_INFORMATION m_info = {};
    std::string m_startError;
    DWORD m_graceMs;
};
