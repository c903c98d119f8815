#pragma once
// Finding the utility's dialogs and message boxes from the test process, reading them and acting
// on them as a user's clicks and keys arrive: as messages posted to the window's thread.

#include <windows.h>

#include <string>
#include <vector>

// The top-level dialog (class #32770) of process `processId` with caption `caption` whose owner is
// `owner` (nullptr: a dialog without owner), or nullptr.
HWND FindDialog(DWORD processId, const wchar_t* caption, HWND owner);

// FindDialog, polled until the dialog is visible; nullptr when it does not show up.
HWND WaitForDialog(DWORD processId, const wchar_t* caption, HWND owner);

bool WaitForWindowGone(HWND window);

std::wstring WindowText(HWND window);
std::wstring WindowClass(HWND window);

// The text of a message box: its static control 0xFFFF.
std::wstring MessageBoxText(HWND box);

// Whether the message box shows an icon: a visible static control of the icon type that holds
// one. The check is on the icon held, not on the control: on Windows a box without icon has no
// icon control, but Wine's keeps one, visible, of the icon type and at its usual place at the
// left, holding no icon, with the text moved over it.
bool ShowsAnIcon(HWND box);

// Control ids of the push buttons of a dialog, in z-order.
std::vector<int> ButtonIds(HWND dialog);

// A key pressed and released while `dialog` is active: posted to the focus window of its thread,
// or to the dialog itself when its thread has no focus window, where the dialog's message loop
// translates it as it does a real key. `alt` sends it as a system key with Alt held.
void PressKey(HWND dialog, WORD virtualKey, bool alt = false);
