// Kept running by the Wine session (scripts/wine-session.sh) from its start to its end: a user of
// the default desktop. Wine closes that desktop, and ends the explorer.exe that owns its window,
// about a second after the last program using it ends; a test program that starts just then gets
// the desktop on its way out and no window at all. With this program the desktop stays open for
// the whole session. It shows no window: it asks for the desktop window, which makes it a user of
// the desktop and has Wine start the desktop's owner, says "ready" on its output once it has it,
// and waits until the session ends every program of the prefix.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!::GetDesktopWindow())
        return 1;
    static const char kReady[] = "ready\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), kReady, sizeof kReady - 1, &written, nullptr);
    ::Sleep(INFINITE);
    return 0;
}
