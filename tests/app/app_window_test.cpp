// The main window as a user sees it: its caption, where it and the About box open, its system menu,
// the About box and the picture.

#include "running_quorvane.h"
#include "screen_capture.h"
#include "system_menu_probe.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace {

constexpr wchar_t ABOUT_CAPTION[] = L"关于 Quorvane";

BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM param) {
    auto& [processId, windows] = *reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId && IsWindowVisible(window))
        windows.push_back(window);
    return TRUE;
}

std::vector<HWND> VisibleTopLevelWindows(DWORD processId) {
    std::pair<DWORD, std::vector<HWND>> query{processId, {}};
    EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&query));
    return query.second;
}

RECT ClientRectOnScreen(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT WindowRectOnScreen(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The work area of the window's monitor, as the test process sees it.
RECT WorkAreaOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

std::string Edges(const RECT& rect) {
    return testing::PrintToString(std::array<LONG, 4>{rect.left, rect.top, rect.right, rect.bottom});
}

// Centred within a pixel: an odd difference of sizes has no exact centre.
void ExpectCentredOver(const RECT& window, const RECT& area) {
    EXPECT_NEAR(window.left + window.right, area.left + area.right, 1) << "horizontally";
    EXPECT_NEAR(window.top + window.bottom, area.top + area.bottom, 1) << "vertically";
}

void ExpectInside(const RECT& window, const RECT& area) {
    RECT both{};
    IntersectRect(&both, &window, &area);
    EXPECT_TRUE(EqualRect(&both, &window));
}

// What a capture of the client area shows: the pixels outside the picture that are not black, and
// the colours inside it.
struct ClientAreaPixels {
    int nLitOutside = 0;
    std::set<uint32_t> pictureColours;

    // More than one colour in the picture: it is neither black nor filled with one colour.
    bool BlackAroundAFrame() const { return nLitOutside == 0 && pictureColours.size() > 1; }
};

ClientAreaPixels ReadClientArea(const ScreenImage& image, const RECT& picture) {
    ClientAreaPixels pixels;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const POINT point{x, y};
            if (PtInRect(&picture, point))
                pixels.pictureColours.insert(image.At(x, y));
            else if (image.At(x, y) != 0)
                ++pixels.nLitOutside;
        }
    }
    return pixels;
}

// Whether the picture on screen changes within the wait, as an animation does.
bool PictureChanges(HWND picture) {
    const RECT area = WindowRectOnScreen(picture);
    const ScreenImage first = ScreenImage::Capture(area);
    return WaitUntil(
        [&] {
            const ScreenImage next = ScreenImage::Capture(area);
            for (int y = 0; y < first.Height(); ++y) {
                for (int x = 0; x < first.Width(); ++x) {
                    if (next.At(x, y) != first.At(x, y))
                        return true;
                }
            }
            return false;
        },
        START_WAIT_MS);
}

// Moves `box` to the right of `window`, as a user drags it aside, so that it hides nothing of it.
void MoveAside(HWND box, HWND window) {
    const RECT windowRect = WindowRectOnScreen(window);
    SetWindowPos(box, nullptr, windowRect.right + 20, windowRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring ArtifactsFolder() {
    const std::wstring folder = ProgramFolder();
    const std::wstring artifacts = folder.substr(0, folder.find_last_of(L'\\')) + L"\\artifacts";
    CreateDirectoryW(artifacts.c_str(), nullptr);
    return artifacts;
}

using QuorvaneWindow = RunningQuorvane;

TEST_F(QuorvaneWindow, IsTheOnlyWindowAndCaptionedQuorvane) {
    EXPECT_EQ(WindowText(m_hWnd), L"Quorvane");
    EXPECT_EQ(WindowClass(m_hWnd), L"#32770");
    EXPECT_EQ(VisibleTopLevelWindows(m_app.Id()), std::vector<HWND>{m_hWnd});
}

TEST_F(QuorvaneWindow, OpensCentredOnTheWorkAreaAndTheAboutBoxCentredOverIt) {
    const RECT work = WorkAreaOf(m_hWnd);
    const RECT window = WindowRectOnScreen(m_hWnd);
    {
        SCOPED_TRACE("main window " + Edges(window) + " in the work area " + Edges(work));
        ExpectCentredOver(window, work);
    }

    PostMessageW(m_hWnd, WM_SYSCOMMAND, 0x0010, 0);
    HWND box = WaitForOwnedDialog(ABOUT_CAPTION);
    ASSERT_NE(box, nullptr) << "no About box";
    const RECT about = WindowRectOnScreen(box);
    {
        SCOPED_TRACE("About box " + Edges(about) + " over the main window " + Edges(window));
        ExpectCentredOver(about, window);
        ExpectInside(about, work);
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitForWindowGone(box));
}

TEST_F(QuorvaneWindow, SystemMenuEndsWithSeparatorAndAboutEntry) {
    const std::vector<SystemMenuEntry> entries = ReadSystemMenu(m_hWnd);
    ASSERT_GE(entries.size(), 3u) << "the system menu could not be read";

    const SystemMenuEntry& separator = entries[entries.size() - 2];
    const SystemMenuEntry& about = entries.back();
    EXPECT_TRUE(separator.bSeparator);
    EXPECT_FALSE(about.bSeparator);
    EXPECT_EQ(about.nId, 0x0010u);
    EXPECT_EQ(about.text, L"关于 Quorvane(&A)...");
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.nId == 0x0010; }), 1);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.nId == SC_CLOSE; }))
        << "the system's own entries stay";
}

