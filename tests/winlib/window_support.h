#pragma once
// What the class layer's tests do with windows besides the layer itself.

#include <windows.h>

// Handles every message waiting for this thread.
void PumpMessages();

// The colour shown at (x, y) of the window's client area.
COLORREF PixelAt(HWND window, int x, int y);

RECT WindowRectOf(HWND window);

// The work area of the monitor that holds most of the window, as the test process sees it.
RECT WorkAreaOf(HWND window);
