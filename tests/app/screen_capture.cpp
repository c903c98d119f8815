/*
 * Copies a rectangle of the screen into memory and can write it out as a BMP file. Capture creates
 * a top-down 32-bit DIB section compatible with the screen DC, selects it into a memory DC, copies
 * the area into it with BitBlt, and then copies the pixels into the image's own vector. Four small
 * RAII wrappers release the selection, the bitmap and the two DCs when Capture returns. SaveBmp
 * builds the same header, so the rows in the file are also stored top row first.
 */
#include "screen_capture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

BITMAPINFOHEADER TopDownHeader(int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = -height;  // top row first
    header.biPlanes = 1;
    // 32 bits per pixel with BI_RGB gives rows without padding, so the pixel count is exactly
    // width times height.
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}

// The GDI objects of one capture, released in the reverse order of their making.
class ScreenDc {
public:
    ScreenDc() : m_hDC(GetDC(nullptr)) {}
    ~ScreenDc() { ReleaseDC(nullptr, m_hDC); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return m_hDC; }

private:
    HDC m_hDC;
};

class MemoryDc {
public:
    explicit MemoryDc(HDC compatible) : m_hDC(CreateCompatibleDC(compatible)) {}
    ~MemoryDc() { DeleteDC(m_hDC); }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC Get() const { return m_hDC; }

private:
    HDC m_hDC;
};

class DibSection {
public:
    DibSection(HDC compatible, const BITMAPINFOHEADER& header) {
        BITMAPINFO info{};
        info.bmiHeader = header;
        m_hBitmap = CreateDIBSection(compatible, &info, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
    }
    ~DibSection() { DeleteObject(m_hBitmap); }
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;
    HBITMAP Get() const { return m_hBitmap; }
    const void* Bits() const { return m_pBits; }

private:
    HBITMAP m_hBitmap = nullptr;
    void* m_pBits = nullptr;
};

class Selection {
public:
    // Keeps the object selected while the wrapper lives and then puts the previous object back, so
    // the bitmap is no longer selected in any DC when DibSection deletes it.
    Selection(HDC dc, HGDIOBJ object) : m_hDC(dc), m_hPrevious(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(m_hDC, m_hPrevious); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hPrevious;
};

}  // namespace

ScreenImage ScreenImage::Capture(const RECT& area) {
    ScreenImage image;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // An empty or inverted rectangle gives a 0x0 image with no pixels.
    if (width <= 0 || height <= 0)
        return image;

    // Objects are destroyed in reverse order of declaration: the section is deleted first, then
    // the memory DC, and the screen DC last.
    ScreenDc screen;
    MemoryDc memory(screen.Get());
    DibSection section(screen.Get(), TopDownHeader(width, height));
    // If CreateDIBSection failed there are no bits to copy, and the image stays empty.
    if (section.Bits() == nullptr)
        return image;
    {
        // This inner scope ends the selection before the bits are read.
        Selection selection(memory.Get(), section.Get());
        BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY);
    }
    // GDI may batch drawing calls; GdiFlush makes sure the BitBlt has finished writing the
    // section's memory before it is copied.
    GdiFlush();
    image.m_nWidth = width;
    image.m_nHeight = height;
    // Widening to size_t before multiplying keeps the count out of int arithmetic; 1920 x 1080
    // gives 2073600 pixels, or 8294400 bytes.
    image.m_pixels.resize(static_cast<size_t>(width) * height);
    std::memcpy(image.m_pixels.data(), section.Bits(), image.m_pixels.size() * sizeof(uint32_t));
    return image;
}

bool ScreenImage::SaveBmp(const std::wstring& path) const {
    const BITMAPINFOHEADER header = TopDownHeader(m_nWidth, m_nHeight);
    const DWORD pixelBytes = static_cast<DWORD>(m_pixels.size() * sizeof(uint32_t));
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // No colour table is used at 32 bits, so the pixels follow directly after the 14-byte file
    // header and the 40-byte info header, at offset 54.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + pixelBytes;

    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(m_pixels.data()), pixelBytes);
    // The stream state after the last write shows whether opening the file or any of the writes
    // failed.
    return static_cast<bool>(out);
}
