#pragma once
// CAnimation: the main dialog's picture control. It holds up to seven bitmap frames and shows
// them in turn: its frame thread advances the current frame every 100 ms and invalidates the
// control; the control's paint handler, on the window's own thread, draws that frame stretched
// over the whole client area.
//
// Life cycle: construct; bind to the dialog's static control (DDX_Control); AddFrame up to seven
// times; Start once; Stop while the control's window still exists (the owning dialog does so
// while its window is being destroyed); destroy. The frame thread invalidates the control's
// window, so it must have ended before that window goes: Stop waits for it.

#include "winlib.h"

#include <atomic>

constexpr int ANIMATION_FRAME_COUNT = 7;
constexpr DWORD ANIMATION_INTERVAL_MS = 100;

class CAnimation : public CStatic {
public:
    CAnimation() = default;
    // Stops the frame thread if the owner has not: no thread outlives the control.
    ~CAnimation() override;

    // Loads bitmap resource nIDResource from the application's module (AfxGetApp()->m_hInstance:
    // the application object must exist) into the next slot. A bitmap that cannot be loaded still
    // takes its slot, which then draws nothing; calls beyond the seventh are ignored.
    void AddFrame(UINT nIDResource);

    // Starts the frame thread, unless one has been started and not stopped.
    void Start();

    // Asks the frame thread to end and waits for it (at most one interval), then releases it.
    // A stop asked for before the thread has begun is kept: the thread then takes one step and
    // ends. Does nothing when no thread runs.
    void Stop();

    static const MessageMap* GetThisMessageMap();

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
    void OnPaint();

    HANDLE m_hThread = nullptr;
    DWORD m_dwThreadId = 0;
    CImage m_frames[ANIMATION_FRAME_COUNT];
    int m_nFrameCount = 0;  // written before Start only: the frame thread never reads it
    // Written by the frame thread alone, always already wrapped into 0..6; read once per paint.
    // The index is all the thread hands to the painter, so relaxed ordering is enough.
    std::atomic<int> m_nCurFrame{0};
    // 1 from the frame thread's beginning until it leaves its loop.
    std::atomic<BOOL> m_bRunning{FALSE};
    // Set by Stop, cleared by Start: the thread leaves its loop when it finds it set after a sleep.
    std::atomic<BOOL> m_bStopRequested{FALSE};

private:
    static DWORD WINAPI AnimationThreadProc(LPVOID pParam);
    void AdvanceFrame();
};
