// Drawing objects: who deletes a brush or a bitmap, the stretched copy of an image, and the
// device contexts of a window's paint handler.

#include "window_support.h"
#include "winlib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kCyan = RGB(0, 255, 255);

// GetObjectType returns 0 for a handle that no longer names a GDI object, so a deleted brush or
// bitmap reads as not live.
bool IsLiveObject(HGDIOBJ object) {
    return ::GetObjectType(object) != 0;
}

// Reads back the colour a solid brush was created with from its LOGBRUSH.
COLORREF BrushColour(HBRUSH brush) {
    LOGBRUSH info{};
    ::GetObjectW(brush, sizeof(info), &info);
    return info.lbColor;
}

// A CBrush owns at most one brush: creating again deletes the old one, moving empties the source,
// and move assignment deletes what the target held before taking the new handle.
TEST(Brush, OwnsExactlyOneBrushThroughMovesAndReplacement) {
    HBRUSH first = nullptr;
    HBRUSH second = nullptr;
    {
        CBrush brush;
        EXPECT_EQ(brush.GetSafeHandle(), nullptr);
        ASSERT_TRUE(brush.CreateSolidBrush(kRed));
        first = brush.GetSafeHandle();
        EXPECT_EQ(BrushColour(first), kRed);

        ASSERT_TRUE(brush.CreateSolidBrush(kBlue));
        second = brush.GetSafeHandle();
        EXPECT_FALSE(IsLiveObject(first)) << "the replaced brush was deleted";

        CBrush moved(std::move(brush));
        EXPECT_EQ(brush.GetSafeHandle(), nullptr);
        EXPECT_EQ(moved.GetSafeHandle(), second);

        CBrush target;
        ASSERT_TRUE(target.CreateSolidBrush(kCyan));
        HBRUSH overwritten = target.GetSafeHandle();
        target = std::move(moved);
        EXPECT_FALSE(IsLiveObject(overwritten)) << "the brush the target held was deleted";
        EXPECT_EQ(target.GetSafeHandle(), second);
        EXPECT_TRUE(IsLiveObject(second));
    }
    EXPECT_FALSE(IsLiveObject(second)) << "the last owner deleted it";
}

// A top-down 32-bpp DIB section and a memory device context drawing into it.
class PixelCanvas {
public:
    // A negative height makes the DIB top-down, so row y starts at m_bits + y * width and (0, 0)
    // is the top-left pixel.
    PixelCanvas(int width, int height) : m_width(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        // CreateDIBSection hands back the pixel memory itself, which Fill and At use directly,
        // while drawing through m_dc lands in the same memory.
        m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc = ::CreateCompatibleDC(nullptr);
        // The previous bitmap is kept so the destructor and Release can restore it before the
        // canvas's bitmap is deleted or handed out.
        m_previous = ::SelectObject(m_dc, m_bitmap);
    }
    ~PixelCanvas() {
        ::SelectObject(m_dc, m_previous);
        ::DeleteDC(m_dc);
        ::DeleteObject(m_bitmap);
    }
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    // Writes straight into the pixels, without drawing through the device context; width and
    // height must not exceed the canvas's.
    void Fill(COLORREF colour, int width, int height) {
        for (int i = 0; i < width * height; ++i)
            m_bits[i] = ToPixel(colour);
    }
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        // The GdiFlush above finishes batched drawing before the pixels are read; a 32-bpp BI_RGB
        // pixel holds blue in its low byte, then green, then red, which At and ToPixel convert to
        // and from COLORREF.
        uint32_t pixel = m_bits[y * m_width + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    // Takes the canvas's bitmap out: the caller owns it from then on.
    HBITMAP Release() {
        ::SelectObject(m_dc, m_previous);
        // Deselecting first leaves the bitmap free for the caller; the null left behind means the
        // destructor's DeleteObject has nothing to delete.
        return std::exchange(m_bitmap, nullptr);
    }
    static uint32_t ToPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

private:
    int m_width;
    HBITMAP m_bitmap = nullptr;
    uint32_t* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// A 10x20 bitmap: red top-left and bottom-right quarters, blue the others.
HBITMAP QuadrantBitmap() {
    PixelCanvas canvas(10, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 10; ++x) {
            RECT pixel{x, y, x + 1, y + 1};
            // (x < 5) == (y < 10) holds in the top-left and bottom-right quarters: (7, 15) is
            // right and bottom, both tests false, so red.
            HBRUSH brush = ::CreateSolidBrush((x < 5) == (y < 10) ? kRed : kBlue);
            ::FillRect(canvas.Dc(), &pixel, brush);
            ::DeleteObject(brush);
        }
    }
    // The canvas is destroyed on return, but its bitmap has been handed to the caller.
    return canvas.Release();
}

TEST(Image, AttachRecordsTheSizeAndTheImageOwnsTheBitmap) {
    HBITMAP bitmap = QuadrantBitmap();
    ASSERT_NE(bitmap, nullptr);
    {
        CImage image;
        EXPECT_TRUE(image.IsNull());
        // Attaching takes over the bitmap and reads its 10x20 size from it.
        image.Attach(bitmap);
        EXPECT_FALSE(image.IsNull());
        EXPECT_EQ(image.GetWidth(), 10);
        EXPECT_EQ(image.GetHeight(), 20);

        CImage moved(std::move(image));
        EXPECT_TRUE(image.IsNull());
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(moved.GetHeight(), 20);
        // Moving hands ownership over without deleting the bitmap; only the destruction of `moved`
        // deletes it.
        EXPECT_TRUE(IsLiveObject(bitmap));
    }
    EXPECT_FALSE(IsLiveObject(bitmap)) << "the image deleted its bitmap";

    CImage image;
    HBITMAP replaced = QuadrantBitmap();
    image.Attach(replaced);
    // Attaching null deletes the bitmap held and leaves the image empty with width 0.
    image.Attach(nullptr);
    EXPECT_FALSE(IsLiveObject(replaced)) << "attaching another bitmap deletes the one held";
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 0);
}

