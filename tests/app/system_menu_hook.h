#pragma once
// What the system-menu hook and the test that loads it agree on.
//
// The test installs SystemMenuHookProc as a WH_GETMESSAGE hook on the thread of a window and
// posts SYSTEM_MENU_QUERY to that window, with the window that takes the answer as wParam. Inside
// the window's thread the hook reads the system menu and sends it back in one WM_COPYDATA
// (dwData SYSTEM_MENU_ANSWER): for each entry, in menu order, a SystemMenuEntryHeader followed by
// the entry's text, nTextLength UTF-16 code units without terminator.

#include <cstdint>

constexpr wchar_t SYSTEM_MENU_QUERY[] = L"QuorvaneTestSystemMenuQuery";
constexpr uintptr_t SYSTEM_MENU_ANSWER = 0x5153594D;
constexpr char SYSTEM_MENU_HOOK_PROC[] = "SystemMenuHookProc";

struct SystemMenuEntryHeader {
    uint32_t nId;
    uint32_t bSeparator;
    uint32_t nTextLength;
};
