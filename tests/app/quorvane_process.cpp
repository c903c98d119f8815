/*
 * Polls for this process's unowned dialog captioned Quorvane until it is visible, for at most
 * START_WAIT_MS.
 */
#include "quorvane_process.h"

#include "dialog_windows.h"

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
