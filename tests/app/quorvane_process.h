#pragma once
// Quorvane.exe as a test starts it: a child process of the test, found beside the test program,
// whose main window and end the test waits for. Every wait polls with a generous limit, so a
// slow machine only makes a test slower.

#include <windows.h>

#include <string>

constexpr DWORD START_WAIT_MS = 30000;
constexpr DWORD END_WAIT_MS = 30000;

// Folder of this test program, where every executable of the build lands.
std::wstring ProgramFolder();

// Polls `condition` every 20 ms until it holds or `waitMs` have passed; says whether it held.
template <class Condition>
bool WaitUntil(Condition condition, DWORD waitMs) {
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    while (!condition()) {
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(20);
    }
    return true;
}

class QuorvaneProcess {
public:
    // Starts Quorvane.exe with the program folder as its working folder.
    QuorvaneProcess();
    // A process the test left running is ended by force, so the next test finds the ports free.
    ~QuorvaneProcess();
    QuorvaneProcess(const QuorvaneProcess&) = delete;
    QuorvaneProcess& operator=(const QuorvaneProcess&) = delete;

    bool Started() const { return m_info.hProcess != nullptr; }
    DWORD Id() const { return m_info.dwProcessId; }
    bool IsRunning() const;

    // The main window: the visible, unowned dialog captioned "Quorvane" of this process.
    HWND WaitForMainWindow() const;

    // Waits for the process to end and gives its exit status; false when it still runs.
    bool WaitForExit(DWORD& exitCode) const;

private:
    PROCESS_INFORMATION m_info{};
};