TEST(Image, DrawStretchesTheWholeImageOverTheDestination) {
    CImage image;
    image.Attach(QuadrantBitmap());
    PixelCanvas canvas(240, 60);
    canvas.Fill(kCyan, 240, 60);

    // Wider and flatter than the 10x20 image: the copy is distorted, not letterboxed.
    const CRect dest(20, 10, 220, 50);
    EXPECT_TRUE(image.Draw(canvas.Dc(), dest));

    // The 10x20 image spans 200x40 pixels, 20 across and 2 down per source pixel; its left half
    // covers x 20 to 119 and its top half y 10 to 29, so (70, 20) is the centre of the red
    // top-left quarter and (219, 49) the last pixel inside dest.
    struct Probe {
        int x, y;
        COLORREF colour;
    } const probes[] = {
        {70, 20, kRed},  {170, 20, kBlue}, {70, 40, kBlue}, {170, 40, kRed},   // quarter centres
        {20, 10, kRed},  {219, 10, kBlue}, {20, 49, kBlue}, {219, 49, kRed},   // corners of dest
        {19, 30, kCyan}, {220, 30, kCyan}, {120, 9, kCyan}, {120, 50, kCyan},  // just outside
    };
    for (const Probe& p : probes)
        EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
}

TEST(Image, EmptyImageDrawsNothing) {
    CImage image;
    PixelCanvas canvas(20, 20);
    canvas.Fill(kCyan, 20, 20);
    // An empty image reports failure and leaves the cyan canvas untouched.
    EXPECT_FALSE(image.Draw(canvas.Dc(), CRect(0, 0, 20, 20)));
    EXPECT_EQ(canvas.At(10, 10), kCyan);
}

// Paints its left half red through the paint device context and its right half blue through a
// client-area device context, as a dialog's paint handler does.
class CTwoColourWindow : public CWnd {
public:
    // The map chains to CWnd's, and GetMessageMap returns it, so dispatch of WM_PAINT reaches
    // OnPaint.
    static const MessageMap* GetThisMessageMap() {
        static constexpr MessageMapEntry entries[] = {
            MapMessage<WM_PAINT, &CTwoColourWindow::OnPaint>(),
        };
        static constexpr MessageMap map{&CWnd::GetThisMessageMap, entries};
        return &map;
    }

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void OnPaint() {
        // The paint context lasts for the whole handler; the test's GetUpdateRect check shows that
        // the paint has ended and the window is validated once it is gone.
        CPaintDC paint(this);
        CRect client;
        GetClientRect(&client);
        CRect left = client;
        // With the child's width of 100, red covers x 0 to 49 and blue 50 to 99, which the probes
        // at 10 and 90 read.
        left.right = client.Width() / 2;
        CBrush red;
        red.CreateSolidBrush(kRed);
        paint.FillRect(left, red);

        // The client-area context draws in the same client coordinates as the paint context, into
        // the child and not its host.
        CClientDC dc(this);
        CRect right = client;
        right.left = client.Width() / 2;
        CBrush blue;
        blue.CreateSolidBrush(kBlue);
        dc.FillRect(right, blue);
    }
};

LPCWSTR HostClass() {
    // Registered once, on the first call, through the static's initialiser; the atom then serves
    // as the class name.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        // A white background, so the host pixel checked outside the child stays white unless
        // something draws there.
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"WinlibPaintHost";
        return ::RegisterClassW(&wc);
    }();
    return MAKEINTATOM(atom);
}

TEST(DeviceContexts, DrawIntoTheirOwnWindowAndEndThePaint) {
    // A child away from the screen's origin: a device context of the wrong window draws elsewhere.
    HWND host = ::CreateWindowExW(0, HostClass(), L"Paint test", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    // The child sits at (30, 20) in the host, so host pixel (10, 10) lies outside it.
    HWND child = ::CreateWindowExW(0, HostClass(), L"", WS_CHILD | WS_VISIBLE, 30, 20, 100, 40, host, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    PumpMessages();
    {
        CTwoColourWindow window;
        ASSERT_TRUE(window.SubclassWindow(child));

        ::RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

        // RDW_UPDATENOW sends WM_PAINT before RedrawWindow returns, so the pixels are already
        // drawn here.
        EXPECT_EQ(PixelAt(child, 10, 20), kRed);
        EXPECT_EQ(PixelAt(child, 90, 20), kBlue);
        EXPECT_FALSE(::GetUpdateRect(child, nullptr, FALSE)) << "painting ended and validated the window";
        // A context of the host instead of the child would have drawn red at this host pixel.
        EXPECT_EQ(PixelAt(host, 10, 10), RGB(255, 255, 255)) << "nothing was drawn outside the child";
    }
    ::DestroyWindow(host);
}

}  // namespace
