#pragma once
// What the screen shows, read back pixel by pixel: a BitBlt from the screen's device context into
// a 32-bit device-independent bitmap gives exact colours, whichever process drew them.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class ScreenImage {
public:
    // The pixels of `area`, in screen coordinates.
    static ScreenImage Capture(const RECT& area);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // 0x00RRGGBB of the pixel at (x, y) of the image.
    uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_nWidth + x] & 0xFFFFFF; }

    // Writes the image as a 32-bit BMP file; false when the file cannot be written.
    bool SaveBmp(const std::wstring& path) const;

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint32_t> m_pixels;  // top row first
};
