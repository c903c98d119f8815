// CAnimation in a real window: frame slots, painting, the frame thread's steps, Start and Stop.

#include "animation.h"
#include "animation_test_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kWidth = 200;  // the control: wider and flatter than every test bitmap
constexpr int kHeight = 40;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Gives the tests the control's state, and counts background erasures through a map entry
// chained in front of CAnimation's own.
class CAnimationProbe : public CAnimation {
public:
    int FrameCount() const { return m_nFrameCount; }
    int CurrentFrame() const { return m_nCurFrame.load(); }
    void SetCurrentFrame(int index) { m_nCurFrame.store(index); }
    bool Running() const { return m_bRunning.load() != FALSE; }
    HANDLE Thread() const { return m_hThread; }
    DWORD ThreadId() const { return m_dwThreadId; }
    const CImage& Frame(int index) const { return m_frames[index]; }

    int m_nErasures = 0;

    static const MessageMap* GetThisMessageMap() {
        static constexpr MessageMapEntry entries[] = {
            MapMessage<WM_ERASEBKGND, &CAnimationProbe::OnEraseBkgnd>(),
        };
        static constexpr MessageMap map{&CAnimation::GetThisMessageMap, entries};
        return &map;
    }

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void OnEraseBkgnd(UINT, LPARAM) {
        ++m_nErasures;
        Default();
    }
};

using UniqueHandle = std::unique_ptr<void, decltype(&::CloseHandle)>;

// A handle of our own on the frame thread, valid after the control has released its handle.
UniqueHandle DuplicateThread(HANDLE thread) {
    HANDLE copy = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), thread, ::GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return UniqueHandle(copy, &::CloseHandle);
}

bool ThreadHasEnded(HANDLE thread) {
    return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

void PumpMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Polls the condition, handling this thread's messages meanwhile; false after a generous wait.
template <class Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        PumpMessages();
        ::Sleep(1);
    }
    return true;
}

COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = ::GetDC(window);
    COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return colour;
}

void FillWindow(HWND window, COLORREF colour) {
    RECT client{};
    ::GetClientRect(window, &client);
    HDC dc = ::GetDC(window);
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &client, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(window, dc);
}

LPCWSTR HostClass() {
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"AnimationTestHost";
        return ::RegisterClassW(&wc);
    }();
    return MAKEINTATOM(atom);
}

// A shown top-level window holding one static control, as the main dialog holds the picture. The
// window serves the whole suite: under Wine without a window manager, destroying a shown top-level
// window waits two seconds for it to be withdrawn. Each test gets a fresh control.
class AnimationTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_host = ::CreateWindowExW(0, HostClass(), L"Animation test", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    static void TearDownTestSuite() { ::DestroyWindow(s_host); }

    void SetUp() override {
        ASSERT_NE(s_host, nullptr);
        m_control = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 20, 20, kWidth, kHeight, s_host,
                                      reinterpret_cast<HMENU>(1000), ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_control, nullptr);
        PumpMessages();
    }
    void TearDown() override { ::DestroyWindow(m_control); }

    static inline HWND s_host = nullptr;
    CWinApp m_app;  // frames load from this program's resources, through the application object
    HWND m_control = nullptr;
};

TEST_F(AnimationTest, EighthFrameIsIgnored) {
    CAnimationProbe animation;
    for (int i = 0; i < ANIMATION_FRAME_COUNT; ++i)
        animation.AddFrame(IDB_TEST_YELLOW);
    animation.AddFrame(IDB_TEST_MAGENTA);

    EXPECT_EQ(animation.FrameCount(), 7);
    EXPECT_EQ(animation.Frame(6).GetWidth(), 4) << "the last slot holds the seventh bitmap";
    EXPECT_EQ(animation.Frame(6).GetHeight(), 4);
}

TEST_F(AnimationTest, MissingBitmapStillTakesItsSlot) {
    CAnimationProbe animation;
    animation.AddFrame(IDB_TEST_QUADRANTS);
    animation.AddFrame(IDB_TEST_MISSING);
    animation.AddFrame(IDB_TEST_YELLOW);

    EXPECT_EQ(animation.FrameCount(), 3);
    EXPECT_EQ(animation.Frame(0).GetWidth(), 10);
    EXPECT_EQ(animation.Frame(0).GetHeight(), 20);
    EXPECT_TRUE(animation.Frame(1).IsNull());
    EXPECT_EQ(animation.Frame(2).GetWidth(), 4);
    EXPECT_TRUE(animation.Frame(3).IsNull());
}

