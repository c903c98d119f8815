/*
 * Holds one bitmap and the size recorded when it was attached, and draws it stretched into a
 * rectangle. Drawing selects the bitmap into a memory device context compatible with the target
 * and copies from there. The previous object is restored before that context is deleted. Destroy
 * deletes the bitmap and zeroes the size; the destructor, Attach and move assignment call it.
 */
#include "image.h"

#include <utility>

namespace {

// A memory device context with the bitmap selected into it for the scope of one copy.
class SelectedBitmapDC {
public:
    SelectedBitmapDC(HDC compatibleWith, HBITMAP bitmap) : m_hDC(::CreateCompatibleDC(compatibleWith)) {
        if (m_hDC != nullptr)
            m_hPrevious = ::SelectObject(m_hDC, bitmap);
    }
    ~SelectedBitmapDC() {
        if (m_hDC == nullptr)
            return;
        // The bitmap must leave the device context before it is deleted, or the deletion fails.
        if (m_hPrevious != nullptr)
            ::SelectObject(m_hDC, m_hPrevious);
        ::DeleteDC(m_hDC);
    }
    SelectedBitmapDC(const SelectedBitmapDC&) = delete;
    SelectedBitmapDC& operator=(const SelectedBitmapDC&) = delete;

    // Null unless the context was created and the bitmap was selected into it, so Draw fails
    // rather than copy from a context without the bitmap.
    HDC Get() const { return m_hPrevious != nullptr ? m_hDC : nullptr; }

private:
    HDC m_hDC;
    HGDIOBJ m_hPrevious = nullptr;
};

}  // namespace

CImage::~CImage() {
    Destroy();
}

CImage::CImage(CImage&& other) noexcept
    : m_hBitmap(std::exchange(other.m_hBitmap, nullptr)),
      m_nWidth(std::exchange(other.m_nWidth, 0)),
      m_nHeight(std::exchange(other.m_nHeight, 0)) {}

CImage& CImage::operator=(CImage&& other) noexcept {
    if (this != &other) {
        Destroy();
        m_hBitmap = std::exchange(other.m_hBitmap, nullptr);
        m_nWidth = std::exchange(other.m_nWidth, 0);
        m_nHeight = std::exchange(other.m_nHeight, 0);
    }
    return *this;
}

void CImage::Attach(HBITMAP hBitmap) {
    Destroy();
    BITMAP info{};
    // A handle that GetObjectW cannot describe is not taken, and the image stays empty after the
    // Destroy above.
    if (hBitmap == nullptr || ::GetObjectW(hBitmap, sizeof(info), &info) == 0)
        return;
    m_hBitmap = hBitmap;
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
}

BOOL CImage::Draw(HDC hDestDC, const RECT& dest) const {
    if (m_hBitmap == nullptr)
        return FALSE;
    SelectedBitmapDC source(hDestDC, m_hBitmap);
    if (source.Get() == nullptr)
        return FALSE;
    // The source is always the whole bitmap: a 16×16 image drawn into a 32×8 rectangle is doubled
    // in width and halved in height.
    return ::StretchBlt(hDestDC, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source.Get(), 0,
                        0, m_nWidth, m_nHeight, SRCCOPY);
}

void CImage::Destroy() {
    if (m_hBitmap != nullptr)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
}