// Each time a new About box: any system command 0x0010 to 0x001F opens it, and each way of
// dismissing it returns to the main window, while the picture animates and a client is served.
struct AboutOpening {
    UINT nCommand;
    const char* dismissal;
    void (*dismiss)(HWND box);
};

const AboutOpening ABOUT_OPENINGS[] = {
    {0x0010, "OK button", [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }},
    {0x0013, "Enter", [](HWND box) { PressKey(box, VK_RETURN); }},
    {0x001F, "Escape", [](HWND box) { PressKey(box, VK_ESCAPE); }},
    {0x0010, "title bar close", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

TEST_F(QuorvaneWindow, AboutBoxOpensRepeatedlyWhilePictureAnimatesAndClientIsServed) {
    LoopbackClient client;
    ASSERT_TRUE(client.Connect());
    HWND picture = GetDlgItem(m_hWnd, IDC_PICTURE);
    ASSERT_NE(picture, nullptr);

    uint32_t tag = 0;
    for (const AboutOpening& opening : ABOUT_OPENINGS) {
        SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << opening.nCommand << ", closed by "
                                        << opening.dismissal);
        PostMessageW(m_hWnd, WM_SYSCOMMAND, opening.nCommand, 0);
        HWND box = WaitForOwnedDialog(ABOUT_CAPTION);
        ASSERT_NE(box, nullptr) << "no About box";
        EXPECT_FALSE(IsWindowEnabled(m_hWnd)) << "the main window is disabled while the box is shown";

        MoveAside(box, m_hWnd);
        EXPECT_TRUE(EchoRoundTrip(client, ++tag));
        EXPECT_TRUE(PictureChanges(picture));
        EXPECT_TRUE(EchoRoundTrip(client, ++tag));

        opening.dismiss(box);
        EXPECT_TRUE(WaitForWindowGone(box));
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(m_hWnd) != FALSE; }, END_WAIT_MS));
    }
    EXPECT_TRUE(m_app.IsRunning());
    EXPECT_TRUE(EchoRoundTrip(client, ++tag));
}

// Commands outside 0x0010 to 0x001F get the system's processing: SC_CLOSE, posted behind 0x0020,
// asks the close question, and no About box has come up on the way.
TEST_F(QuorvaneWindow, SystemCommandsOutsideTheAboutRangeGetDefaultProcessing) {
    PostMessageW(m_hWnd, WM_SYSCOMMAND, 0x0020, 0);
    PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND question = WaitForOwnedDialog(L"Quorvane");
    ASSERT_NE(question, nullptr) << "SC_CLOSE did not come back as a close request";
    EXPECT_EQ(FindDialog(m_app.Id(), ABOUT_CAPTION, m_hWnd), nullptr);
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    EXPECT_TRUE(WaitForWindowGone(question));
    EXPECT_TRUE(m_app.IsRunning());
}

TEST_F(QuorvaneWindow, PaintLeavesClientAreaBlackAroundAFrameOfThePicture) {
    HWND picture = GetDlgItem(m_hWnd, IDC_PICTURE);
    ASSERT_NE(picture, nullptr);
    const RECT client = ClientRectOnScreen(m_hWnd);
    RECT pictureInClient = WindowRectOnScreen(picture);
    OffsetRect(&pictureInClient, -client.left, -client.top);

    // Erased with the dialog's own background first; the paint must leave black behind.
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ClientAreaPixels pixels;
    const bool painted = WaitUntil(
        [&] {
            pixels = ReadClientArea(ScreenImage::Capture(client), pictureInClient);
            return pixels.BlackAroundAFrame();
        },
        START_WAIT_MS);

    const std::wstring screenshot = ArtifactsFolder() + L"\\quorvane-window.bmp";
    EXPECT_TRUE(ScreenImage::Capture(WindowRectOnScreen(m_hWnd)).SaveBmp(screenshot));
    EXPECT_TRUE(painted) << pixels.nLitOutside << " pixels outside the picture are not black; the picture shows "
                         << pixels.pictureColours.size() << " colours";
}

}  // namespace
