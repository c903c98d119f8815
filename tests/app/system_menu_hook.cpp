// The system-menu hook: a DLL that Windows loads into the thread it hooks.

#include "system_menu_hook.h"

#include <windows.h>

#include <vector>

namespace {

// Appends one entry in the agreed format: the fixed header, then the text as UTF-16 units without
// a terminator.
void AppendEntry(std::vector<uint8_t>& answer, HMENU menu, int position) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_ID;
    GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item);
    wchar_t text[256];
    // GetMenuStringW returns the number of characters copied, 0 for a separator or an entry
    // without text, so such an entry carries an empty text.
    const int length = GetMenuStringW(menu, static_cast<UINT>(position), text, ARRAYSIZE(text), MF_BYPOSITION);

    // bSeparator is exactly 1 or 0, whatever other fType bits are set.
    const SystemMenuEntryHeader header{item.wID, (item.fType & MFT_SEPARATOR) != 0 ? 1u : 0u,
                                       static_cast<uint32_t>(length)};
    const auto* headerBytes = reinterpret_cast<const uint8_t*>(&header);
    const auto* textBytes = reinterpret_cast<const uint8_t*>(text);
    answer.insert(answer.end(), headerBytes, headerBytes + sizeof header);
    answer.insert(answer.end(), textBytes, textBytes + length * sizeof(wchar_t));
}

// Runs inside the hooked thread, where GetSystemMenu with FALSE reads the window's current menu
// without resetting it. With no menu, an empty answer is still sent.
void AnswerQuery(HWND window, HWND answerTo) {
    std::vector<uint8_t> answer;
    if (HMENU menu = GetSystemMenu(window, FALSE)) {
        const int count = GetMenuItemCount(menu);
        for (int position = 0; position < count; ++position)
            AppendEntry(answer, menu, position);
    }
    COPYDATASTRUCT data{SYSTEM_MENU_ANSWER, static_cast<DWORD>(answer.size()), answer.data()};
    DWORD_PTR result;
    // wParam names the window whose menu was read. The send gives up after 10 seconds, or at once
    // if the receiver hangs, and the answer buffer stays alive until the send returns.
    SendMessageTimeoutW(answerTo, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&data),
                        SMTO_ABORTIFHUNG, 10000, &result);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK SystemMenuHookProc(int code, WPARAM removal, LPARAM message) {
    // The same name gives the same message number in every process, so this matches what the test
    // posts.
    static const UINT query = RegisterWindowMessageW(SYSTEM_MENU_QUERY);
    const auto* msg = reinterpret_cast<const MSG*>(message);
    // Handled only when the message is removed from the queue; a PM_NOREMOVE peek at the same
    // message does not answer it a second time.
    if (code == HC_ACTION && removal == PM_REMOVE && msg->message == query)
        AnswerQuery(msg->hwnd, reinterpret_cast<HWND>(msg->wParam));
    return CallNextHookEx(nullptr, code, removal, message);
}
