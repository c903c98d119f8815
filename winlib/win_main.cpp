// The program's entry point. It lives in a file of its own so that a program with an entry point
// of its own (the test programs) does not pull it in.

#include "win_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    // Every window of this layer is a modal dialog that runs the system's own loop inside
    // InitInstance, so no message loop follows it, whatever it returned.
    app->InitInstance();
    return app->ExitInstance();
}
