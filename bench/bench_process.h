#pragma once
// A program of the build folder started by the benchmark; still running when the object dies, it is
// given a few seconds to end and is then terminated, so no run leaves a server behind.

#include <windows.h>

#include <string>

class ChildProcess {
public:
    // Starts `exeName` from the folder of the running program.
    explicit ChildProcess(const std::wstring& exeName);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_info.hProcess != nullptr; }
    // Waits up to `dwTimeoutMs` for the end; true with the exit code when it ended.
    bool WaitForExit(DWORD dwTimeoutMs, DWORD& dwExitCode);

private:
    PROCESS_INFORMATION m_info = {};
};

// The full path of a file beside the running program.
std::wstring PathBesideThisProgram(const std::wstring& fileName);
