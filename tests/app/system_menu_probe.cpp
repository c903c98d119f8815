/*
 * Reads the system menu of another process's window. It loads the hook DLL from the program
 * folder, installs it as a WH_GETMESSAGE hook on the window's thread, and posts the registered
 * query message with a hidden AnswerWindow as the address for the reply. The hook replies with one
 * WM_COPYDATA, which AnswerWindow's procedure parses into entries while WaitForAnswer pumps this
 * thread's messages. The unique_ptr deleters remove the hook and then free the library when
 * ReadSystemMenu returns.
 */
#include "system_menu_probe.h"

#include "quorvane_process.h"
#include "system_menu_hook.h"

#include <cstring>
#include <memory>
#include <optional>

namespace {

std::vector<SystemMenuEntry> ParseAnswer(const uint8_t* bytes, size_t size) {
    std::vector<SystemMenuEntry> entries;
    size_t offset = 0;
    SystemMenuEntryHeader header;
    // Reads records while a whole 12-byte header fits. A text that would run past the end stops
    // parsing and keeps the entries before it; an entry with a 5-unit text takes 12 + 10 = 22
    // bytes.
    while (size - offset >= sizeof header) {
        std::memcpy(&header, bytes + offset, sizeof header);
        offset += sizeof header;
        const size_t textBytes = size_t{header.nTextLength} * sizeof(wchar_t);
        if (textBytes > size - offset)
            break;
        // The string is created at its final length and filled with a byte copy of the received
        // units.
        std::wstring text(header.nTextLength, L'\0');
        std::memcpy(text.data(), bytes + offset, textBytes);
        offset += textBytes;
        entries.push_back({header.nId, header.bSeparator != 0, std::move(text)});
    }
    return entries;
}

// A hidden window of the test that takes the hook's WM_COPYDATA answer.
class AnswerWindow {
public:
    AnswerWindow() {
        // Registered once per process, on first use.
        static const ATOM windowClass = RegisterAnswerClass();
        // `this` is passed as the create parameter so that WindowProc can find the object.
        m_hWnd = CreateWindowExW(0, MAKEINTATOM(windowClass), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), this);
    }
    ~AnswerWindow() { DestroyWindow(m_hWnd); }
    AnswerWindow(const AnswerWindow&) = delete;
    AnswerWindow& operator=(const AnswerWindow&) = delete;

    HWND Get() const { return m_hWnd; }

    // Dispatches this thread's messages, so the answer can be delivered, until it has come.
    std::optional<std::vector<SystemMenuEntry>> WaitForAnswer() {
        // The result of WaitUntil is not needed; m_answer itself shows whether the answer came,
        // and stays empty after START_WAIT_MS without one.
        WaitUntil(
            [&] {
                MSG msg;
                // A WM_COPYDATA sent from another thread is delivered only while this thread
                // retrieves messages, which is why the loop keeps peeking.
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&msg);
                return m_answer.has_value();
            },
            START_WAIT_MS);
        return m_answer;
    }

private:
    static ATOM RegisterAnswerClass() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuorvaneTestSystemMenuAnswer";
        return RegisterClassW(&windowClass);
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            // WM_NCCREATE carries the create parameters, so the object pointer is stored in
            // GWLP_USERDATA there; messages that arrive before it find self null and go to
            // DefWindowProcW.
            auto* self = static_cast<AnswerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<AnswerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Only an answer tagged SYSTEM_MENU_ANSWER is taken; returning TRUE tells the sender it
        // was handled.
        if (message == WM_COPYDATA && self != nullptr && data->dwData == SYSTEM_MENU_ANSWER) {
            self->m_answer = ParseAnswer(static_cast<const uint8_t*>(data->lpData), data->cbData);
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_hWnd;
    std::optional<std::vector<SystemMenuEntry>> m_answer;
};

struct LibraryDeleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
struct HookDeleter {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};

}  // namespace

std::vector<SystemMenuEntry> ReadSystemMenu(HWND window) {
    const std::wstring hookPath = ProgramFolder() + L"\\quorvane_system_menu_hook.dll";
    // The DLL is loaded here as well, because SetWindowsHookExW needs its module handle and the
    // address of the hook procedure.
    std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryDeleter> library(LoadLibraryW(hookPath.c_str()));
    if (!library)
        return {};
    // Through the one function type that every function type converts to without a warning.
    const auto hookProc =
        reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(GetProcAddress(library.get(), SYSTEM_MENU_HOOK_PROC)));
    const DWORD threadId = GetWindowThreadProcessId(window, nullptr);
    std::unique_ptr<std::remove_pointer_t<HHOOK>, HookDeleter> hook(
        hookProc != nullptr ? SetWindowsHookExW(WH_GETMESSAGE, hookProc, library.get(), threadId) : nullptr);
    if (!hook)
        return {};

    AnswerWindow answer;
    // The answer window travels as wParam, which the hook reads back as msg->wParam.
    PostMessageW(window, RegisterWindowMessageW(SYSTEM_MENU_QUERY), reinterpret_cast<WPARAM>(answer.Get()), 0);
    // A timeout without an answer gives an empty list, just as a failed load or hook does.
    return answer.WaitForAnswer().value_or(std::vector<SystemMenuEntry>{});
}
