/*
 * Keeps at most one GDI brush per object: creating a brush or move-assigning first deletes the old
 * one, and a moved-from object holds none.
 */
#include "brush.h"

#include <utility>

CBrush::~CBrush() {
    DeleteObject();
}

CBrush::CBrush(CBrush&& other) noexcept : m_hBrush(std::exchange(other.m_hBrush, nullptr)) {}

CBrush& CBrush::operator=(CBrush&& other) noexcept {
    if (this != &other) {
        DeleteObject();
        m_hBrush = std::exchange(other.m_hBrush, nullptr);
    }
    return *this;
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    DeleteObject();
    m_hBrush = ::CreateSolidBrush(crColor);
    return m_hBrush != nullptr;
}

void CBrush::DeleteObject() {
    if (m_hBrush != nullptr)
        ::DeleteObject(m_hBrush);
    m_hBrush = nullptr;
}
