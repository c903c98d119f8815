#pragma once
// Polling with a generous limit, so that a slow machine only makes a test slower.

#include <windows.h>

// Checks `condition` every 20 ms until it holds or `waitMs` have passed; says whether it held.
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
