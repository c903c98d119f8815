#pragma once
// The main dialog's decisions that depend on nothing but their inputs: which system command
// opens the About box, where the minimised window draws its icon, and how a close request is
// answered.

#include "resource.h"

#include <windows.h>

// The About entry of the system menu. The system uses the low four bits of a system command
// itself, and the command sits in the low word, so both are masked off before comparing.
constexpr bool IsAboutCommand(UINT nID) {
    return (nID & 0xFFF0) == IDM_ABOUTBOX;
}

// The icon's top-left corner, centred in the client area of the minimised window; the halves
// truncate toward zero, so an icon larger than the area sits at a negative position.
constexpr POINT CenteredIconPosition(const RECT& client, int cxIcon, int cyIcon) {
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    return POINT{(width - cxIcon + 1) / 2, (height - cyIcon + 1) / 2};
}

// Once a client has asked to open a device, closing the window would cut the client off: the
// window refuses with a notice. Until then it asks the user first.
enum class CloseResponse { Notice, Question };

constexpr CloseResponse CloseResponseFor(bool bDiskOpened) {
    return bDiskOpened ? CloseResponse::Notice : CloseResponse::Question;
}

// Only a Yes to the question ends the dialog: No, and a box that could not be shown (0), keep it.
constexpr bool AnswerEndsDialog(int nAnswer) {
    return nAnswer == IDYES;
}
