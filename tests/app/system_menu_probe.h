#pragma once
// Reads the system menu of another process's window, which GetSystemMenu cannot do from outside:
// a hook DLL beside the test program reads it inside the window's own thread.

#include <windows.h>

#include <string>
#include <vector>

struct SystemMenuEntry {
    UINT nId;
    bool bSeparator;
    std::wstring text;
};

// The entries of `window`'s system menu in menu order, or no entry when they cannot be read.
std::vector<SystemMenuEntry> ReadSystemMenu(HWND window);
