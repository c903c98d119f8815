#pragma once
// What the class layer's tests do with windows besides the layer itself.

#include <windows.h>

// Handles every message waiting for this thread.
void PumpMessages();

// The colour shown at (x, y) of the window's client area.
COLORREF PixelAt(HWND window, int x, int y);
