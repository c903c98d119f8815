#pragma once
// Quorvane.exe as a test starts it: a child process of the test, found beside the test program,
// whose main window and end the test waits for. Every wait polls with a generous limit, so a
// slow machine only makes a test slower.

#include "child_process.h"
#include "program_folder.h"
#include "wait_until.h"

#include <windows.h>

#include <string>

constexpr DWORD START_WAIT_MS = 30000;
constexpr DWORD END_WAIT_MS = 30000;

class QuorvaneProcess {
public:
    // Starts Quorvane.exe with the program folder as its working folder. A process the test left
    // running is ended by force, so the next test finds the ports free.
    QuorvaneProcess() : m_process(L"Quorvane.exe") {}

    bool Started() const { return m_process.Started(); }
    // Why it did not start, with the system's error; empty once started.
    const std::string& StartError() const { return m_process.StartError(); }
    DWORD Id() const { return m_process.Id(); }
    bool IsRunning() const { return m_process.IsRunning(); }

    // The main window: the visible, unowned dialog captioned "Quorvane" of this process.
    HWND WaitForMainWindow() const;

    // Waits for the process to end and gives its exit status; false when it still runs.
    bool WaitForExit(DWORD& exitCode) const { return m_process.WaitForExit(END_WAIT_MS, exitCode); }

private:
    ChildProcess m_process;
};