struct PaintCase {
    const char* name;
    int index;  // -1: the index the control starts with
    enum { Quadrants, Yellow, Untouched } shows;
};

const PaintCase kPaintCases[] = {
    {"SlotZeroBeforeAnyStep", -1, PaintCase::Quadrants},
    {"MissingBitmapDrawsNothing", 1, PaintCase::Untouched},
    {"SmallFrameFillsTheWholeControl", 2, PaintCase::Yellow},
    {"NeverFilledSlotDrawsNothing", 5, PaintCase::Untouched},
};

class AnimationPaint : public AnimationTest, public testing::WithParamInterface<PaintCase> {};

TEST_P(AnimationPaint, DrawsTheCurrentSlotStretchedOverTheClientArea) {
    const PaintCase& c = GetParam();
    CAnimationProbe animation;
    ASSERT_TRUE(animation.SubclassWindow(m_control));
    animation.AddFrame(IDB_TEST_QUADRANTS);
    animation.AddFrame(IDB_TEST_MISSING);
    animation.AddFrame(IDB_TEST_YELLOW);
    if (c.index >= 0)
        animation.SetCurrentFrame(c.index);

    FillWindow(m_control, kGreen);
    ::RedrawWindow(m_control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    // Quarter centres, then corners: a letterboxed or unstretched frame misses the corners.
    const POINT points[] = {{50, 10}, {150, 10}, {50, 30}, {150, 30}, {0, 0}, {199, 0}, {0, 39}, {199, 39}};
    const COLORREF quadrants[] = {kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue, kRed};
    for (size_t i = 0; i < std::size(points); ++i) {
        COLORREF expected = c.shows == PaintCase::Quadrants ? quadrants[i]
                            : c.shows == PaintCase::Yellow  ? kYellow
                                                            : kGreen;
        EXPECT_EQ(PixelAt(m_control, points[i].x, points[i].y), expected)
            << "at (" << points[i].x << ", " << points[i].y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         AnimationPaint,
                         testing::ValuesIn(kPaintCases),
                         [](const testing::TestParamInfo<PaintCase>& p) { return p.param.name; });

struct IndexSample {
    int index;
    bool afterDelay;  // the poller itself was held up: a step may have passed unseen before it
};

// Starts the animation and samples its frame index until `steps` changes have been seen (or a
// generous time has passed).
std::vector<IndexSample> StartAndObserveSteps(CAnimationProbe& animation, int steps) {
    std::vector<IndexSample> samples;
    int changes = 0;
    auto previousPoll = Clock::now();
    animation.Start();
    const auto deadline = previousPoll + std::chrono::seconds(20);
    while (changes < steps && Clock::now() < deadline) {
        const auto now = Clock::now();
        const bool delayed = now - previousPoll > milliseconds(40);
        previousPoll = now;
        const int index = animation.CurrentFrame();
        if (samples.empty() || samples.back().index != index) {
            changes += samples.empty() ? 0 : 1;
            samples.push_back({index, delayed});
        }
        PumpMessages();
        ::Sleep(1);
    }
    return samples;
}

// The samples show the index moving one slot at a time through all seven slots, from 0 to 1 first.
void ExpectOneSlotAtATimeThroughSeven(const std::vector<IndexSample>& samples) {
    ASSERT_GE(samples.size(), 11u) << "the index did not keep moving";
    std::set<int> seen;
    int expected = 1;  // the first step comes at once: 0 becomes 1
    for (size_t i = 0; i < samples.size(); ++i) {
        const IndexSample& s = samples[i];
        ASSERT_GE(s.index, 0);
        ASSERT_LT(s.index, ANIMATION_FRAME_COUNT);
        seen.insert(s.index);
        if (i == 0 && s.index == 0)
            continue;  // sampled before the thread's first step
        if (!s.afterDelay) {
            EXPECT_EQ(s.index, expected) << "sample " << i;
        }
        expected = (s.index + 1) % ANIMATION_FRAME_COUNT;
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(AnimationTest, IndexStartsAtOneAndCyclesOneStepAtATime) {
    CAnimationProbe animation;
    ASSERT_TRUE(animation.SubclassWindow(m_control));
    for (int i = 0; i < ANIMATION_FRAME_COUNT; ++i)
        animation.AddFrame(i % 2 == 0 ? IDB_TEST_YELLOW : IDB_TEST_QUADRANTS);
    PumpMessages();
    animation.m_nErasures = 0;

    ExpectOneSlotAtATimeThroughSeven(StartAndObserveSteps(animation, 10));

    animation.Stop();
    const int last = animation.CurrentFrame();
    PumpMessages();  // the last step's repaint
    EXPECT_EQ(PixelAt(m_control, 150, 10), last % 2 == 0 ? kYellow : kBlue) << "frame " << last << " is shown";
    EXPECT_EQ(animation.m_nErasures, 0) << "a step's repaint erased the background";
}

// The index runs through all seven slots whatever the number of frames loaded.
TEST_F(AnimationTest, IndexRunsThroughSevenSlotsWithFewerFrames) {
    CAnimationProbe animation;
    ASSERT_TRUE(animation.SubclassWindow(m_control));
    animation.AddFrame(IDB_TEST_YELLOW);
    animation.AddFrame(IDB_TEST_QUADRANTS);

    ExpectOneSlotAtATimeThroughSeven(StartAndObserveSteps(animation, 10));
}

// Starts the animation and times its first step from the moment the frame thread is seen to have
// begun, up to a second. Nothing when this thread was itself held up between two looks (more than
// kLookGap): the moments seen then tell nothing.
constexpr milliseconds kLookGap(15);
constexpr milliseconds kLongestWait(1000);

std::optional<milliseconds> TimeFromBeginningToFirstStep(CAnimationProbe& animation) {
    animation.Start();
    std::optional<Clock::time_point> began;
    auto previousLook = Clock::now();
    const auto deadline = previousLook + std::chrono::seconds(10);
    for (auto now = previousLook; now < deadline; now = Clock::now()) {
        if (now - previousLook > kLookGap)
            return std::nullopt;
        previousLook = now;
        if (animation.Running() && !began)
            began = now;
        // A step seen before the beginning was seen happened in this look's gap, as did the beginning.
        const milliseconds sinceBeginning = std::chrono::duration_cast<milliseconds>(now - began.value_or(now));
        if (animation.CurrentFrame() != 0 || sinceBeginning >= kLongestWait)
            return sinceBeginning;
        ::Sleep(1);
    }
    return kLongestWait;  // the thread did not even begin
}

// The first step comes as soon as the frame thread begins, before its first pause: a step that
// waits for the pause comes a whole interval (100 ms) after the beginning. Each round starts a
// fresh control; a round in which this thread was held up is not counted.
TEST_F(AnimationTest, FirstStepComesBeforeTheFirstPause) {
    constexpr int kRoundsCounted = 3;
    std::vector<milliseconds> times;
    for (int round = 0; round < 50 && times.size() < kRoundsCounted; ++round) {
        CAnimationProbe animation;
        ASSERT_TRUE(animation.SubclassWindow(m_control));
        if (const std::optional<milliseconds> time = TimeFromBeginningToFirstStep(animation))
            times.push_back(*time);
        animation.Stop();
        PumpMessages();
    }
    ASSERT_FALSE(times.empty()) << "this thread was held up in every round";
    const milliseconds fastest = *std::min_element(times.begin(), times.end());
    EXPECT_LT(fastest.count(), 50) << "the first step came " << fastest.count()
                                   << " ms after the thread began, or later";
}

// About one step each 100 ms: between 5 and 15 steps a second, a wide margin that still tells a
// pause of another length, or more than one step a pause, apart. Steps are counted as the slots
// the index moved between two looks; a look held up long enough to miss a whole cycle would count
// too few, so the count starts again after a look held up for more than 300 ms.
TEST_F(AnimationTest, StepsAboutTenTimesASecond) {
    CAnimationProbe animation;
    ASSERT_TRUE(animation.SubclassWindow(m_control));
    animation.Start();
    ASSERT_TRUE(WaitUntil([&] { return animation.Running(); }));

    const auto deadline = Clock::now() + std::chrono::seconds(20);
    auto begin = Clock::now();
    auto previousLook = begin;
    int previousIndex = animation.CurrentFrame();
    int steps = 0;
    while (previousLook - begin < std::chrono::seconds(1) && previousLook < deadline) {
        PumpMessages();
        ::Sleep(5);
        const auto now = Clock::now();
        const int index = animation.CurrentFrame();
        if (now - previousLook > milliseconds(300)) {
            begin = now;
            steps = 0;
        } else {
            steps += (index - previousIndex + ANIMATION_FRAME_COUNT) % ANIMATION_FRAME_COUNT;
        }
        previousLook = now;
        previousIndex = index;
    }
    const double seconds = std::chrono::duration<double>(previousLook - begin).count();
    ASSERT_GE(seconds, 1.0) << "this thread was held up too often to count";
    const double perSecond = steps / seconds;
    EXPECT_GE(perSecond, 5.0) << steps << " steps in " << seconds << " s";
    EXPECT_LE(perSecond, 15.0) << steps << " steps in " << seconds << " s";
}

TEST_F(AnimationTest, SecondStartCreatesNoSecondThread) {
    CAnimationProbe animation;
    ASSERT_TRUE(animation.SubclassWindow(m_control));

    animation.Start();
    const HANDLE thread = animation.Thread();
    const DWORD threadId = animation.ThreadId();
    ASSERT_NE(thread, nullptr);
    animation.Start();  // most likely before the thread has begun
    EXPECT_EQ(animation.Thread(), thread);
    EXPECT_EQ(animation.ThreadId(), threadId);

    ASSERT_TRUE(WaitUntil([&] { return animation.Running(); }));
    animation.Start();
    EXPECT_EQ(animation.Thread(), thread);
    EXPECT_EQ(animation.ThreadId(), threadId);
}

TEST_F(AnimationTest, StopRightAfterStartEndsTheThread) {
    CAnimationProbe animation;
    ASSERT_TRUE(animation.SubclassWindow(m_control));
    // Repeated, so that some stops come before the thread has begun.
    for (int round = 0; round < 20; ++round) {
        animation.Start();
        ASSERT_NE(animation.Thread(), nullptr);
        UniqueHandle thread = DuplicateThread(animation.Thread());

        animation.Stop();

        EXPECT_EQ(animation.Thread(), nullptr) << "round " << round;
        EXPECT_FALSE(animation.Running()) << "round " << round;
        ASSERT_TRUE(ThreadHasEnded(thread.get())) << "round " << round;
        DWORD exitCode = 1;
        ::GetExitCodeThread(thread.get(), &exitCode);
        EXPECT_EQ(exitCode, 0u);
    }
}

TEST_F(AnimationTest, StopWithoutThreadIsHarmless) {
    CAnimationProbe animation;
    ASSERT_TRUE(animation.SubclassWindow(m_control));
    animation.Stop();
    EXPECT_EQ(animation.Thread(), nullptr);

    animation.Start();
    ASSERT_TRUE(WaitUntil([&] { return animation.Running(); }));
    animation.Stop();
    animation.Stop();
    EXPECT_EQ(animation.Thread(), nullptr);
    EXPECT_FALSE(animation.Running());
}

TEST_F(AnimationTest, DestructionEndsARunningThread) {
    UniqueHandle thread(nullptr, &::CloseHandle);
    {
        CAnimationProbe animation;
        ASSERT_TRUE(animation.SubclassWindow(m_control));
        animation.Start();
        thread = DuplicateThread(animation.Thread());
        ASSERT_TRUE(WaitUntil([&] { return animation.Running(); }));
    }
    EXPECT_TRUE(ThreadHasEnded(thread.get()));
    // The control's window is still there and has its own procedure back.
    EXPECT_TRUE(::IsWindow(m_control));
    EXPECT_EQ(::SendMessageW(m_control, WM_GETDLGCODE, 0, 0) & DLGC_STATIC, DLGC_STATIC);
}

}  // namespace
