#pragma once
// CBrush: owns one GDI brush and deletes it when destroyed. Move-only, so no two objects delete
// the same brush.

#include <windows.h>

class CBrush {
public:
    CBrush() = default;
    ~CBrush();
    CBrush(CBrush&& other) noexcept;
    CBrush& operator=(CBrush&& other) noexcept;
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;

    // Replaces the brush held (if any) by a new solid brush; FALSE when none can be made, and
    // the object then holds none.
    BOOL CreateSolidBrush(COLORREF crColor);

    // The brush, still owned by this object; null when it holds none.
    HBRUSH GetSafeHandle() const { return m_hBrush; }

private:
    void DeleteObject();

    HBRUSH m_hBrush = nullptr;
};
