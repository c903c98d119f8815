#pragma once
// CImage: owns one bitmap and draws it. Move-only, so no two objects delete the same bitmap.

#include <windows.h>

class CImage {
public:
    CImage() = default;
    ~CImage();
    CImage(CImage&& other) noexcept;
    CImage& operator=(CImage&& other) noexcept;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Takes ownership of the bitmap (deleting the one held before) and records its size. A null
    // bitmap leaves the image empty.
    void Attach(HBITMAP hBitmap);

    bool IsNull() const { return m_hBitmap == nullptr; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // Copies the whole image opaquely into dest, stretched to fill it exactly (StretchBlt,
    // SRCCOPY, with the device context's own stretch mode). An empty image draws nothing: FALSE.
    BOOL Draw(HDC hDestDC, const RECT& dest) const;

private:
    void Destroy();

    HBITMAP m_hBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
