/*
 * Starts a program from the running program's folder, with that folder as its working folder, and
 * retries a failed CreateProcessW with doubling pauses. The constructor loops over TryStart, which
 * fills either m_info or m_startError. Every waiting method tests m_info.hProcess first, so an
 * object that never started reads as ended. The destructor ends a started process through End and
 * then closes its two handles.
 */
#include "child_process.h"

#include "program_folder.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr DWORD TERMINATED_WAIT_MS = 60000;
constexpr int START_ATTEMPTS = 5;
// The pauses run 100, 200, 400 and 800 ms between the five attempts, so a run that gives up has
// slept 1.5 s in all.
constexpr DWORD FIRST_RETRY_PAUSE_MS = 100;  // doubled after each failed attempt

std::string Utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    // A size of 0 means the text is empty or the conversion failed; either way the result is an
    // empty string, with no second call.
    std::string utf8(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                            nullptr);
    return utf8;
}

// "error N: <the system's text>", the text without its line end.
std::string SystemErrorText(DWORD error) {
    wchar_t text[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  static_cast<DWORD>(std::size(text)), nullptr);
    // Trailing CR, LF and spaces are trimmed so that the text fits on one line of the report.
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
        --length;
    const std::wstring message = length > 0 ? std::wstring(text, length) : L"(no text for this error)";
    return "error " + std::to_string(error) + ": " + Utf8(message);
}

}  // namespace

ChildProcess::ChildProcess(const std::wstring& exeName, DWORD creationFlags, DWORD graceMs) : m_graceMs(graceMs) {
    const std::wstring folder = ProgramFolder();
    const std::wstring exePath = folder + L"\\" + exeName;
    DWORD pauseMs = FIRST_RETRY_PAUSE_MS;
    for (int attempt = 1;; ++attempt, pauseMs *= 2) {
        if (TryStart(exePath, folder, creationFlags)) {
            if (attempt > 1)
                std::fprintf(stderr, "%s started at attempt %d of %d\n", Utf8(exeName).c_str(), attempt,
                             START_ATTEMPTS);
            return;
        }
        if (attempt == START_ATTEMPTS) {
            // The constructor returns with the object unstarted, and StartError holds the reason
            // from the last attempt.
            std::fprintf(stderr, "%s (attempt %d of %d); giving up\n", m_startError.c_str(), attempt, START_ATTEMPTS);
            return;
        }
        std::fprintf(stderr, "%s (attempt %d of %d); trying again in %lu ms\n", m_startError.c_str(), attempt,
                     START_ATTEMPTS, pauseMs);
        Sleep(pauseMs);
    }
}

bool ChildProcess::TryStart(const std::wstring& exePath, const std::wstring& folder, DWORD creationFlags) {
    std::wstring commandLine = L"\"" + exePath + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                       folder.c_str(), &startup, &m_info)) {
        m_startError.clear();
        return true;
    }
    const DWORD error = GetLastError();
    m_startError = "CreateProcessW of " + Utf8(exePath) + " failed with " + SystemErrorText(error);
    // Cleared so that Started stays false after a failure.
    m_info = {};
    return false;
}

ChildProcess::~ChildProcess() {
    if (!Started())
        return;
    End();
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
}

void ChildProcess::End() const {
    // Waits out the grace period for the process to end by itself; an unstarted object counts as
    // ended.
    if (Ended(m_graceMs))
        return;
    TerminateProcess(m_info.hProcess, 1);
    // TerminateProcess only begins the termination, so this wait is what lets End return with the
    // ports and files released.
    WaitForSingleObject(m_info.hProcess, TERMINATED_WAIT_MS);
}

bool ChildProcess::Ended(DWORD waitMs) const {
    // Any wait result other than a timeout, a failure included, counts as ended.
    return !Started() || WaitForSingleObject(m_info.hProcess, waitMs) != WAIT_TIMEOUT;
}

bool ChildProcess::WaitForExit(DWORD waitMs, DWORD& exitCode) const {
    // False when the process never started, when the wait times out or fails, or when the exit
    // code cannot be read.
    return Started() && WaitForSingleObject(m_info.hProcess, waitMs) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(m_info.hProcess, &exitCode);
}
