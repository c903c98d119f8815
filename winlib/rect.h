#pragma once
// CRect: a RECT that starts empty (all zeros) and knows its width and height.

#include <windows.h>

class CRect : public RECT {
public:
    CRect() : RECT{} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
