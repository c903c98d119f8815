/*
 * Runs the picture control's frame cycle. AddFrame fills the image slots, and Start launches a
 * thread that advances the shared frame index and invalidates the window once per interval.
 * OnPaint runs on the window's own thread and draws whichever frame that index names. Stop, which
 * the destructor also calls, raises the stop flag and joins the thread.
 */
#include "animation.h"

// The frame index and the flags are shared between the frame thread and the window thread, so they
// are held to 32-bit types whose atomics never need a lock.
static_assert(std::atomic<int>::is_always_lock_free && sizeof(int) == 4, "the frame index is a 32-bit atomic");
static_assert(std::atomic<BOOL>::is_always_lock_free && sizeof(BOOL) == 4, "the flags are 32-bit atomics");

CAnimation::~CAnimation() {
    Stop();
}

void CAnimation::AddFrame(UINT nIDResource) {
    if (m_nFrameCount >= ANIMATION_FRAME_COUNT)
        return;
    HANDLE bitmap =
        ::LoadImageW(AfxGetApp()->m_hInstance, MAKEINTRESOURCEW(nIDResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    m_frames[m_nFrameCount].Attach(static_cast<HBITMAP>(bitmap));
    ++m_nFrameCount;
}

void CAnimation::Start() {
    // The thread sets the running flag only once it has begun; until then its handle shows that
    // one was started.
    if (m_bRunning.load() || m_hThread != nullptr)
        return;
    m_bStopRequested.store(FALSE);
    // The control's own address is the thread's only argument, so the object must outlive the
    // thread; Stop, called from the destructor at the latest, ensures that.
    m_hThread = ::CreateThread(nullptr, 0, &AnimationThreadProc, this, 0, &m_dwThreadId);
}

void CAnimation::Stop() {
    if (m_hThread == nullptr)
        return;
    m_bStopRequested.store(TRUE);
    // Cannot deadlock: the frame thread only invalidates the window and sleeps, and never waits
    // for this thread.
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
}

DWORD WINAPI CAnimation::AnimationThreadProc(LPVOID pParam) {
    auto* animation = static_cast<CAnimation*>(pParam);
    animation->m_bRunning.store(TRUE);
    do {
        animation->AdvanceFrame();
        ::InvalidateRect(animation->m_hWnd, nullptr, FALSE);
        ::Sleep(ANIMATION_INTERVAL_MS);
    } while (!animation->m_bStopRequested.load());
    animation->m_bRunning.store(FALSE);
    return 0;
}

void CAnimation::AdvanceFrame() {
    int next = m_nCurFrame.load(std::memory_order_relaxed) + 1;
    // The wrap uses the fixed slot count, not m_nFrameCount: from 6 the next index is 7, which
    // becomes 0.
    if (next >= ANIMATION_FRAME_COUNT)
        next = 0;
    m_nCurFrame.store(next, std::memory_order_relaxed);
}

void CAnimation::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int frame = m_nCurFrame.load(std::memory_order_relaxed);
    m_frames[frame].Draw(dc.m_hDC, client);
}

const MessageMap* CAnimation::GetThisMessageMap() {
    static constexpr MessageMapEntry entries[] = {
        MapMessage<WM_PAINT, &CAnimation::OnPaint>(),
    };
    // Only WM_PAINT is handled here; every other message falls through to CStatic's map.
    static constexpr MessageMap map{&CStatic::GetThisMessageMap, entries};
    return &map;
}
