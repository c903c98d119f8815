/*
 * Finds windows of another process by enumerating top-level windows or child windows with
 * callbacks that each get a small state object through the LPARAM, reads their text and class, and
 * acts on them with posted key messages. FindDialog fills a DialogQuery through MatchDialog, and
 * WaitForDialog repeats that with WaitUntil until the match is also visible. The icon and button
 * queries walk a dialog's children in the same way. PressKey first looks up the focus window of
 * the dialog's thread, so the key goes where a real keystroke would.
 */
#include "dialog_windows.h"

#include "quorvane_process.h"

namespace {

// State of one FindDialog enumeration: the three criteria going in, and `found`, which stays
// nullptr unless some window matches all of them.
struct DialogQuery {
    DWORD processId;
    const wchar_t* caption;
    HWND owner;
    HWND found;
};

// Returning FALSE at the first match stops EnumWindows, so when several windows match, the first
// one in enumeration order wins.
BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
    auto& query = *reinterpret_cast<DialogQuery*>(param);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // The owner is compared for equality, so a nullptr owner matches only windows that have no
    // owner.
    if (processId == query.processId && GetWindow(window, GW_OWNER) == query.owner &&
        WindowClass(window) == L"#32770" && WindowText(window) == query.caption) {
        query.found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
    // BS_TYPEMASK keeps only the button type, so check boxes, radio buttons and group boxes, which
    // also have the class Button, are left out.
    const auto style = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
    if (WindowClass(child) == L"Button" && (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON))
        reinterpret_cast<std::vector<int>*>(param)->push_back(GetDlgCtrlID(child));
    return TRUE;
}

BOOL CALLBACK FindShownIcon(HWND child, LPARAM param) {
    const bool iconType = (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    // An icon-type control counts only when STM_GETICON returns an icon; one that holds none
    // answers 0 and the search goes on.
    if (WindowClass(child) == L"Static" && iconType && IsWindowVisible(child) &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        *reinterpret_cast<bool*>(param) = true;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindDialog(DWORD processId, const wchar_t* caption, HWND owner) {
    DialogQuery query{processId, caption, owner, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

HWND WaitForDialog(DWORD processId, const wchar_t* caption, HWND owner) {
    HWND dialog = nullptr;
    const bool shown = WaitUntil(
        [&] {
            dialog = FindDialog(processId, caption, owner);
            return dialog != nullptr && IsWindowVisible(dialog);
        },
        START_WAIT_MS);
    return shown ? dialog : nullptr;
}

bool WaitForWindowGone(HWND window) {
    return WaitUntil([&] { return !IsWindow(window); }, END_WAIT_MS);
}

std::wstring WindowText(HWND window) {
    wchar_t text[512];
    // GetWindowTextW returns the number of characters it copied, 0 for empty text or failure, so
    // the string takes exactly those characters; longer text is cut to 511 characters plus the
    // terminator.
    return std::wstring(text, GetWindowTextW(window, text, ARRAYSIZE(text)));
}

std::wstring WindowClass(HWND window) {
    wchar_t name[64];
    return std::wstring(name, GetClassNameW(window, name, ARRAYSIZE(name)));
}

std::wstring MessageBoxText(HWND box) {
    wchar_t text[512];
    return std::wstring(text, GetDlgItemTextW(box, 0xFFFF, text, ARRAYSIZE(text)));
}

bool ShowsAnIcon(HWND box) {
    bool shown = false;
    EnumChildWindows(box, FindShownIcon, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

std::vector<int> ButtonIds(HWND dialog) {
    std::vector<int> ids;
    EnumChildWindows(dialog, CollectButton, reinterpret_cast<LPARAM>(&ids));
    return ids;
}

void PressKey(HWND dialog, WORD virtualKey, bool alt) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // The dialog itself is the target when the thread info cannot be read or the thread has no
    // focus window.
    HWND target = dialog;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread) && thread.hwndFocus != nullptr)
        target = thread.hwndFocus;
    // Key-message lParam: repeat count 1 in bits 0-15, scan code from bit 16, Alt held as context
    // code in bit 29; the up message also sets bits 30 and 31.
    const LPARAM scanCode = LPARAM{MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)} << 16;
    const LPARAM altHeld = alt ? LPARAM{1} << 29 : 0;
    const LPARAM released = LPARAM{3} << 30;  // previous state down, transition up
    PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, 1 | scanCode | altHeld);
    PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, 1 | scanCode | altHeld | released);
}
